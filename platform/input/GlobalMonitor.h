#pragma once

#include <QPointF>

#include <cstddef>
#include <functional>

namespace vl {

// Global monitors of the user's own left-button presses: they see the presses that go to any
// application (the simulation window, Logic), never synthetic ones. Locations are in screen
// coordinates with the origin at the top left of the main screen, y down. Main thread only.
namespace GlobalMonitor {

// Calls `handler` with each press's location until removed. An identifier for `remove`; 0 when
// no monitor could be installed.
int addLeftPress(std::function<void(QPointF)> handler);
void remove(int id);

// --- The system's side (the event feed, the simulation, tests) ---
// A press of the user's left button at `position`.
void noteLeftPress(QPointF position);
// Installing fails while this is off, as without the permission to monitor input.
void setAllowed(bool allowed);
std::size_t count();
// Drops every monitor and allows them again.
void reset();

} // namespace GlobalMonitor
} // namespace vl
