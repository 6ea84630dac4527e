#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vl::DrawerGeometry {

// Space between tile columns and between tile rows, and the width of one tile.
inline constexpr double gap = 28;
inline constexpr double rowGap = 30;
inline constexpr double cardW = 202;

// The screen size used when there is no screen at all.
inline QSizeF noScreen() {
    return {1440, 900};
}

// The size of the screen holding the library column. `screens` are in Qt's coordinates (top-left
// origin), the first being the main display; `libFrame` is the saved panel frame as a rectangle
// string, bottom-left based. A missing, unparsable or off-screen frame gives the main display.
QSizeF libScreenSize(const QList<QRectF>& screens, const std::optional<QString>& libFrame);

// Tile columns for a screen width and a "drawerSize" value (unknown values act as "auto").
int columns(double screenWidth, const QString& drawerSize);
// The drawer's default width for that many columns.
double drawerW(int columns);
// The width of the drawer showing `key`: patch groups and the brands grid widen toward the screen,
// never narrower than the default.
double drawerW(const std::optional<QString>& key, double screenWidth, const QString& drawerSize);
// The drawer's greatest height.
double drawerH(double screenHeight, const QString& drawerSize);

} // namespace vl::DrawerGeometry
