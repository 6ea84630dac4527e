#pragma once

#include "Input.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace vl {

// Receives every posted event in the order posted. The simulated application registers one.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void keyEvent(const KeyEvent&) {}
    virtual void mouseEvent(const MouseEvent&) {}
    virtual void scrollEvent(const ScrollEvent&) {}
    // Text posted as Unicode strings on key events, not as key codes.
    virtual void typeText(const QString&) {}
    // Text posted to one process as Unicode strings on key events.
    virtual void typeTextToProcess(std::int32_t, const QString&) {}
};

// One posted event as a test reads it back.
struct PostedEvent {
    EventType type = EventType::keyDown;
    double time = 0; // clock time when posted
    std::uint16_t keyCode = 0;
    // Key events posted to one process: its identifier; else 0.
    std::int32_t pid = 0;
    std::uint64_t flags = 0;
    QPointF position;
    MouseButton button = MouseButton::left;
    int clickCount = 0;
    int deltaY = 0;
    int deltaX = 0;
    QString text;       // key events: characters; typed text: the text
    bool typed = false; // a Unicode-string key event (`typeText`)
};

// The event stream of this process, the system's on this platform: posted events are recorded
// with their clock time and handed to the registered sinks in the order posted; the user's own
// events that reach this process come in through `noteUserEvent` and `setPointer` (UserEventFeed).
// Main thread only.
class InProcessInput final : public Input {
public:
    static InProcessInput& current();

    void addSink(EventSink* sink);
    void removeSink(EventSink* sink);

    void postKey(std::uint16_t keyCode, bool down, std::uint64_t flags = 0) override;
    void typeText(const QString& text) override;
    void postMouse(EventType type, QPointF position, std::uint64_t flags = 0, int clickCount = 1) override;
    void scroll(int deltaY, int deltaX = 0, bool pixels = false) override;
    void postKeyToProcess(std::int32_t pid, std::uint16_t keyCode, bool down,
                          std::uint64_t flags = 0) override;
    // See `vl::typeTextToProcess`.
    void typeTextToProcess(std::int32_t pid, const QString& text);
    void warpPointer(QPointF position) override { m_pointer = position; }

    double secondsSinceLastEvent(EventType type) const override;
    QPointF pointer() const override { return m_pointer; }
    bool leftButtonHeld() const override { return m_leftHeld; }

    // --- Real input (the user's own events, fed by the platform or by a test) ---
    void noteUserEvent(EventType type);
    void setPointer(QPointF position) { m_pointer = position; }
    void setLeftButtonHeld(bool held) { m_leftHeld = held; }

    // --- Read-back ---
    const std::vector<PostedEvent>& posted() const { return m_posted; }
    void clearPosted() { m_posted.clear(); }

    // Forgets posted events, event times, the pointer and the button (sinks stay registered).
    void reset();

    // What `reset` forgets, kept aside and put back by `ScopedInput`.
    struct State {
        std::vector<PostedEvent> posted;
        std::map<int, double> lastEvent;
        QPointF pointer;
        bool leftHeld = false;
    };
    // Hands over the state and resets.
    State takeState();
    void restoreState(State state);

private:
    InProcessInput() = default;
    void record(PostedEvent event);
    void noteTime(EventType type);
    void forEachSink(const std::function<void(EventSink*)>& fn);

    std::vector<EventSink*> m_sinks;
    std::vector<PostedEvent> m_posted;
    std::map<int, double> m_lastEvent;
    QPointF m_pointer;
    bool m_leftHeld = false;
};

// A fresh event state for the lifetime of this object (tests); the state before it comes back when it
// goes. Sinks stay registered.
class ScopedInput {
public:
    ScopedInput() : m_previous(InProcessInput::current().takeState()) {}
    ~ScopedInput() { InProcessInput::current().restoreState(std::move(m_previous)); }
    ScopedInput(const ScopedInput&) = delete;
    ScopedInput& operator=(const ScopedInput&) = delete;
    InProcessInput& input() { return InProcessInput::current(); }

private:
    InProcessInput::State m_previous;
};

} // namespace vl
