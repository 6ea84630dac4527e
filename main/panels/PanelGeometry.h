#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The placement rules of the floating panels, as pure functions. Every rectangle is in the
// platform's screen coordinates: origin at the bottom left of the first screen, y up, so a
// rectangle's `y()` is its bottom edge and `y() + height()` its top edge.
namespace vl::PanelGeometry {

// One screen, in the platform's coordinates.
struct ScreenArea {
    QRectF frame;
    QRectF visible;
};

inline double minY(const QRectF& r) {
    return r.y();
}
inline double maxY(const QRectF& r) {
    return r.y() + r.height();
}
inline double midY(const QRectF& r) {
    return r.y() + r.height() / 2;
}

// The fallback of every screen lookup when there is no screen at all.
inline QRectF noScreen() {
    return {0, 0, 1440, 900};
}

// The string form of a rectangle, "{{x, y}, {w, h}}".
QString rectString(const QRectF& r);
// Reads `rectString`'s form leniently: missing numbers are 0, anything that does not parse (or
// is not finite) gives the zero rectangle.
QRectF parseRect(const QString& text);

// Whether a saved window rectangle is usable: it overlaps some screen's visible frame by at
// least 60 pt in width and 20 pt in height.
bool surUnEcran(const QRectF& rect, const QList<ScreenArea>& screens);

// Where the shortcut panel starts: at its saved left and top edges when that frame is on a
// screen, else 20 pt from the top right of the main (first) screen's visible frame, else at the
// origin. The panel starts 250 x 200.
QRectF initialPanelFrame(std::optional<double> x, std::optional<double> top,
                         const QList<ScreenArea>& screens);

// Fitting the shortcut panel to a measured content size, keeping its left and top edges.
struct Fit {
    // Heights of 10 pt or less are not laid out yet: nothing changes.
    bool ignored = true;
    // The window frame changes only when the width or height moves by more than 0.5 pt.
    bool frameChanged = false;
    QRectF frame;
};
Fit fit(const QRectF& current, const QSizeF& content);

// The panel width after dragging a side edge `distance` points to the right from `startWidth`:
// rounded to the nearest point (halves away from zero) and kept within 180...700.
double resizedWidth(double startWidth, double distance, bool leftEdge);
// Dragging the left edge keeps the right edge at `startMaxX`.
QRectF leftEdgeFrame(const QRectF& frame, double width, double startMaxX);

// The visible frame that columns are built on: the first screen's, else (0, 0, 1440, 900).
QRectF firstVisible(const QList<ScreenArea>& screens);

// Whether the shell lays its columns out compactly: "large" never, "compact" always, anything else
// when the screen is narrower than 1700 pt.
bool compactLayout(const QString& layoutMode, double screenWidth);

// The palette drawer beside the library column `library` on a screen with visible frame
// `visible`: `anchorY` is the open category's distance from the column's top, `height` the
// drawer's wanted height.
QRectF drawerFrame(bool compact, const QRectF& library, const QRectF& visible, double width, double height,
                   double anchorY);

// The compact layout's tab, 2 pt into the right edge of `anchor`, centred on the screen.
QRectF tabFrame(const QRectF& anchor, const QRectF& visible);

// The library column after its width became `width`: the right edge stays in the normal layout,
// the left edge in the compact one.
QRectF libraryWidthFrame(const QRectF& frame, double width, bool compact);

// The frame a column must take from its remembered frame: on the screen holding the remembered
// centre (else the first it touches), full visible height, at most the screen's width, kept
// inside horizontally; a right-anchored column keeps its remembered right edge. None when no
// screen holds it.
std::optional<QRectF> cible(const QRectF& remembered, double panelWidth, bool anchorRight,
                            const QList<ScreenArea>& screens);

// A column snapped to the full visible height of the screen holding its centre (else
// `ownScreen`, else the first screen), inside that screen horizontally. None without a screen.
std::optional<QRectF> snapColumn(const QRectF& panel, const QList<ScreenArea>& screens,
                                 std::optional<QRectF> ownScreenVisible = std::nullopt);

// --- Stealth mode ---

// The edge zone and line width on a screen edge that touches another screen.
constexpr double largeurPartagee = 8.0;

// Whether another screen touches `screen`'s left (or right) edge within 2 pt and overlaps it
// vertically.
bool bordPartage(const QRectF& screen, const QList<QRectF>& screens, bool left);
// A column stands on the left side of its screen when the screen's centre lies right of the
// column's centre.
bool onLeftSide(const QRectF& screen, const QRectF& panel);
// Whether the mouse pushes against the screen edge beside a hidden column.
bool pushesEdge(const QPointF& mouse, const QRectF& screen, const QRectF& panel, bool left, bool shared,
                bool buttonHeld);
// The thin line on the screen edge beside a hidden column.
QRectF edgeLine(const QRectF& screen, const QRectF& panel, bool left, bool shared);

} // namespace vl::PanelGeometry
