#pragma once

#include <QWidget>

namespace vl {

class Live;

// An area whose mouse-down moves its floating panel with the mouse (the system's window drag).
// Children that take clicks keep them; a click on the area itself moves the panel.
class DragHandle : public QWidget {
    Q_OBJECT
public:
    explicit DragHandle(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// An invisible area along one side edge of the shortcut panel that changes the panel's width
// (`Live::width`) while dragged: the left edge keeps the panel's right edge in place, the right
// edge lets the panel grow to the right.
class ResizeEdge final : public QWidget {
    Q_OBJECT
public:
    ResizeEdge(Live* live, bool left, QWidget* parent = nullptr);

    // A drag from screen position `x` (points)...
    void begin(double x);
    // ...to screen position `x`.
    void dragTo(double x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Live* m_live;
    bool m_left;
    double m_startX = 0;
    double m_startW = 0;
    double m_startMaxX = 0;
};

// The visible grip of a side edge: an 11 pt strip over the `ResizeEdge`, with a small bar in its
// centre.
class EdgeGrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 11;

    EdgeGrip(Live* live, bool left, QWidget* parent = nullptr);
    ResizeEdge* edge() const { return m_edge; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ResizeEdge* m_edge;
};

} // namespace vl
