#include "Input.h"

#include "KeyboardLayout.h"
#include "core/Clock.h"

#include <algorithm>

namespace vl {

namespace {
bool isModifierKey(std::uint16_t keyCode) {
    return keyCode >= 54 && keyCode <= 63;
}
} // namespace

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

Input& Input::current() {
    static Input input;
    return input;
}

void Input::addSink(EventSink* sink) {
    if (sink && std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end()) m_sinks.push_back(sink);
}

void Input::removeSink(EventSink* sink) {
    std::erase(m_sinks, sink);
}

void Input::reset() {
    m_posted.clear();
    m_lastEvent.clear();
    m_pointer = {};
}

// A sink may unregister (or register another) while it handles an event.
void Input::forEachSink(const std::function<void(EventSink*)>& fn) {
    const auto sinks = m_sinks;
    for (EventSink* sink : sinks)
        if (std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end()) fn(sink);
}

void Input::record(PostedEvent event) {
    event.time = Clock::current().now();
    noteTime(event.type);
    m_posted.push_back(std::move(event));
}

void Input::noteTime(EventType type) {
    m_lastEvent[int(type)] = Clock::current().now();
}

void Input::noteUserEvent(EventType type) {
    noteTime(type);
}

double Input::secondsSinceLastEvent(EventType type) const {
    const auto it = m_lastEvent.find(int(type));
    if (it == m_lastEvent.end()) return never;
    return std::max(0.0, Clock::current().now() - it->second);
}

void Input::postKey(std::uint16_t keyCode, bool down, std::uint64_t flags) {
    KeyEvent key;
    key.keyCode = keyCode;
    key.down = down;
    key.flags = flags;
    if (const KeyboardLayout* layout = KeyboardLayout::current()) {
        key.characters = layout->translate(keyCode, flags);
        key.charactersIgnoringModifiers = layout->translate(keyCode, 0);
    }
    PostedEvent e;
    e.type =
        isModifierKey(keyCode) ? EventType::flagsChanged : (down ? EventType::keyDown : EventType::keyUp);
    e.keyCode = keyCode;
    e.flags = flags;
    e.text = key.characters;
    record(e);
    forEachSink([&](EventSink* sink) { sink->keyEvent(key); });
}

void Input::keyStroke(std::uint16_t keyCode, std::uint64_t flags) {
    postKey(keyCode, true, flags);
    postKey(keyCode, false, flags);
}

void Input::typeText(const QString& text) {
    PostedEvent e;
    e.type = EventType::keyDown;
    e.text = text;
    e.typed = true;
    record(e);
    noteTime(EventType::keyUp);
    forEachSink([&](EventSink* sink) { sink->typeText(text); });
}

void Input::postMouse(EventType type, QPointF position, std::uint64_t flags, int clickCount) {
    MouseEvent mouse;
    mouse.type = type;
    mouse.position = position;
    mouse.flags = flags;
    mouse.clickCount = clickCount;
    switch (type) {
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::rightMouseDragged:
        mouse.button = MouseButton::right;
        break;
    case EventType::otherMouseDown:
    case EventType::otherMouseUp:
    case EventType::otherMouseDragged:
        mouse.button = MouseButton::other;
        break;
    default:
        mouse.button = MouseButton::left;
        break;
    }
    m_pointer = position;
    PostedEvent e;
    e.type = type;
    e.position = position;
    e.flags = flags;
    e.button = mouse.button;
    e.clickCount = clickCount;
    record(e);
    forEachSink([&](EventSink* sink) { sink->mouseEvent(mouse); });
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

EventType Input::draggedType(MouseButton button) {
    switch (button) {
    case MouseButton::right:
        return EventType::rightMouseDragged;
    case MouseButton::other:
        return EventType::otherMouseDragged;
    default:
        return EventType::leftMouseDragged;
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
    for (std::uint64_t flag :
         {EventFlags::command, EventFlags::shift, EventFlags::option, EventFlags::control})
        if (kept & flag) postKey(modifierKeyCode(flag), false, 0);
}

void Input::drag(QPointF from, QPointF to, int steps, double stepDelay) {
    Clock& clock = Clock::current();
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

void Input::scroll(int deltaY, int deltaX, bool pixels) {
    ScrollEvent s;
    s.deltaY = deltaY;
    s.deltaX = deltaX;
    s.pixels = pixels;
    s.position = m_pointer;
    PostedEvent e;
    e.type = EventType::scrollWheel;
    e.position = m_pointer;
    e.deltaY = deltaY;
    e.deltaX = deltaX;
    record(e);
    forEachSink([&](EventSink* sink) { sink->scrollEvent(s); });
}

} // namespace vl
