#pragma once

#include <QString>

namespace vl {

// Pictures of the rename window (empty, loaded in both modes with its banner, reading) and of the
// optimisation window (empty, loaded, reading), and of their success alerts, over readings made in
// memory. False when one could not be written.
bool saveProjectScreenshots(const QString& folder);

} // namespace vl
