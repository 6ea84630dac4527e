#pragma once

#include "PaletteColumnModel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vl {

class LibraryView;
class PaletteRow;
class PaletteSearchField;

// The palette presentation of the library column: the header with the library's actions and
// status line, the show picker, then the patch section (groups and patch folders) and the plug-in
// section (brands, categories and plug-in folders), each under its title and search field. Its
// origin is the palette's coordinate space: rows and fields report their top edge in it.
class PaletteColumn final : public QWidget {
    Q_OBJECT
public:
    explicit PaletteColumn(LibraryView& view, QWidget* parent = nullptr);

    // Builds the rows again from the models.
    void rebuild();
    // The top edge of the row or search field of `key`, once laid out.
    std::optional<double> top(const QString& key) const;
    PaletteRow* row(const QString& key) const;
    QList<PaletteRow*> rows() const;
    PaletteSearchField* pluginSearch() const { return m_pluginSearch; }
    PaletteSearchField* patchSearch() const { return m_patchSearch; }
    // The options menu as it would open now.
    void fillOptions(QMenu& menu);
    QToolButton* rereadButton() const { return m_reread; }
    QToolButton* helpButton() const { return m_help; }
    QLabel* message() const { return m_message; }
    QLabel* emptyText() const { return m_empty; }
    QWidget* patchSection() const { return m_patchSection; }
    QWidget* pluginSection() const { return m_pluginSection; }
    QLabel* footer() const { return m_footer; }
    // How many times the rows were built (tests of the reactions).
    int builds() const { return m_builds; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    QWidget* showPicker();
    void refreshHeader();
    void refreshShow();
    void addRow(QVBoxLayout* box, const PaletteColumnModel::Row& row);
    void addFolders(QVBoxLayout* box, const QString& store);
    void clear(QVBoxLayout* box);

    LibraryView& m_view;
    QLabel* m_count = nullptr;
    QToolButton* m_reread = nullptr;
    QToolButton* m_help = nullptr;
    QLabel* m_message = nullptr;
    QButtonGroup* m_show = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_patchSection = nullptr;
    QWidget* m_pluginSection = nullptr;
    QWidget* m_pluginTitle = nullptr;
    QLabel* m_patchHint = nullptr;
    QVBoxLayout* m_patchRows = nullptr;
    QVBoxLayout* m_pluginRows = nullptr;
    PaletteSearchField* m_patchSearch = nullptr;
    PaletteSearchField* m_pluginSearch = nullptr;
    QLabel* m_footer = nullptr;
    QHash<QString, QPointer<QWidget>> m_keyed;
    int m_builds = 0;
};

} // namespace vl
