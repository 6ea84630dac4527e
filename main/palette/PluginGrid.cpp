/*
 * Shows plug-in cards in a fixed number of columns, painted by one widget instead of one widget
 * per card. Layout, painting and hit testing share the same tile size and gaps, and cards are
 * addressed by their index in the list, with -1 for none. The mouse handlers turn a point into an
 * index and pass that card's plug-in to the click, drag and menu callbacks. Replacing the tiles
 * forgets the hovered and pressed index.
 */
#include "PluginGrid.h"

#include "PaletteState.h"
#include "PluginDrag.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vl {

PluginGrid::PluginGrid(int columns, double tileW, QWidget* parent)
    : QWidget(parent), m_columns(std::max(columns, 1)), m_tileW(tileW), m_tile(LibCardGeometry::size(tileW)),
      m_gap(PaletteState::gap), m_rowGap(PaletteState::rowGap) {
    // Without tracking, move events would come only while a button is held, and hovering would not
    // show.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PluginGrid::setTiles(QList<LibCardLook> tiles) {
    m_tiles = std::move(tiles);
    for (LibCardLook& look : m_tiles)
        look.w = m_tileW;
    // The cards write their captions at one size: the smallest any of them needs.
    double size = 0;
    for (const LibCardLook& look : std::as_const(m_tiles)) {
        const double fitted = LibCardGeometry::fittedCaptionSize(look.plugin.name, m_tileW);
        // 0 means that no card has been measured yet, so the first size is taken as it is.
        size = size > 0 ? std::min(size, fitted) : fitted;
    }
    for (LibCardLook& look : m_tiles)
        look.captionSize = size;
    // Old indexes could point past the end of the new list.
    m_hovered = -1;
    m_pressed = -1;
    setFixedSize(sizeHint());
    update();
}

double PluginGrid::captionSize() const {
    return m_tiles.isEmpty() ? 0 : m_tiles.first().captionSize;
}

void PluginGrid::setCaptionSize(double size) {
    // Replaces the size setTiles worked out; the next setTiles works it out again.
    for (LibCardLook& look : m_tiles)
        look.captionSize = size;
    update();
}

void PluginGrid::setGaps(double gap, double rowGap) {
    m_gap = gap;
    m_rowGap = rowGap;
    setFixedSize(sizeHint());
    update();
}

QSize PluginGrid::sizeHint() const {
    const qsizetype n = m_tiles.size();
    // Rounds up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, with two row gaps between them.
    // An empty grid has no rows and is 1 wide and 0 high.
    const qsizetype rows = (n + m_columns - 1) / m_columns;
    const int cols = static_cast<int>(std::min<qsizetype>(n, m_columns));
    const double w = cols * m_tileW + std::max(cols - 1, 0) * m_gap;
    const double h = rows * m_tile.height() + std::max<qsizetype>(rows - 1, 0) * m_rowGap;
    return {static_cast<int>(std::ceil(std::max(w, 1.0))), static_cast<int>(std::ceil(h))};
}

QRectF PluginGrid::tileRect(int index) const {
    const int row = index / m_columns, column = index % m_columns;
    return {QPointF(column * (m_tileW + m_gap), row * (m_tile.height() + m_rowGap)), m_tile};
}

int PluginGrid::tileAt(QPointF point) const {
    // The casts below round towards zero, so a point just left of or above the grid would
    // otherwise count as column or row 0.
    if (point.x() < 0 || point.y() < 0) return -1;
    const int column = static_cast<int>(point.x() / (m_tileW + m_gap));
    const int row = static_cast<int>(point.y() / (m_tile.height() + m_rowGap));
    if (column >= m_columns) return -1;
    const int index = row * m_columns + column;
    // The division counts a gap as part of the tile before it. With tiles 100 wide and a gap of
    // 10, x = 105 gives column 0, but lies outside its rectangle and hits nothing.
    if (index >= m_tiles.size() || !tileRect(index).contains(point)) return -1;
    return index;
}

void PluginGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRectF exposed = event->rect();
    const double rowH = m_tile.height() + m_rowGap;
    // Only rows that touch the exposed area are painted, so a hover change does not redraw the
    // whole grid.
    const int firstRow = std::max(0, static_cast<int>(exposed.top() / rowH));
    const int lastRow = static_cast<int>(exposed.bottom() / rowH);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < m_columns; ++column) {
            const int index = row * m_columns + column;
            // Indexes rise from here on, so the first one past the end finishes the painting.
            if (index >= m_tiles.size()) return;
            paintLibCard(p, tileRect(index).topLeft(), m_tiles[index]);
        }
}

void PluginGrid::setHovered(int index) {
    if (index == m_hovered) return;
    // Only the card left and the card entered are repainted.
    if (m_hovered >= 0) {
        m_tiles[m_hovered].hover = false;
        update(tileRect(m_hovered).toAlignedRect());
    }
    m_hovered = index;
    if (m_hovered >= 0) {
        m_tiles[m_hovered].hover = true;
        update(tileRect(m_hovered).toAlignedRect());
    }
}

void PluginGrid::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton ? tileAt(event->position()) : -1;
    m_pressAt = event->position();
}

void PluginGrid::mouseMoveEvent(QMouseEvent* event) {
    setHovered(tileAt(event->position()));
    if (m_pressed < 0 || !(event->buttons() & Qt::LeftButton)) return;
    // Small movements during a click do not start a drag.
    if ((event->position() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    // Copied, because onDrag may replace the tiles. The press is cleared before the callback and
    // the drag, so that further moves cannot start a second one.
    const LibPlugin plugin = m_tiles[m_pressed].plugin;
    m_pressed = -1;
    if (onDrag) onDrag(plugin);
    // Qt deletes the drag object after the drag, and the drag owns its MIME data.
    auto* drag = new QDrag(this);
    drag->setMimeData(PluginDrag::mimeData(plugin.name));
    drag->exec(Qt::CopyAction);
}

void PluginGrid::leaveEvent(QEvent*) {
    // No move event follows once the mouse is outside, so the last card would stay lit.
    setHovered(-1);
}

void PluginGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = -1;
    const int index = tileAt(event->position());
    if (index >= 0 && onClick) onClick(m_tiles[index].plugin);
}

void PluginGrid::contextMenuEvent(QContextMenuEvent* event) {
    const int index = tileAt(event->pos());
    if (index < 0 || !menu) return;
    QMenu popup(this);
    menu(m_tiles[index].plugin, popup);
    // The popup opens only if the callback added an entry for this plug-in.
    if (!popup.isEmpty()) popup.exec(event->globalPos());
}

} // namespace vl

#include "moc_PluginGrid.cpp"
