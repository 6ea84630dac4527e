#pragma once

#include "LibCard.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace vl {

// A grid of plug-in tiles painted on demand: only the tiles in the exposed area are drawn, so a
// category of thousands costs what its visible rows cost. A click runs `onClick`, a right click
// fills the tile's menu with `menu`.
class PluginGrid final : public QWidget {
    Q_OBJECT
public:
    PluginGrid(int columns, double tileW, QWidget* parent = nullptr);

    // The tiles write their captions at one size, the smallest any of them needs.
    void setTiles(QList<LibCardLook> tiles);
    // The captions' point size (zero without tiles), and another for all of them: grids shown one
    // above the other share theirs.
    double captionSize() const;
    void setCaptionSize(double size);
    // The space between columns and between rows (the drawer's by default).
    void setGaps(double gap, double rowGap);
    const QList<LibCardLook>& tiles() const { return m_tiles; }
    std::function<void(const LibPlugin&)> onClick;
    std::function<void(const LibPlugin&, QMenu&)> menu;
    // A tile's drag began (the drag carries the plug-in's name).
    std::function<void(const LibPlugin&)> onDrag;

    // The tile under `point`, or -1.
    int tileAt(QPointF point) const;
    QRectF tileRect(int index) const;
    int hovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setHovered(int index);

    int m_columns;
    double m_tileW;
    QSizeF m_tile;
    double m_gap;
    double m_rowGap;
    QList<LibCardLook> m_tiles;
    int m_hovered = -1;
    // The tile a left press began on, until the release or a drag.
    int m_pressed = -1;
    QPointF m_pressAt;
};

} // namespace vl
