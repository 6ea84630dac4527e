#pragma once

#include <QString>

namespace vl {

// Pictures of the recent-bounces submenu (ten items with and without the project's folder item,
// empty) and window (with a playing row, empty), over scenes of their own in a temporary folder.
// False when one could not be written.
bool saveBounceScreenshots(const QString& folder);

} // namespace vl
