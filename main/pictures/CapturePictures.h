#pragma once

#include <QString>

namespace vl {

class Simulation;

// Pictures of the sound capture's panel in its progress layout (a short and a long step, stopping)
// and in its instruction layout, and, with a simulation, of the simulated Kontakt window with its
// menu and its submenu of recent scripts open. False when one could not be written.
bool saveCapturePictures(const QString& folder, Simulation* simulation);

} // namespace vl
