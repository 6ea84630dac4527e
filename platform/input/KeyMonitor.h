#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QKeyEvent;

namespace vl {

// A key-down as an application-local monitor receives it: the platform's virtual key code, the
// modifier bits within `EventFlags::keyMask` and what the key types without any modifier on the
// current keyboard layout (nothing when it types nothing).
struct KeyDown {
    std::uint16_t keyCode = 0;
    std::uint64_t flags = 0;
    std::optional<QString> charactersIgnoringModifiers;
};

// Application-local monitors of key-down events: each sees the key-downs sent to this program's
// own windows before any window does, and may swallow them. Presses of modifier keys alone are no
// key-down. Installed as an event filter on the application when the first monitor is added.
// Main thread only.
namespace KeyMonitor {

using Token = std::uint64_t;
// Returns true to swallow the event.
using Handler = std::function<bool(const KeyDown&)>;

// A new monitor; 0 when there is no application to watch.
Token add(Handler handler);
// Removing a token that is not installed does nothing.
void remove(Token token);
bool installed(Token token);
int count();

// Hands `key` to the monitors, newest first, until one swallows it. True when swallowed.
bool deliver(const KeyDown& key);

// The key-down a Qt key press stands for: the physical key through a fixed table of the
// platform's key codes (the named key when the platform gives no physical key), Shift, Control,
// Alt and Super as Shift, Control, Option and Command, characters from the current keyboard
// layout. Nothing for a modifier key alone or a key the table lacks.
std::optional<KeyDown> translate(const QKeyEvent& event);

} // namespace KeyMonitor
} // namespace vl
