#pragma once

#include <QString>

namespace vl {

namespace sim {
class LogicModel;
}

// Pictures of the recent-bounces submenu (ten items with and without the project's folder item,
// empty) and window (with a playing row, empty), over scenes of their own in a temporary folder.
// The simulated Logic (`logic`, when one runs) shows each scene's project and gets its own back
// after. False when one could not be written.
bool saveBounceScreenshots(const QString& folder, sim::LogicModel* logic);

} // namespace vl
