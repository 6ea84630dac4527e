/*
 * Reads the workspace's screens anew on each call and pairs each full frame with its visible one.
 */
#include "ScreenAreas.h"

#include "desktop/ScreenSpace.h"

namespace vl {

QList<PanelGeometry::ScreenArea> screenAreas() {
    QList<PanelGeometry::ScreenArea> list;
    for (const Screen& s : ScreenSpace::screens())
        list.append({s.frame, s.visibleFrame});
    return list;
}

} // namespace vl
