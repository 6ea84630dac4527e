#pragma once

#include <QString>

namespace vl {

class Program;
class Simulation;

// Saves pictures of the status-bar menu (with its submenus), its window, the shortcut panel in
// its states, its buttons and the logo, and the simulation window into `folder` as PNG files,
// and lists them on the standard output. False when one could not be written.
bool saveScreenshots(Program& program, Simulation* simulation, const QString& folder);

} // namespace vl
