#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

class QPainter;

namespace vl {

// The turn of a small indeterminate progress ring: an angle that a Qt timer moves on, twelve
// steps a second, repainting the view that draws the ring. The timer runs only while the view
// turns it (`setTurning`: the ring is shown and what it marks is busy), so an idle program wakes
// no timer.
class RingMotion final : public QObject {
    Q_OBJECT
public:
    static constexpr int stepMilliseconds = 83;
    static constexpr int stepDegrees = 30;

    explicit RingMotion(QWidget* view);
    void setTurning(bool turning);
    bool turning() const { return m_timer.isActive(); }
    // Where the ring's gap is, in degrees.
    int angle() const { return m_angle; }

    // An open ring (three quarters of a circle) in `box`, turned by `angle` degrees clockwise.
    static void paint(QPainter& painter, const QRectF& box, const QColor& colour, int angle);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QWidget* m_view;
    QBasicTimer m_timer;
    int m_angle = 0;
};

// A small indeterminate progress indicator of the task windows and panels: the open ring, turning
// while it is on screen.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    // The ring in `colour`; the invalid colour is the theme's blue.
    explicit ProgressRing(QWidget* parent = nullptr, QColor colour = {});

    bool turning() const { return m_motion.turning(); }
    int angle() const { return m_motion.angle(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_colour;
    RingMotion m_motion{this};
};

} // namespace vl
