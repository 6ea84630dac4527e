#pragma once

#include <QList>
#include <QListWidget>
#include <QWidget>

class QPushButton;

namespace vl {

class LibraryView;

// The list of the order page: rows are dragged within it, and a drop is handed to `moved` as the
// dragged rows and the destination counted before their removal; the rows themselves are rebuilt
// from the library.
class CategoryList final : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    std::function<void(QList<int> from, int to)> moved;

protected:
    void dropEvent(QDropEvent* event) override;
};

// The category order page: every category in the library's order, with a grip, its symbol, its
// name and two arrows; "Ordre alphabétique" forgets the user's order, "Terminé" returns to the cards.
class CategoryOrderPage final : public QWidget {
    Q_OBJECT
public:
    explicit CategoryOrderPage(LibraryView& view, QWidget* parent = nullptr);

    void rebuild();
    // A drop of the rows at `from` before the row `to` (counted before removal).
    void drop(const QList<int>& from, int to);
    // The arrows of the row `index`: -1 up, +1 down.
    QPushButton* arrow(int index, int offset) const;
    QStringList names() const;
    CategoryList* list() const { return m_list; }
    QPushButton* alphabetical() const { return m_alphabetical; }
    QPushButton* done() const { return m_done; }

private:
    LibraryView& m_view;
    CategoryList* m_list = nullptr;
    QPushButton* m_alphabetical = nullptr;
    QPushButton* m_done = nullptr;
};

} // namespace vl
