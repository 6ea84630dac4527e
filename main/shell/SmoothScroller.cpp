/*
 * Turns classic wheel steps into an eased scroll animation and sends vertical wheel movement
 * sideways over strips that only scroll that way. eventFilter() reads the event, handle() finds
 * the scroll view and moves m_target, and run() starts a chain of single-shot clock timers in
 * which frame() moves m_pos towards the target, shows it and books the next frame. m_timer holds a
 * value while a frame is pending, so further wheel events just move the target of the running
 * animation.
 */
#include "SmoothScroller.h"

#include "core/Clock.h"
#include "logic/ScrollActivity.h"
#include "widgets/LiveScrollWatch.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

constexpr double kFrame = 1.0 / 120;
constexpr double kOvershoot = 105;
constexpr double kPause = 0.09;
constexpr double kFastWheel = 0.06;
constexpr double kTimeOut = 2;

// Climbs from the hit widget to the nearest area that scrolls in the asked direction. A range of 0
// or 1 is passed over, so a list that fits lets an outer one scroll.
QAbstractScrollArea* enclosing(QWidget* hit, bool vertical) {
    for (QWidget* w = hit; w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area) continue;
        const QScrollBar* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
        if (bar->maximum() - bar->minimum() > 1) return area;
    }
    return nullptr;
}

// Item views scroll by items unless told otherwise; the animation needs pixels.
void scrollByPixels(QAbstractScrollArea* area) {
    if (auto* items = qobject_cast<QAbstractItemView*>(area))
        items->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

} // namespace

SmoothScroller::~SmoothScroller() {
    // The pending callback captures this object, so it must be cancelled before the object goes.
    stop();
}

void SmoothScroller::start() {
    if (m_started || !QCoreApplication::instance()) return;
    m_started = true;
    watchLiveScroll();
    QCoreApplication::instance()->installEventFilter(this);
}

bool SmoothScroller::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Qt offers an ignored wheel event to each parent in turn: the first offer decides.
    if (event == m_lastWheel && wheel->timestamp() == m_lastWheelTime) return false;
    // The pointer is kept for comparison and not dereferenced; the timestamp tells apart a later
    // event that reuses the same address.
    m_lastWheel = event;
    m_lastWheelTime = wheel->timestamp();
    const bool precise = !wheel->pixelDelta().isNull();
    Wheel w;
    w.precise = precise;
    // Angle deltas count 120 per wheel notch, so 240 becomes 2 lines.
    w.dy = precise ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 120.0;
    w.dx = precise ? wheel->pixelDelta().x() : wheel->angleDelta().x() / 120.0;
    w.phased = wheel->phase() != Qt::NoScrollPhase;
    return handle(static_cast<QWidget*>(watched), w);
}

bool SmoothScroller::handle(QWidget* hit, const Wheel& wheel) {
    const double now = vl::now();
    ScrollActivity::setLastScroll(now);
    if (!hit) return false;

    if (QAbstractScrollArea* view = enclosing(hit, true)) {
        if (wheel.precise || wheel.phased) return false;
        if (wheel.dy == 0 || std::abs(wheel.dy) < std::abs(wheel.dx)) return false;
        // A new animation starts from what is on screen; a running one keeps its position and
        // target, so quick wheel steps add up.
        if (view != m_view || !running()) {
            scrollByPixels(view);
            m_view = view;
            m_pos = m_target = current(view);
        }
        const double gap = now - m_lastEvent;
        // One line moves the target by 52 px, or by 70.2 px when it follows the previous event
        // within 60 ms.
        m_target += -wheel.dy * lineStep * (gap >= 0 && gap < kFastWheel ? 1.35 : 1.0);
        m_target = std::clamp(m_target, -kOvershoot, range(view) + kOvershoot);
        m_lastEvent = now;
        run();
        return true;
    }

    QAbstractScrollArea* strip = enclosing(hit, false);
    if (!strip || std::abs(wheel.dy) <= std::abs(wheel.dx)) return false;
    QScrollBar* bar = strip->horizontalScrollBar();
    const double k = wheel.precise ? 1 : 46;
    const double x = std::clamp(bar->value() - wheel.dy * k, 0.0, double(bar->maximum()));
    bar->setValue(int(std::lround(x)));
    return true;
}

