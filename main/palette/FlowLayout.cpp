/*
 * Wraps items into rows, with the same break rule written twice: sizeThatFits() measures and
 * place() positions. The two must change together, or the height promised by heightForWidth() no
 * longer matches the rows that setGeometry() makes. Both work on the plain sizes that sizes()
 * collects from the items' hints at each call.
 */
#include "FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vl {

FlowLayout::FlowLayout(double spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // The layout owns its items; takeAt() returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QSizeF FlowLayout::sizeThatFits(const QList<QSizeF>& sizes, std::optional<double> width, double spacing) {
    const double available = width.value_or(10000);
    double x = 0, y = 0, rowHeight = 0;
    for (const QSizeF& size : sizes) {
        // Three items 40 wide, spacing 6, width 100: x goes 0, 46, 92, and 92 + 40 passes 100, so
        // the third starts a row.
        if (x > 0 && x + size.width() > available) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The last row's height is added here, without spacing after it.
    return {width.value_or(x), y + rowHeight};
}

QList<QPointF> FlowLayout::place(const QList<QSizeF>& sizes, const QRectF& bounds, double spacing) {
    QList<QPointF> origins;
    double x = bounds.left(), top = bounds.top(), rowHeight = 0;
    for (const QSizeF& size : sizes) {
        // Same test as in sizeThatFits(), but measured from the left edge of the bounds, which
        // need not be 0.
        if (x > bounds.left() && x + size.width() > bounds.right()) {
            top += rowHeight + spacing;
            x = bounds.left();
            rowHeight = 0;
        }
        origins.append({x, top});
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return origins;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    // Qt walks a layout by index until it gets null, so an index out of range must not assert.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QList<QSizeF> FlowLayout::sizes() const {
    QList<QSizeF> result;
    for (const QLayoutItem* item : m_items)
        result.append(item->sizeHint());
    return result;
}

QSize FlowLayout::sizeHint() const {
    const QSizeF size = sizeThatFits(sizes(), std::nullopt, m_spacing);
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

int FlowLayout::heightForWidth(int width) const {
    return static_cast<int>(std::ceil(sizeThatFits(sizes(), width, m_spacing).height()));
}

void FlowLayout::setGeometry(const QRect& rect) {
    // The base class stores the rectangle that geometry() reports.
    QLayout::setGeometry(rect);
    const QList<QSizeF> itemSizes = sizes();
    const QList<QPointF> origins = place(itemSizes, rect, m_spacing);
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items[i]->setGeometry(QRectF(origins[i], itemSizes[i]).toRect());
}

} // namespace vl

#include "moc_FlowLayout.cpp"
