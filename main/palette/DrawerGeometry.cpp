/*
 * Works out the drawer's size from the screen and the size setting, with no state of its own. The
 * screen width gives a column count, the count a default width, and some keys widen that further.
 */
#include "DrawerGeometry.h"

#include "panels/PanelGeometry.h"

#include <algorithm>

namespace vl::DrawerGeometry {

QSizeF libScreenSize(const QList<QRectF>& screens, const std::optional<QString>& libFrame) {
    if (screens.isEmpty()) return noScreen();
    const QSizeF main = screens.first().size();
    if (!libFrame) return main;
    const QRectF frame = PanelGeometry::parseRect(*libFrame);
    if (frame.width() <= 0 || frame.height() <= 0) return main;
    // Flips the bottom-based centre to Qt's top-based axis: on a main screen 900 high, 200 becomes
    // 700.
    const QPointF centre(frame.center().x(), main.height() - frame.center().y());
    for (const QRectF& screen : screens)
        if (screen.contains(centre)) return screen.size();
    return main;
}

int columns(double screenWidth, const QString& drawerSize) {
    // A width of 1440 gives 968 / 230, cut to 4 columns; "medium" and the automatic size then
    // limit it to 3.
    const int n = static_cast<int>((screenWidth - 460 - 40 + 28) / 230);
    const int d = n >= 3 ? n : 2;
    if (drawerSize == QLatin1String("small")) return 2;
    if (drawerSize == QLatin1String("medium")) return std::min(d, 3);
    if (drawerSize == QLatin1String("large")) return std::min(d, 5);
    return std::min(d, screenWidth < 2200 ? 3 : 4);
}

double drawerW(int columns) {
    // Three columns take 56 + 606 + 46 = 708.
    return (columns - 1) * gap + columns * cardW + 32 + 14;
}

double drawerW(const std::optional<QString>& key, double screenWidth, const QString& drawerSize) {
    const double d = drawerW(columns(screenWidth, drawerSize));
    double cap = 0;
    if (key && key->startsWith(QLatin1String("patch:")))
        cap = 940;
    else if (key && *key == QLatin1String("__brands__"))
        cap = 727;
    // With a cap of 0 the default wins. At 1440 wide, a patch group grows from 708 to 940.
    return std::max(d, std::min(std::max(screenWidth - 500, d), cap));
}

double drawerH(double screenHeight, const QString& drawerSize) {
    if (drawerSize == QLatin1String("small")) return std::min(screenHeight * 0.5, 520.0);
    if (drawerSize == QLatin1String("medium")) return std::min(screenHeight * 0.65, 680.0);
    if (drawerSize == QLatin1String("large")) return 860;
    return std::min(screenHeight * 0.62, 860.0);
}

} // namespace vl::DrawerGeometry
