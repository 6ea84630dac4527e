/*
 * Builds key strokes, clicks and drags out of the virtual `postKey` and `postMouse`, so an event
 * stream that implements those gets the same sequences. The waits between mouse events go through
 * the current clock and hold up the caller. `InProcessInput` is the stream used when no other is
 * installed.
 */
#include "Input.h"

#include "InProcessInput.h"
#include "core/Clock.h"

#include <algorithm>

namespace vl {

// Takes exactly one bit: a combination such as shift | command (0x120000) matches no case and
// gives 0xFFFF, which is none of the `KeyCode` values.
std::uint16_t modifierKeyCode(std::uint64_t flag) {
    switch (flag) {
    case EventFlags::command:
        return KeyCode::command;
    case EventFlags::shift:
        return KeyCode::shift;
    case EventFlags::option:
        return KeyCode::option;
    case EventFlags::control:
        return KeyCode::control;
    default:
        return 0xFFFF;
    }
}

// This platform has no system event stream to post to: the in-process one is the system's.
Input& ProcessDefault<Input>::object() {
    return InProcessInput::current();
}

void Input::keyStroke(std::uint16_t keyCode, std::uint64_t flags) {
    postKey(keyCode, true, flags);
    postKey(keyCode, false, flags);
}

void Input::moveMouse(QPointF position) {
    postMouse(EventType::mouseMoved, position, 0, 0);
}

EventType Input::downType(MouseButton button) {
    switch (button) {
    case MouseButton::right:
        return EventType::rightMouseDown;
    case MouseButton::other:
        return EventType::otherMouseDown;
    default:
        return EventType::leftMouseDown;
    }
}

EventType Input::upType(MouseButton button) {
    switch (button) {
    case MouseButton::right:
        return EventType::rightMouseUp;
    case MouseButton::other:
        return EventType::otherMouseUp;
    default:
        return EventType::leftMouseUp;
    }
}

void Input::click(QPointF position, MouseButton button, std::uint64_t flags, int clickCount) {
    Clock& clock = Clock::current();
    const std::uint64_t kept = flags & EventFlags::keyMask;
    moveMouse(position);
    clock.block(0.06);
    postMouse(downType(button), position, kept, clickCount);
    clock.block(0.04);
    postMouse(upType(button), position, kept, clickCount);
    clock.block(0.04);
    // Each modifier in `kept` gets a key-up with flags 0 once the button is up: command | shift
    // gives 55, then 56.
    for (std::uint64_t flag :
         {EventFlags::command, EventFlags::shift, EventFlags::option, EventFlags::control})
        if (kept & flag) postKey(modifierKeyCode(flag), false, 0);
}

void Input::drag(QPointF from, QPointF to, int steps, double stepDelay) {
    Clock& clock = Clock::current();
    // At least one step, so `f` never divides by zero and a dragged event reaches `to` before the
    // release. Four steps from x 0 to 100 give 25, 50, 75 and 100.
    steps = std::max(1, steps);
    moveMouse(from);
    clock.block(stepDelay);
    postMouse(EventType::leftMouseDown, from);
    for (int i = 1; i <= steps; ++i) {
        clock.block(stepDelay);
        const double f = double(i) / steps;
        postMouse(EventType::leftMouseDragged, from + (to - from) * f);
    }
    clock.block(stepDelay);
    postMouse(EventType::leftMouseUp, to);
}

} // namespace vl
