#pragma once

#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace vl {

class Clock;

// Eased wheel scrolling for the program's own scroll views: a classic wheel's lines become an
// animation towards a target with a rubber band at both ends; a vertical wheel over a list that only
// scrolls sideways scrolls it sideways. Precise (trackpad) and phased scrolling of vertical lists
// stay with the system. One application event filter; the animation runs on the clock at 120 Hz only
// while something moves. The composition root owns the program's one. Main thread only.
class SmoothScroller final : public QObject {
    Q_OBJECT
public:
    // One wheel event as the scroller reads it. Deltas are in lines for a classic wheel and in
    // pixels when `precise`; positive `dy` scrolls towards the top.
    struct Wheel {
        double dy = 0;
        double dx = 0;
        bool precise = false;
        // A gesture or momentum phase.
        bool phased = false;
    };

    static constexpr double lineStep = 52;
    static constexpr double maxStretch = 70;

    SmoothScroller() = default;
    ~SmoothScroller() override;

    // Installs the event filter once, after the live-scroll watch.
    void start();
    // Handles one wheel event over `hit`, the widget under the pointer (none: passed on). True when
    // the event is consumed.
    bool handle(QWidget* hit, const Wheel& wheel);
    void run();
    void frame();

    // A scroll view's position from the top, and showing a position there (outside the range only
    // where the view can show an overshoot).
    static double current(QAbstractScrollArea* view);
    static void apply(double position, QAbstractScrollArea* view);
    // How far the view's content scrolls vertically (0 when it fits).
    static double range(QAbstractScrollArea* view);

    QAbstractScrollArea* animated() const { return m_view; }
    bool running() const { return m_timer.has_value(); }
    double position() const { return m_pos; }
    double target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop();
    void tick();

    bool m_started = false;
    std::optional<std::uint64_t> m_timer;
    // The clock of the pending frame, while it lives.
    Clock* m_clock = nullptr;
    std::weak_ptr<const void> m_clockAlive;
    QPointer<QAbstractScrollArea> m_view;
    double m_pos = 0;
    double m_target = 0;
    double m_lastEvent = -1e300;
    double m_lastFrame = 0;
    // The wheel event last seen, so that its propagation to parent widgets is handled once.
    const QEvent* m_lastWheel = nullptr;
    std::uint64_t m_lastWheelTime = 0;
};

} // namespace vl
