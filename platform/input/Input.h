#pragma once

#include "core/Installed.h"

#include <QPointF>
#include <QString>

#include <cstdint>

namespace vl {

// Keyboard modifier-flag bits of the platform's events (stored in files with these values).
namespace EventFlags {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
// The four bits a synthetic keyboard event carries.
inline constexpr std::uint64_t keyMask = shift | control | option | command;
} // namespace EventFlags

// The platform's event-type numbers.
enum class EventType : int {
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
};

enum class MouseButton { left, right, other };

// Virtual key codes used by the program's own procedures (the platform's values).
namespace KeyCode {
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t tab = 48;
inline constexpr std::uint16_t space = 49;
inline constexpr std::uint16_t deleteKey = 51;
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t command = 55;
inline constexpr std::uint16_t shift = 56;
inline constexpr std::uint16_t option = 58;
inline constexpr std::uint16_t control = 59;
inline constexpr std::uint16_t keypadEnter = 76;
inline constexpr std::uint16_t home = 115;
inline constexpr std::uint16_t pageUp = 116;
inline constexpr std::uint16_t forwardDelete = 117;
inline constexpr std::uint16_t end = 119;
inline constexpr std::uint16_t pageDown = 121;
inline constexpr std::uint16_t leftArrow = 123;
inline constexpr std::uint16_t rightArrow = 124;
inline constexpr std::uint16_t downArrow = 125;
inline constexpr std::uint16_t upArrow = 126;
} // namespace KeyCode

// The key code of a modifier key for one modifier bit (the key-up that follows a modified click).
std::uint16_t modifierKeyCode(std::uint64_t flag);

struct KeyEvent {
    std::uint16_t keyCode = 0;
    // The one process the event was posted to; 0 for the system's event stream.
    std::int32_t pid = 0;
    bool down = true;
    std::uint64_t flags = 0;
    // What the key types on the current layout with its shift state, and without any modifier.
    QString characters;
    QString charactersIgnoringModifiers;
};

struct MouseEvent {
    EventType type = EventType::mouseMoved;
    QPointF position;
    MouseButton button = MouseButton::left;
    std::uint64_t flags = 0;
    int clickCount = 1;
};

struct ScrollEvent {
    // Lines (or pixels when `pixels`); positive is up / left as on the platform.
    int deltaY = 0;
    int deltaX = 0;
    bool pixels = false;
    QPointF position;
    std::uint64_t flags = 0;
};

// The system's event stream as the program uses it: synthetic events posted at the HID level,
// the combined event state (idle seconds per event type, for synthetic and real input alike) and
// the pointer position. `current()` is the one the program uses. Main thread only.
class Input {
public:
    virtual ~Input() = default;

    // The installed event stream, else this process's.
    static Input& current();

    // --- Posting (synthetic events) ---
    virtual void postKey(std::uint16_t keyCode, bool down, std::uint64_t flags = 0) = 0;
    // A key-down/key-up pair carrying `text` as its Unicode string.
    virtual void typeText(const QString& text) = 0;
    virtual void postMouse(EventType type, QPointF position, std::uint64_t flags = 0, int clickCount = 1) = 0;
    // At the pointer.
    virtual void scroll(int deltaY, int deltaX = 0, bool pixels = false) = 0;
    // A key event delivered to process `pid` alone, whichever application is in front.
    virtual void postKeyToProcess(std::int32_t pid, std::uint16_t keyCode, bool down,
                                  std::uint64_t flags = 0) = 0;
    // Moves the pointer without posting an event.
    virtual void warpPointer(QPointF position) = 0;

    // Key down then key up, no delay.
    void keyStroke(std::uint16_t keyCode, std::uint64_t flags = 0);
    void moveMouse(QPointF position);
    // Move, 60 ms, down, 40 ms, up, 40 ms; the waits block through the clock. With modifier
    // flags, the button events carry them and a key-up of each modifier key follows.
    void click(QPointF position, MouseButton button = MouseButton::left, std::uint64_t flags = 0,
               int clickCount = 1);
    // Move, down, dragged in `steps` steps, up; `stepDelay` seconds between steps (blocking).
    void drag(QPointF from, QPointF to, int steps = 10, double stepDelay = 0.01);

    // --- Combined event state ---
    // Seconds since the last event of `type` from any source; `never` when none.
    virtual double secondsSinceLastEvent(EventType type) const = 0;
    virtual QPointF pointer() const = 0;
    // Whether the user holds the left mouse button down now.
    virtual bool leftButtonHeld() const = 0;

    static constexpr double never = 1.0e9;

protected:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static EventType downType(MouseButton button);
    static EventType upType(MouseButton button);
};

// This process's event stream (InProcessInput), unless a scope installs another.
template <> struct ProcessDefault<Input> { static Input& object(); };

inline Input& Input::current() {
    return Installed<Input>::get();
}

} // namespace vl
