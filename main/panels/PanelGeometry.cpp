/*
 * Pure calculations for where panels, drawer, tab and edge lines go, with no state beyond a
 * compiled pattern. Rectangles have y growing upwards: y is the bottom and maxY the top, so
 * keeping a top edge in place means recomputing y from the height. Each screen comes as a full
 * frame, used to tell which screen something is on, and a visible area, used to place things.
 */
#include "PanelGeometry.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vl::PanelGeometry {

namespace {

QString number(double v) {
    // Seventeen significant digits let a double be read back exactly.
    return QString::number(v, 'g', 17);
}

bool containsPoint(const QRectF& r, const QPointF& p) {
    return p.x() >= r.x() && p.x() <= r.x() + r.width() && p.y() >= r.y() && p.y() <= r.y() + r.height();
}

bool intersects(const QRectF& a, const QRectF& b) {
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height() &&
           b.y() < a.y() + a.height();
}

QPointF centre(const QRectF& r) {
    return {r.x() + r.width() / 2, r.y() + r.height() / 2};
}

// The screen under the centre comes first, then the first one overlapped; null when the rectangle
// is off every screen.
const ScreenArea* screenOf(const QRectF& r, const QList<ScreenArea>& screens) {
    for (const ScreenArea& s : screens)
        if (containsPoint(s.frame, centre(r))) return &s;
    for (const ScreenArea& s : screens)
        if (intersects(s.frame, r)) return &s;
    return nullptr;
}

} // namespace

