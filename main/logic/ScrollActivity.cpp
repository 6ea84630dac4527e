#include "ScrollActivity.h"

#include "core/Clock.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <limits>

namespace vl::ScrollActivity {

namespace {
constexpr double distantPast = -std::numeric_limits<double>::max();
constexpr double liveLimit = 4.0;
constexpr double afterScroll = 0.4;

struct State {
    bool live = false;
    double liveSince = distantPast;
    double lastScroll = distantPast;
};

State& state() {
    static State s;
    return s;
}

bool insideScrollArea(QObject* object) {
    for (QObject* o = object; o; o = o->parent()) {
        if (qobject_cast<QAbstractScrollArea*>(o)) return true;
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
    }
    return false;
}

// Live scrolls of the program's scroll views: a wheel gesture between its begin and end phases,
// or a press on a scroll bar until its release.
class LiveScrollWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        switch (event->type()) {
        case QEvent::Wheel: {
            const auto phase = static_cast<QWheelEvent*>(event)->phase();
            if (phase != Qt::ScrollBegin && phase != Qt::ScrollEnd) break;
            if (!insideScrollArea(watched)) break;
            if (phase == Qt::ScrollBegin)
                liveScrollStarted();
            else
                liveScrollEnded();
            break;
        }
        case QEvent::MouseButtonPress:
            if (qobject_cast<QScrollBar*>(watched) && insideScrollArea(watched)) liveScrollStarted();
            break;
        case QEvent::MouseButtonRelease:
            if (qobject_cast<QScrollBar*>(watched) && state().live) liveScrollEnded();
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<LiveScrollWatch> g_watch;
} // namespace

bool isScrolling() {
    const State& s = state();
    const double now = Clock::current().now();
    return (s.live && now - s.liveSince < liveLimit) || now - s.lastScroll < afterScroll;
}

void watchLiveScroll() {
    if (g_watch || !QCoreApplication::instance()) return;
    g_watch = new LiveScrollWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_watch);
}

void liveScrollStarted() {
    State& s = state();
    s.live = true;
    s.liveSince = Clock::current().now();
}

void liveScrollEnded() {
    State& s = state();
    s.live = false;
    s.lastScroll = Clock::current().now();
}

bool live() {
    return state().live;
}

double liveSince() {
    return state().liveSince;
}

double lastScroll() {
    return state().lastScroll;
}

void setLastScroll(double time) {
    state().lastScroll = time;
}

void reset() {
    state() = State{};
}

} // namespace vl::ScrollActivity
