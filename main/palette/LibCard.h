#pragma once

#include "library/LibPlugin.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QPainter;

namespace vl {

// What one plug-in card shows. Its builder decides everything; the card only draws it.
struct LibCardLook {
    LibPlugin plugin;
    // A null picture shows the initials on a gradient.
    QImage image;
    bool isNew = false;
    bool isFavorite = false;
    bool isHidden = false;
    bool isSelected = false;
    // The picture's (and the caption's) width.
    double w = 132;
    bool hover = false;
    // The caption's point size, shared by the cards shown together; zero: the card's own fit.
    double captionSize = 0;
};

namespace LibCardGeometry {
// The picture's height: w × 0.64, halves rounded away from zero.
int pictureHeight(double w);
// The upper-cased first letters of the name's first two words.
QString initials(const QString& name);
double captionPointSize(double w);
// The size the caption `name` takes to fit `w`: smaller down to 80 %, then cut.
double fittedCaptionSize(const QString& name, double w);
// The whole card: the picture, 6 pt, the caption line.
QSizeF size(double w);
// The border: amber when selected, orange while hovered, else none (transparent).
QColor borderColor(bool selected, bool hover);
} // namespace LibCardGeometry

// Draws a card with its top-left corner at `origin`; lazy grids paint their visible tiles with it.
void paintLibCard(QPainter& painter, QPointF origin, const LibCardLook& look);

// One plug-in as a card: a click runs `action`, the context menu is filled by `menu` each time it
// opens, entering runs `onHoverStart`.
class LibCard final : public QWidget {
    Q_OBJECT
public:
    using MenuBuilder = std::function<void(QMenu&)>;

    LibCard(LibCardLook look, std::function<void()> action, MenuBuilder menu = {},
            std::function<void()> onHoverStart = {}, QWidget* parent = nullptr);

    const LibCardLook& look() const { return m_look; }
    // The builder's next redraw: the card keeps its own hover state.
    void setLook(LibCardLook look);
    void setHovered(bool hovered);
    // The card can be dragged: the drag carries the plug-in's name, `started` runs as it begins.
    void setDraggable(std::function<void()> started) {
        m_draggable = true;
        m_dragStarted = std::move(started);
    }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    LibCardLook m_look;
    std::function<void()> m_action;
    MenuBuilder m_menu;
    std::function<void()> m_onHoverStart;
    bool m_draggable = false;
    std::function<void()> m_dragStarted;
    std::optional<QPointF> m_pressAt;
};

} // namespace vl
