/*
 * Turns the user's input into state held elsewhere: the pointer position, whether the left button
 * is down, the last event of each type, and notes to the global monitors. Input arrives by two
 * routes: feedUserEvent() takes events reported from outside the windows, while the event filter
 * translates Qt events addressed to this program's windows. Both update InProcessInput before they
 * tell GlobalMonitor, so whatever a note sets off finds the new state. The filter only observes
 * and lets events travel on.
 */
#include "UserEventFeed.h"

#include "GlobalMonitor.h"
#include "InProcessInput.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace vl {

namespace {
// Buttons other than left and right, the middle one included, share one type.
EventType pressType(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return EventType::leftMouseDown;
    case Qt::RightButton:
        return EventType::rightMouseDown;
    default:
        return EventType::otherMouseDown;
    }
}

EventType releaseType(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return EventType::leftMouseUp;
    case Qt::RightButton:
        return EventType::rightMouseUp;
    default:
        return EventType::otherMouseUp;
    }
}

// Judges by the key itself, not by the modifiers held, so Shift+A still counts as an ordinary key
// when A goes down.
bool isModifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}
} // namespace

// Unlike the filter, this does not ask GlobalMonitor::fedByDesktop(): the event passed in is
// itself the report, so it is always noted.
void feedUserEvent(EventType type, QPointF position) {
    InProcessInput& input = InProcessInput::current();
    input.setPointer(position);
    if (type == EventType::leftMouseDown) input.setLeftButtonHeld(true);
    if (type == EventType::leftMouseUp) input.setLeftButtonHeld(false);
    input.noteUserEvent(type);
    GlobalMonitor::note(type, position);
}

UserEventFeed::UserEventFeed(QObject* parent) : QObject(parent) {}

bool UserEventFeed::eventFilter(QObject* watched, QEvent* event) {
    // Only events addressed to windows: a widget event is the same input delivered again.
    if (!watched->isWindowType()) return QObject::eventFilter(watched, event);
    InProcessInput& input = InProcessInput::current();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isModifier(key->key())) {
            // Press and release of a modifier are both recorded as one change of flags, and
            // neither reaches the key-down or key-up handling below.
            input.noteUserEvent(EventType::flagsChanged);
            break;
        }
        const bool down = event->type() == QEvent::KeyPress;
        input.noteUserEvent(down ? EventType::keyDown : EventType::keyUp);
        // A held key repeats its press only; its release comes once.
        if (!down && !key->isAutoRepeat() && !GlobalMonitor::fedByDesktop())
            GlobalMonitor::note(EventType::keyUp, input.pointer());
        // A key event carries no position, so the key-up above was noted at the last known pointer
        // position.
        break;
    }
    // Qt delivers the second press of a double click as MouseButtonDblClick in place of a press;
    // without this label the held state and the idle times would miss it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        input.setPointer(mouse->globalPosition());
        if (mouse->button() == Qt::LeftButton) input.setLeftButtonHeld(true);
        input.noteUserEvent(pressType(mouse->button()));
        // When the desktop's watch already reports presses, noting this one as well would give the
        // monitors the same press twice.
        if (mouse->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress &&
            !GlobalMonitor::fedByDesktop())
            GlobalMonitor::noteLeftPress(mouse->globalPosition());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        input.setPointer(mouse->globalPosition());
        // Releasing another button leaves the left one marked as held.
        if (mouse->button() == Qt::LeftButton) input.setLeftButtonHeld(false);
        input.noteUserEvent(releaseType(mouse->button()));
        if (mouse->button() == Qt::LeftButton && !GlobalMonitor::fedByDesktop())
            GlobalMonitor::note(EventType::leftMouseUp, mouse->globalPosition());
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        input.setPointer(mouse->globalPosition());
        // A move has no button of its own, so the set of held buttons decides. The order gives
        // left priority: with left and right both down, the move is a left drag.
        if (mouse->buttons() & Qt::LeftButton)
            input.noteUserEvent(EventType::leftMouseDragged);
        else if (mouse->buttons() & Qt::RightButton)
            input.noteUserEvent(EventType::rightMouseDragged);
        else if (mouse->buttons() != Qt::NoButton)
            input.noteUserEvent(EventType::otherMouseDragged);
        else
            input.noteUserEvent(EventType::mouseMoved);
        break;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        input.setPointer(wheel->globalPosition());
        input.noteUserEvent(EventType::scrollWheel);
        break;
    }
    case QEvent::Leave:
        // The pointer left one of our windows: where it went only the cursor knows.
        input.setPointer(QCursor::pos());
        break;
    default:
        break;
    }
    // The base implementation returns false, so the event continues to its window.
    return QObject::eventFilter(watched, event);
}

} // namespace vl

#include "moc_UserEventFeed.cpp"
