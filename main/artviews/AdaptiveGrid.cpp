/*
 * Lays widgets out in rows of equal-width columns, as many as fit the width at a minimum cell
 * size. `place` does the arithmetic for both measuring and moving. The size queries call it
 * without applying and a resize applies it, so the reported height matches the layout at the same
 * width.
 */
#include "AdaptiveGrid.h"

#include <algorithm>
#include <cmath>

namespace vl {

AdaptiveGrid::AdaptiveGrid(double minimum, double spacing, QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_spacing(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveGrid::addCell(QWidget* cell) {
    cell->setParent(this);
    m_cells.append(cell);
    // Changing a widget's parent hides it, so it has to be shown again.
    cell->show();
    updateGeometry();
}

int AdaptiveGrid::columns(double width, double minimum, double spacing) {
    if (width <= minimum) return 1;
    // A row of n cells needs n minimums and n - 1 gaps, hence the added spacing: width 320,
    // minimum 100 and spacing 10 give 330 / 110 = 3.
    return std::max(1, int(std::floor((width + spacing) / (minimum + spacing))));
}

int AdaptiveGrid::place(int width, bool apply) const {
    if (m_cells.isEmpty()) return 0;
    const int n = columns(width, m_minimum, m_spacing);
    const double cellWidth = (width - (n - 1) * m_spacing) / n;
    double y = 0;
    for (int start = 0; start < m_cells.size(); start += n) {
        int rowHeight = 0;
        const int end = std::min<int>(start + n, m_cells.size());
        for (int i = start; i < end; ++i) {
            QWidget* cell = m_cells[i];
            const int h =
                cell->hasHeightForWidth() ? cell->heightForWidth(int(cellWidth)) : cell->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (apply)
            for (int i = start; i < end; ++i)
                m_cells[i]->setGeometry(
                    QRectF((i - start) * (cellWidth + m_spacing), y, cellWidth, rowHeight).toRect());
        y += rowHeight + m_spacing;
    }
    // The loop adds a gap after the last row too, which is taken off here.
    return int(std::ceil(y - m_spacing));
}

int AdaptiveGrid::heightForWidth(int width) const {
    return place(width, false);
}

QSize AdaptiveGrid::sizeHint() const {
    const int w = int(m_minimum);
    return {w, place(w, false)};
}

QSize AdaptiveGrid::minimumSizeHint() const {
    return {int(m_minimum), 0};
}

void AdaptiveGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(width(), true);
}

} // namespace vl

#include "moc_AdaptiveGrid.cpp"
