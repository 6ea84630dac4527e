#pragma once

#include <QWidget>

namespace vl {

class ColumnLayout;

// The area under a column's grip: a mouse-down starts a move of its window (the system's window
// drag, or following the mouse where the system has none) and tells the column layout when the
// drag returns.
class DragArea final : public QWidget {
    Q_OBJECT
public:
    DragArea(ColumnLayout& layout, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ColumnLayout& m_layout;
    // Following the mouse ourselves: the press in global and window coordinates.
    bool m_following = false;
    QPointF m_pressGlobal;
    QPoint m_pressWindow;
};

// The "Move" grip at the top of a column: the full width, 18 pt high. While the layout is locked
// it shows nothing and takes no room; it follows the lock at once.
class ColumnGrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 18;

    explicit ColumnGrip(ColumnLayout& layout, QWidget* parent = nullptr);
    bool hover() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followLock();

    DragArea* m_area;
    bool m_hover = false;
};

} // namespace vl
