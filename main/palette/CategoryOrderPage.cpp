/*
 * Builds the page on which categories are put in order by dragging, with arrow buttons, or by
 * going back to the alphabetical order. The library owns the order, and the rows only mirror its
 * orderedCategories. A drag runs from CategoryList::dropEvent through the moved callback to drop,
 * which stores the new order; the arrows call moveCategory directly. No row is moved in place, so
 * rebuild has to run after a change before the page shows it.
 */
#include "CategoryOrderPage.h"

#include "ClassicModel.h"
#include "ClassicParts.h"
#include "LibraryView.h"
#include "library/CategoryTable.h"
#include "library/Library.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

namespace {

QLabel* glyph(const QString& name, double size, const QColor& color, bool bold = false) {
    auto* label = new QLabel(Symbols::glyph(name));
    QFont font = Symbols::font(size);
    font.setBold(bold);
    label->setFont(font);
    // The transparent background lets the row's panel colour show behind the glyph. name() writes
    // the colour as #rrggbb, so an alpha value is not carried over.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

QPushButton* arrowButton(const QString& symbol) {
    auto* button = new QPushButton(Symbols::glyph(symbol));
    button->setFont(Symbols::font(12));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(22, 22);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                              .arg(Color::tbrBlue().name()));
    return button;
}

} // namespace

void CategoryList::dropEvent(QDropEvent* event) {
    // A drop from another widget is refused, because the row numbers collected below mean
    // something only for this list.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QList<int> from;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        from.append(index.row());
    const QModelIndex at = indexAt(event->position().toPoint());
    // to is a gap between rows, from 0 to count(), numbered as the rows stand before the move. A
    // drop below the last row keeps the default, the end.
    int to = count();
    if (at.isValid()) {
        const QRect r = visualRect(at);
        // The half of the row under the pointer decides: on row 2, the upper half gives gap 2 and
        // the lower half gap 3.
        to = event->position().y() < r.center().y() ? at.row() : at.row() + 1;
    }
    // The rows are rebuilt from the library's new order, not moved by the view.
    event->setDropAction(Qt::IgnoreAction);
    // Accepting tells Qt the drop was handled. Had the action stayed a move, the view would remove
    // the dragged row itself when the drag ends.
    event->accept();
    // The callback comes last and gets plain numbers, not model indexes, so it may change or clear
    // the list. It is skipped when none is set or no row was selected.
    if (moved && !from.isEmpty()) moved(from, to);
}

CategoryOrderPage::CategoryOrderPage(LibraryView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* hint = new QLabel(vl::tr("Glissez les catégories pour les ranger (les Favoris restent en tête)"));
    QFont small = hint->font();
    small.setPointSizeF(11);
    hint->setFont(small);
    fitWrapped(hint);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(Color::tbrMuted().name()));
    hint->setContentsMargins(14, 14, 14, 6);
    column->addWidget(hint);

    m_list = new CategoryList;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    // With single selection a drag carries one row, so the list given to drop has at most one
    // entry.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The items are laid out again when the list is resized, so the rows follow the column's
    // width.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; }"
                                         "QListWidget::item { background: transparent; border: none; }"
                                         "QListWidget::item:selected { background: transparent; }"));
    m_list->moved = [this](QList<int> from, int to) { drop(from, to); };
    column->addWidget(m_list, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(14, 14, 14, 14);
    m_alphabetical = new QPushButton(vl::tr("Ordre alphabétique"));
    m_done = new QPushButton(vl::tr("Terminé"));
    bar->addWidget(m_alphabetical);
    bar->addStretch(1);
    bar->addWidget(m_done);
    column->addLayout(bar);
    // An empty order is stored instead of a sorted list, which leaves the sorting to the library.
    connect(m_alphabetical, &QPushButton::clicked, this, [this] { m_view.lib().setCatOrder({}); });
    connect(m_done, &QPushButton::clicked, this, [this] { m_view.setMode(LibraryView::Mode::list); });
    // rebuild fills m_list, so it can run only after the list exists.
    rebuild();
}

