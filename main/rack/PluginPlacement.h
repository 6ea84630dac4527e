#pragma once

#include "ax/Element.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace vl::PluginOpener {

// One of the program's own windows, as the plug-in zone and the drag see it. Screen points, origin
// at the top left of the first screen.
struct OwnWindow {
    QRectF frame;
    bool visible = false;
    double alpha = 1.0;
    // Above ordinary windows (the floating panels).
    bool floating = false;
};

// The program's own windows as the workspace lists this process's, front to back; off-screen ones
// are not visible.
QList<OwnWindow> ownWindows();

// Logic's windows in Logic's order ("AXWindows"); empty when unreadable or during the back-off.
QList<ax::Element> windows(const ax::Element& app);
// Each screen's visible rectangle (without menu bar and Dock), in the system's screen order, in
// the coordinates of Logic's elements (origin at the top left of the first screen, y downwards).
QList<QRectF> axScreens();
// The remembered spot ("pluginAnchorX", "pluginAnchorY"), set when "pluginAnchorX" is present; a
// value that is not a number reads as 0.
std::optional<QPointF> anchor();

// Lays `windows` out in rows from the remembered spot on its screen, else from 20 pt right of and
// 70 pt below the top-left corner of Logic's window, wrapping at the area's right edge.
void tile(const QList<ax::Element>& windows, const QRectF& logicWindow);
// The rows: 10 pt between windows and rows; a window that would pass `area`'s right edge less
// 10 pt begins a new row unless it is the row's first.
void tile(const QList<ax::Element>& windows, const QRectF& area, QPointF start);

// Remembers the top-left corner of the first open plug-in window (wider than 100, taller than
// 80 pt) as the spot; the French text for the user.
QString rememberSpot();
// Forgets the spot; the French text for the user.
QString forgetSpot();

} // namespace vl::PluginOpener