QString rectString(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

// Takes the first four numbers and ignores all other characters: "{{10, 20}, {250, 200}}" gives
// 10, 20, 250, 200. Missing numbers stay 0, and one too large for a double gives an empty
// rectangle.
QRectF parseRect(const QString& text) {
    static const QRegularExpression numberPattern(
        QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    double v[4] = {0, 0, 0, 0};
    int n = 0;
    auto it = numberPattern.globalMatch(text);
    while (it.hasNext() && n < 4) {
        const double d = it.next().captured().toDouble();
        if (!std::isfinite(d)) return {};
        v[n++] = d;
    }
    return {v[0], v[1], v[2], v[3]};
}

// At least 60 x 20 must show on a single screen; parts on two screens are not added up. On an area
// from 0 to 1440, a panel 250 wide passes at x = 1380 and fails at 1381.
bool surUnEcran(const QRectF& rect, const QList<ScreenArea>& screens) {
    for (const ScreenArea& s : screens) {
        const double w = std::min(rect.x() + rect.width(), s.visible.x() + s.visible.width()) -
                         std::max(rect.x(), s.visible.x());
        const double h = std::min(maxY(rect), maxY(s.visible)) - std::max(minY(rect), minY(s.visible));
        if (w >= 60 && h >= 20) return true;
    }
    return false;
}

QRectF initialPanelFrame(std::optional<double> x, std::optional<double> top,
                         const QList<ScreenArea>& screens) {
    if (x && std::isfinite(*x)) {
        const double t = top && std::isfinite(*top) ? *top : 0.0;
        const QRectF candidate(*x, t - 200, 250, 200);
        if (surUnEcran(candidate, screens)) return candidate;
    }
    // No usable remembered place: the first screen's top right corner, 20 in from both sides. The
    // right margin is the 270 less the width of 250.
    if (screens.isEmpty()) return {0, 0, 250, 200};
    const QRectF& v = screens.first().visible;
    return {v.x() + v.width() - 270, maxY(v) - 20 - 200, 250, 200};
}

// Resizes to the content with the left and top edges kept: y 500 and height 200 put the top at
// 700, so a content height of 300 moves y to 400. Heights of 10 or less return the default result,
// and differences up to half a unit do not count as a change.
Fit fit(const QRectF& current, const QSizeF& content) {
    Fit result;
    if (content.height() <= 10) return result;
    result.ignored = false;
    result.frame = QRectF(current.x(), maxY(current) - content.height(), content.width(), content.height());
    result.frameChanged = std::abs(content.height() - current.height()) > 0.5 ||
                          std::abs(content.width() - current.width()) > 0.5;
    return result;
}

double resizedWidth(double startWidth, double distance, bool leftEdge) {
    // Moving left gives a negative distance, which widens from the left edge: 300 - (-40) = 340.
    const double w = std::round(leftEdge ? startWidth - distance : startWidth + distance);
    return std::clamp(w, 180.0, 700.0);
}

QRectF leftEdgeFrame(const QRectF& frame, double width, double startMaxX) {
    return {startMaxX - width, frame.y(), width, frame.height()};
}

QRectF firstVisible(const QList<ScreenArea>& screens) {
    return screens.isEmpty() ? noScreen() : screens.first().visible;
}

bool compactLayout(const QString& layoutMode, double screenWidth) {
    if (layoutMode == QLatin1String("large")) return false;
    if (layoutMode == QLatin1String("compact")) return true;
    // Any other mode goes by width; exactly 1700 is not compact.
    return screenWidth < 1700;
}

QRectF drawerFrame(bool compact, const QRectF& library, const QRectF& visible, double width, double height,
                   double anchorY) {
    const QRectF& L = library;
    const QRectF& V = visible;
    double top = std::min(maxY(V) - 6, maxY(L) - anchorY + 6);
    const double h = std::min(V.height() - 12, height);
    // Too low, so the drawer is lifted to sit 6 above the bottom: with the bottom at 0, a top of
    // 281 and a height of 520, the top becomes 526.
    if (top - h < minY(V) + 6) top = minY(V) + 6 + h;
    const double spaceLeft = L.x() - V.x();
    const double spaceRight = (V.x() + V.width()) - (L.x() + L.width());
    // Compact prefers the right and the normal layout the left; if the preferred side is too
    // narrow, the roomier one wins. For a width of 248 with 100 on the left and 300 on the right,
    // both choose the right.
    const bool right = compact ? (spaceRight >= width || spaceRight >= spaceLeft)
                               : !(width <= spaceLeft || spaceRight <= spaceLeft);
    // The drawer overlaps the library by 4 on either side.
    double x = right ? L.x() + L.width() - 4 : L.x() - width + 4;
    x = std::max(x, V.x());
    x = std::min(V.x() + V.width() - width, x);
    return {x, top - h, width, h};
}

QRectF tabFrame(const QRectF& anchor, const QRectF& visible) {
    // 56 is half the tab's height, which centres it; it overlaps the anchor by 2.
    return {anchor.x() + anchor.width() - 2, midY(visible) - 56, 24, 112};
}

QRectF libraryWidthFrame(const QRectF& frame, double width, bool compact) {
    // Compact keeps the left edge in place, otherwise the right edge stays.
    const double x = compact ? frame.x() : frame.x() + frame.width() - width;
    return {x, frame.y(), width, frame.height()};
}

std::optional<QRectF> cible(const QRectF& remembered, double panelWidth, bool anchorRight,
                            const QList<ScreenArea>& screens) {
    const ScreenArea* screen = screenOf(remembered, screens);
    if (!screen) return std::nullopt;
    const QRectF& V = screen->visible;
    const double w = std::min(V.width(), panelWidth);
    // Anchored right, a frame at x 1000 and 400 wide keeps its right edge at 1400, so a width of
    // 300 starts at 1100.
    const double x0 = anchorRight ? remembered.x() + remembered.width() - w : remembered.x();
    const double x = std::min(V.x() + V.width() - w, std::max(x0, V.x()));
    return QRectF(x, V.y(), w, V.height());
}

std::optional<QRectF> snapColumn(const QRectF& panel, const QList<ScreenArea>& screens,
                                 std::optional<QRectF> ownScreenVisible) {
    std::optional<QRectF> V;
    for (const ScreenArea& s : screens)
        if (containsPoint(s.frame, centre(panel))) {
            V = s.visible;
            break;
        }
    // With the centre on no screen, the panel's own screen is tried, then the first in the list;
    // with none there is no result.
    if (!V) V = ownScreenVisible;
    if (!V && !screens.isEmpty()) V = screens.first().visible;
    if (!V) return std::nullopt;
    const double w = std::min(V->width(), panel.width());
    const double x = std::min(V->x() + V->width() - w, std::max(panel.x(), V->x()));
    return QRectF(x, V->y(), w, V->height());
}

bool bordPartage(const QRectF& screen, const QList<QRectF>& screens, bool left) {
    for (const QRectF& other : screens) {
        // The list includes the screen itself, which is recognised by its equal frame.
        if (other == screen) continue;
        const double gap = left ? std::abs((other.x() + other.width()) - screen.x())
                                : std::abs(other.x() - (screen.x() + screen.width()));
        // Neighbours must meet within 2 units and overlap in height; touching only at a corner
        // does not count.
        if (gap < 2 && minY(screen) < maxY(other) && maxY(screen) > minY(other)) return true;
    }
    return false;
}

bool onLeftSide(const QRectF& screen, const QRectF& panel) {
    return screen.x() + screen.width() / 2 > panel.x() + panel.width() / 2;
}

bool pushesEdge(const QPointF& mouse, const QRectF& screen, const QRectF& panel, bool left, bool shared,
                bool buttonHeld) {
    const double zone = shared ? largeurPartagee : 2.0;
    // The extra 1 allows for the last pixel column: on a screen from 0 to 1440 with a zone of 2,
    // the right edge starts at 1437.
    const bool atEdge =
        left ? mouse.x() <= screen.x() + zone : mouse.x() >= screen.x() + screen.width() - zone - 1;
    const QRectF wider(screen.x() - 2, screen.y(), screen.width() + 4, screen.height());
    return atEdge && mouse.y() >= minY(panel) && mouse.y() <= maxY(panel) && !buttonHeld &&
           containsPoint(wider, mouse);
}

QRectF edgeLine(const QRectF& screen, const QRectF& panel, bool left, bool shared) {
    const double width = shared ? largeurPartagee : 3.0;
    const double x = left ? screen.x() : screen.x() + screen.width() - width;
    // Inset by 40 at each end, but never shorter than 60: a panel 875 high gets a line of 795.
    return {x, minY(panel) + 40, width, std::max(panel.height() - 80, 60.0)};
}

} // namespace vl::PanelGeometry
