/*
 * Turns each posted key, text, mouse or scroll call into a `PostedEvent`, stamps it through
 * `record`, then hands the event or text to the sinks. Recording comes first, so a sink already
 * finds the event in `posted()` and its time among the last-event times. The user's own events
 * change only those times, the pointer and the held button; they are neither recorded nor passed
 * to sinks.
 */
#include "InProcessInput.h"

#include "KeyboardLayout.h"
#include "ProcessText.h"
#include "core/Clock.h"

#include <algorithm>

namespace vl {

namespace {
// Covers the four codes `modifierKeyCode` returns (55, 56, 58, 59), so the key-ups after a
// modified click are recorded as `flagsChanged` and leave the idle time of `keyUp` alone.
bool isModifierKey(std::uint16_t keyCode) {
    return keyCode >= 54 && keyCode <= 63;
}
} // namespace

InProcessInput& InProcessInput::current() {
    static InProcessInput input;
    return input;
}

// A null or already registered sink is ignored, so no sink gets an event twice. The list holds
// plain pointers and owns nothing: a sink has to be removed before it is destroyed.
void InProcessInput::addSink(EventSink* sink) {
    if (sink && std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end()) m_sinks.push_back(sink);
}

void InProcessInput::removeSink(EventSink* sink) {
    std::erase(m_sinks, sink);
}

void InProcessInput::reset() {
    m_posted.clear();
    m_lastEvent.clear();
    m_pointer = {};
    m_leftHeld = false;
}

InProcessInput::State InProcessInput::takeState() {
    State state{std::move(m_posted), std::move(m_lastEvent), m_pointer, m_leftHeld};
    // Moving leaves the containers in an unspecified state; the reset makes sure they are empty.
    reset();
    return state;
}

void InProcessInput::restoreState(State state) {
    m_posted = std::move(state.posted);
    m_lastEvent = std::move(state.lastEvent);
    m_pointer = state.pointer;
    m_leftHeld = state.leftHeld;
}

// A sink may unregister (or register another) while it handles an event.
void InProcessInput::forEachSink(const std::function<void(EventSink*)>& fn) {
    // The copy keeps the loop valid while `m_sinks` changes; the second lookup passes over a sink
    // that an earlier one removed, which may be destroyed by now.
    const auto sinks = m_sinks;
    for (EventSink* sink : sinks)
        if (std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end()) fn(sink);
}

void InProcessInput::record(PostedEvent event) {
    event.time = Clock::current().now();
    noteTime(event.type);
    m_posted.push_back(std::move(event));
}

void InProcessInput::noteTime(EventType type) {
    m_lastEvent[int(type)] = Clock::current().now();
}

void InProcessInput::noteUserEvent(EventType type) {
    noteTime(type);
}

double InProcessInput::secondsSinceLastEvent(EventType type) const {
    const auto it = m_lastEvent.find(int(type));
    if (it == m_lastEvent.end()) return never;
    // A clock that now reads lower than at the event would give a negative age: noted at 10, read
    // at 8, the result is 0.
    return std::max(0.0, Clock::current().now() - it->second);
}

void InProcessInput::postKey(std::uint16_t keyCode, bool down, std::uint64_t flags) {
    postKeyToProcess(0, keyCode, down, flags);
}

void InProcessInput::postKeyToProcess(std::int32_t pid, std::uint16_t keyCode, bool down,
                                      std::uint64_t flags) {
    KeyEvent key;
    key.pid = pid;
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
    e.pid = pid;
    e.flags = flags;
    e.text = key.characters;
    record(e);
    forEachSink([&](EventSink* sink) { sink->keyEvent(key); });
}

void InProcessInput::typeText(const QString& text) {
    PostedEvent e;
    e.type = EventType::keyDown;
    e.text = text;
    e.typed = true;
    record(e);
    // One record stands for the down/up pair, so the release's time is noted separately;
    // `posted()` shows no `keyUp` for it.
    noteTime(EventType::keyUp);
    forEachSink([&](EventSink* sink) { sink->typeText(text); });
}

void InProcessInput::typeTextToProcess(std::int32_t pid, const QString& text) {
    PostedEvent e;
    e.type = EventType::keyDown;
    e.pid = pid;
    e.text = text;
    e.typed = true;
    record(e);
    noteTime(EventType::keyUp);
    forEachSink([&](EventSink* sink) { sink->typeTextToProcess(pid, text); });
}

void typeTextToProcess(std::int32_t pid, const QString& text) {
    InProcessInput::current().typeTextToProcess(pid, text);
}

void InProcessInput::postMouse(EventType type, QPointF position, std::uint64_t flags, int clickCount) {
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
    // Set before the sinks run, so `pointer()` agrees with the event inside a handler.
    // `m_leftHeld` stays as it is: it tells of the user's button, not of posted presses.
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

void InProcessInput::scroll(int deltaY, int deltaX, bool pixels) {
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
