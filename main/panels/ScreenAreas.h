#pragma once

#include "PanelGeometry.h"

namespace vl {

// The workspace's screens in the platform's coordinates, as the placement rules take them.
QList<PanelGeometry::ScreenArea> screenAreas();

} // namespace vl
