#pragma once

#include <QString>

namespace vl {

class AppDelegate;
class Simulation;

// Pictures of the rack column on the simulated Logic's tracks: large and compact cards (pictures,
// initials, the instrument's generic tile, OPEN, OFF, latency chips and line, output tabs with
// their overflow), a card's menu, an amber message and a strip without plug-ins. The rack's
// outputs, pictures and card size are put back afterwards. Saved as PNG files in `folder`; false
// when one could not be written.
bool saveRackPictures(AppDelegate& delegate, Simulation& simulation, const QString& folder);

} // namespace vl
