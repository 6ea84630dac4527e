#include "ScrollActivity.h"

#include "LogicSession.h"
#include "core/Clock.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace vl::ScrollActivity {

namespace {
constexpr double liveLimit = 4.0;
constexpr double afterScroll = 0.4;

State& state() {
    return LogicSession::current().scrollActivity();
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
            if (qobject_cast<QScrollBar*>(watched) && state().live()) liveScrollEnded();
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<LiveScrollWatch> g_watch;
} // namespace

bool State::isScrolling() const {
    const double now = Clock::current().now();
    return (m_live && now - m_liveSince < liveLimit) || now - m_lastScroll < afterScroll;
}

void State::liveScrollStarted() {
    m_live = true;
    m_liveSince = Clock::current().now();
}

void State::liveScrollEnded() {
    m_live = false;
    m_lastScroll = Clock::current().now();
}

bool isScrolling() {
    return state().isScrolling();
}

void watchLiveScroll() {
    if (g_watch || !QCoreApplication::instance()) return;
    g_watch = new LiveScrollWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_watch);
}

void liveScrollStarted() {
    state().liveScrollStarted();
}

void liveScrollEnded() {
    state().liveScrollEnded();
}

bool live() {
    return state().live();
}

double liveSince() {
    return state().liveSince();
}

double lastScroll() {
    return state().lastScroll();
}

void setLastScroll(double time) {
    state().setLastScroll(time);
}

} // namespace vl::ScrollActivity
