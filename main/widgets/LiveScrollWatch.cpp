/*
 * Turns application-wide input events into live scroll starts and ends for ScrollActivity. One
 * event filter on the application object sees the events before their receivers do and passes them
 * all on.
 */
#include "LiveScrollWatch.h"

#include "logic/ScrollActivity.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace vl {

namespace {
using namespace ScrollActivity;

bool insideScrollArea(QObject* object) {
    for (QObject* o = object; o; o = o->parent()) {
        if (qobject_cast<QAbstractScrollArea*>(o)) return true;
        // The window itself has been tested by now, so a scroll area that is a window still
        // counts; the walk does not go on to the window's owner.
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
            // Updates within a gesture, and wheels that report no phases, change nothing.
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
            // A release counts only while a scroll is live, so one without a counted press ends
            // nothing.
            if (qobject_cast<QScrollBar*>(watched) && live()) liveScrollEnded();
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<LiveScrollWatch> g_watch;
} // namespace

void watchLiveScroll() {
    // The application owns the watch, and the QPointer turns null when it is deleted.
    if (g_watch || !QCoreApplication::instance()) return;
    g_watch = new LiveScrollWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_watch);
}

} // namespace vl