void CategoryOrderPage::drop(const QList<int>& from, int to) {
    // The indices count rows of the list, which rebuild fills from orderedCategories in the same
    // order. They fit only while the rows still match the library.
    m_view.lib().setCatOrder(ClassicModel::moved(m_view.lib().orderedCategories(), from, to));
}

void CategoryOrderPage::rebuild() {
    m_list->clear();
    Library& lib = m_view.lib();
    for (const QString& name : lib.orderedCategories()) {
        auto* row = new QWidget;
        // The object name limits the background and the rounded corners to the row; the labels and
        // buttons inside do not take them on.
        row->setObjectName(QStringLiteral("orderRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#orderRow { background: %1; border-radius: 7px; }")
                               .arg(Color::tbrPanel().name()));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 6, 10, 6);
        line->setSpacing(8);
        line->addWidget(glyph(QStringLiteral("line.3.horizontal"), 11, Color::tbrMuted()));
        QLabel* icon = glyph(CategoryStyle::icon(name), 12, CategoryStyle::color(name));
        // Glyphs differ in width, and a fixed 20 pixels makes the titles start at the same x in
        // each row.
        icon->setFixedWidth(20);
        icon->setAlignment(Qt::AlignCenter);
        line->addWidget(icon);
        auto* title = new QLabel(name);
        QFont font = title->font();
        font.setPointSizeF(13);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        title->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(Color::tbrText().name()));
        // A long name gives way; the move buttons stay in the row.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(title, 1);
        QPushButton* upButton = arrowButton(QStringLiteral("chevron.up"));
        QPushButton* downButton = arrowButton(QStringLiteral("chevron.down"));
        upButton->setObjectName(QStringLiteral("up"));
        downButton->setObjectName(QStringLiteral("down"));
        // The arrows carry the category's name, not its row number, so they act on the right
        // category wherever it stands by then.
        connect(upButton, &QPushButton::clicked, this, [this, name] { m_view.lib().moveCategory(name, -1); });
        connect(downButton, &QPushButton::clicked, this,
                [this, name] { m_view.lib().moveCategory(name, 1); });
        line->addWidget(upButton);
        line->addWidget(downButton);

        auto* item = new QListWidgetItem(m_list);
        // The visible title belongs to the row widget, so the item has no text of its own. names()
        // reads the category back from here.
        item->setData(Qt::UserRole, name);
        // As wide as the list: a row wider than the column would push its buttons out of sight.
        item->setSizeHint(QSize(1, row->sizeHint().height() + 4));
        // The holder leaves a gap around the row. Without it the coloured panels would fill their
        // items and touch each other.
        auto* holder = new QWidget;
        auto* inset = new QVBoxLayout(holder);
        inset->setContentsMargins(6, 2, 6, 2);
        inset->addWidget(row);
        // The list takes ownership of the holder, so the clear() at the start of rebuild disposes
        // of the row along with its item.
        m_list->setItemWidget(item, holder);
    }
}

QPushButton* CategoryOrderPage::arrow(int index, int offset) const {
    QListWidgetItem* item = m_list->item(index);
    // item() returns null for an index out of range, so a wrong index gives no button instead of a
    // crash.
    if (!item) return nullptr;
    QWidget* holder = m_list->itemWidget(item);
    // The buttons are found by the object names set in rebuild. Only the sign of offset matters:
    // -1 gives "up", while 0 and above give "down".
    return holder
               ? holder->findChild<QPushButton*>(offset < 0 ? QStringLiteral("up") : QStringLiteral("down"))
               : nullptr;
}

QStringList CategoryOrderPage::names() const {
    QStringList result;
    // The names come from the rows on display, so until the next rebuild they can differ from the
    // library's order.
    for (int i = 0; i < m_list->count(); ++i)
        result.append(m_list->item(i)->data(Qt::UserRole).toString());
    return result;
}

} // namespace vl

#include "moc_CategoryOrderPage.cpp"
