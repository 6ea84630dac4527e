#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace vl {

class BrandPicker;
class CategoryOrderPage;
class ClassicSections;
class HiddenPage;
class LibraryView;

// The classic presentation of the library column, 320 pt wide: the header (title and count, the
// pictures and options menus, re-read and close; the search field with the brand filter; the
// selection, sort-mode, inactive, new-plug-ins and picture banners; the message line), then the page
// of the column's mode: the card sections, the category order or the hidden plug-ins. It only
// changes the column's state or calls the library; pages are rebuilt once per turn of the event loop
// after the library or the column's state changes.
class ClassicView final : public QWidget {
    Q_OBJECT
public:
    explicit ClassicView(LibraryView& view, QWidget* parent = nullptr);

    // The options menu's items for the state at hand.
    void fillOptions(QMenu& menu);
    // The classic presentation's entries of the palette's options menu.
    static void fillPaletteOptions(LibraryView& view, QMenu& menu);

    // Rebuilds what is pending now rather than at the next turn.
    void settle();

    QLabel* count() const { return m_count; }
    QToolButton* reread() const { return m_reread; }
    QToolButton* closeButton() const { return m_close; }
    QToolButton* options() const { return m_options; }
    QToolButton* pictures() const { return m_pictures; }
    QLineEdit* search() const { return m_search; }
    BrandPicker* brandPicker() const { return m_brand; }
    QToolButton* brandClear() const { return m_brandClear; }
    QWidget* selectionBar() const { return m_selectionBar; }
    QWidget* sortBanner() const { return m_sortBanner; }
    QWidget* inactiveBanner() const { return m_inactiveBanner; }
    QWidget* newBanner() const { return m_newBanner; }
    QLabel* message() const { return m_message; }
    QLabel* emptyText() const { return m_empty; }
    ClassicSections* sections() const { return m_sections; }
    CategoryOrderPage* orderPage() const { return m_order; }
    HiddenPage* hiddenPage() const { return m_hidden; }
    QWidget* currentPage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* toolbar();
    QWidget* searchRow();
    QWidget* banner(const QColor& color, const QString& symbol, QLabel*& text, QPushButton*& button,
                    QPushButton** second = nullptr);
    void refreshHeader();
    void schedule();
    void rebuild();
    void toggleShowMissing();

    LibraryView& m_view;
    QLabel* m_count = nullptr;
    QToolButton* m_pictures = nullptr;
    QToolButton* m_options = nullptr;
    QToolButton* m_reread = nullptr;
    QToolButton* m_close = nullptr;
    QLineEdit* m_search = nullptr;
    BrandPicker* m_brand = nullptr;
    QToolButton* m_brandClear = nullptr;
    QWidget* m_selectionBar = nullptr;
    QLabel* m_selectionText = nullptr;
    QWidget* m_sortBanner = nullptr;
    QLabel* m_sortText = nullptr;
    QWidget* m_inactiveBanner = nullptr;
    QLabel* m_inactiveText = nullptr;
    QPushButton* m_inactiveButton = nullptr;
    QWidget* m_newBanner = nullptr;
    QLabel* m_newText = nullptr;
    QLabel* m_message = nullptr;
    QStackedLayout* m_pages = nullptr;
    QLabel* m_empty = nullptr;
    ClassicSections* m_sections = nullptr;
    CategoryOrderPage* m_order = nullptr;
    HiddenPage* m_hidden = nullptr;
    bool m_pending = false;
};

} // namespace vl
