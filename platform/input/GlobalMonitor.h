#pragma once

#include "Input.h"

#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vl {

// Global monitors of the user's own input: they see the presses, releases and keys that go to any
// application (the simulation window, Logic), never synthetic ones. Locations are in screen
// coordinates with the origin at the top left of the main screen, y down. Main thread only.
namespace GlobalMonitor {

// The kinds of event a monitor matches: bit n for the event type of value n.
using EventMask = std::uint64_t;
constexpr EventMask maskOf(EventType type) {
    return EventMask(1) << int(type);
}
// Left-button releases and key releases.
inline constexpr EventMask releases = maskOf(EventType::leftMouseUp) | maskOf(EventType::keyUp);

// Calls `handler` with each matching event's type and the pointer's location until removed. An
// identifier for `remove`; 0 when no monitor could be installed or the mask matches nothing that
// is monitored (left presses and releases, key releases).
int add(EventMask mask, std::function<void(EventType, QPointF)> handler);
// Calls `handler` with each left-button press's location until removed.
int addLeftPress(std::function<void(QPointF)> handler);
void remove(int id);

// --- The system's side (the event feeds, the simulation, tests) ---
// One of the user's own events: `leftMouseDown`, `leftMouseUp` or `keyUp` (other types are not
// monitored and are ignored).
void note(EventType type, QPointF position);
// A press of the user's left button at `position`.
void noteLeftPress(QPointF position);
// Set while a desktop-wide watch reports the user's presses and releases, those in this
// program's windows included, so that the program's own event feed leaves them to it.
void setFedByDesktop(bool fed);
bool fedByDesktop();
// Installing fails while this is off, as without the permission to monitor input.
void setAllowed(bool allowed);
std::size_t count();
// Drops every monitor and allows them again.
void reset();

} // namespace GlobalMonitor
} // namespace vl
