#pragma once

#include "workspace/Workspace.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace vl {

// The one place where Qt's coordinates (origin at the top left of the first screen, y down)
// meet the platform's screen coordinates that the placement rules use (origin at the bottom
// left of the first screen, y up). Both are in points.
namespace ScreenSpace {

// The first screen's bottom edge in Qt's coordinates: the axis both systems mirror about.
double axis(const QList<Screen>& qtScreens);
double axis();

QRectF fromQt(const QRectF& rect, double axis);
QRectF toQt(const QRectF& rect, double axis);
QPointF fromQt(const QPointF& point, double axis);

// The workspace's screens with their frames in the platform's coordinates, in the system's order.
QList<Screen> screens();
// The pointer in the platform's coordinates.
QPointF pointer();

} // namespace ScreenSpace
} // namespace vl
