#pragma once

#include "ClassicParts.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vl {

class FlowLayout;
class LibraryView;
class PluginGrid;

// The card page of the classic view: the category chips, then the scrolling sections, each a header
// that stays pinned at the top while its section scrolls under it, and a two-column grid of cards
// folded to four. Grids paint only their exposed cards. Rebuilt by the classic view.
class ClassicSections final : public QWidget {
    Q_OBJECT
public:
    explicit ClassicSections(LibraryView& view, QWidget* parent = nullptr);

    void rebuild();

    struct Section {
        QString name;
        qsizetype count = 0;
        CategoryHeader* header = nullptr;
        QWidget* body = nullptr;
        QLabel* empty = nullptr;
        PluginGrid* grid = nullptr;
        FoldButton* fold = nullptr;
    };
    const QList<Section>& sections() const { return m_sections; }
    QList<QWidget*> chips() const;
    QScrollArea* scroll() const { return m_scroll; }
    // The copy of the top section's header drawn over the scroll; none without sections. The
    // sections are not drawn under it.
    CategoryHeader* pinned() const { return m_pinned; }
    // The part of the sections drawn, in the viewport's coordinates.
    QRegion shownRegion() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placePinned();
    void fitChips();

    LibraryView& m_view;
    QWidget* m_chipBox = nullptr;
    FlowLayout* m_chips = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_list = nullptr;
    QList<Section> m_sections;
    QPointer<CategoryHeader> m_pinned;
    int m_pinnedIndex = -1;
};

} // namespace vl
