#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vl {

class LibraryView;

// The hidden plug-ins page, for one category or all: the plug-ins hidden by hand ("Réafficher",
// "Tout réafficher"), those hidden automatically with their reason ("Garder") and those kept visible
// ("Ne plus garder"). The back button, Escape and "Terminé" return to the cards.
class HiddenPage final : public QWidget {
    Q_OBJECT
public:
    explicit HiddenPage(LibraryView& view, QWidget* parent = nullptr);

    void rebuild();
    void leave();

    QPushButton* back() const { return m_back; }
    QPushButton* done() const { return m_done; }
    QScrollArea* scroll() const { return m_scroll; }
    // Each button of the page by its text, in page order.
    QList<QPushButton*> buttons(const QString& text) const;
    // The texts of the labels in page order (headings, names, reasons).
    QStringList texts() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    LibraryView& m_view;
    QPushButton* m_back = nullptr;
    QPushButton* m_done = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace vl