void SmoothScroller::run() {
    if (running()) return;
    // Without this the first frame would count the time since the last animation as its own step.
    m_lastFrame = vl::now();
    tick();
}

void SmoothScroller::tick() {
    m_clock = &Clock::current();
    m_clockAlive = m_clock->lifetime();
    m_timer = m_clock->schedule(kFrame, [this] {
        // Cleared first, so that running() is false inside frame() and tick() can book the next
        // frame.
        m_timer.reset();
        frame();
    });
}

void SmoothScroller::stop() {
    if (m_timer && !m_clockAlive.expired()) m_clock->cancel(*m_timer);
    m_timer.reset();
}

void SmoothScroller::frame() {
    QAbstractScrollArea* view = m_view;
    if (!view || !view->isVisible()) return stop();
    const double now = vl::now();
    const double idle = now - m_lastEvent;
    const double r = range(view);
    if (idle > kTimeOut) {
        apply(std::min(r, std::max(m_target, 0.0)), view);
        return stop();
    }
    const double dt = now - m_lastFrame;
    m_lastFrame = now;
    ScrollActivity::setLastScroll(now);

    double goal = m_target;
    // After 90 ms without a wheel event the target returns into the range, which lets the rubber
    // band spring back.
    if (idle > kPause) {
        m_target = goal = std::clamp(m_target, 0.0, r);
    } else if (m_target < 0) {
        // The pull weakens with distance and stays below maxStretch: a target of -105 gives -70 *
        // (1 - 1 / 2.5) = -42.
        goal = -maxStretch * (1 - 1 / (1 + -m_target / maxStretch));
    } else if (m_target > r) {
        goal = r + maxStretch * (1 - 1 / (1 + (m_target - r) / maxStretch));
    }
    const double stiffness = idle > kPause && (m_pos < 0 || m_pos > r) ? 11 : 15;
    // Exponential easing makes the speed independent of the frame rate: at stiffness 15, a 1/120 s
    // frame covers about 12% of the gap. The cap of 0.05 s limits a late frame to about 53%.
    m_pos += (goal - m_pos) * (1 - std::exp(-stiffness * std::min(dt, 0.05)));
    if (idle > kPause && std::abs(goal - m_pos) < 0.4) {
        m_pos = goal;
        apply(goal, view);
        return stop();
    }
    apply(m_pos, view);
    tick();
}

double SmoothScroller::range(QAbstractScrollArea* view) {
    const QScrollBar* bar = view->verticalScrollBar();
    return std::max(bar->maximum() - bar->minimum(), 0);
}

double SmoothScroller::current(QAbstractScrollArea* view) {
    const QScrollBar* bar = view->verticalScrollBar();
    if (auto* area = qobject_cast<QScrollArea*>(view); area && area->widget()) {
        // An overshoot shows as the content moved past its end.
        const double y = -area->widget()->y();
        if (y < 0 || y > range(view)) return y;
    }
    return bar->value() - bar->minimum();
}

void SmoothScroller::apply(double position, QAbstractScrollArea* view) {
    QScrollBar* bar = view->verticalScrollBar();
    const double r = range(view);
    const int inside = int(std::lround(std::clamp(position, 0.0, r)));
    bar->setValue(bar->minimum() + inside);
    // A plain scroll area can show the rubber band by moving its content; other views stop at
    // their ends.
    if (auto* area = qobject_cast<QScrollArea*>(view); area && area->widget()) {
        // Moved after the bar is set, because the scroll area repositions its content when the
        // value changes. A position of -42 leaves the bar at its minimum and the content at y =
        // 42.
        QWidget* content = area->widget();
        const int y = position < 0 || position > r ? -int(std::lround(position)) : -inside;
        if (content->y() != y) content->move(content->x(), y);
    }
}

} // namespace vl

#include "moc_SmoothScroller.cpp"
