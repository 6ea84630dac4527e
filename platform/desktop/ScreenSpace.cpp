/*
 * Converts between Qt's y-down and the platform's y-up coordinates by mirroring y about the first
 * screen's bottom edge. Screens and pointer are read from the current workspace and input at each
 * call, then passed through the same mirror.
 */
#include "ScreenSpace.h"

#include "input/Input.h"

namespace vl::ScreenSpace {

double axis(const QList<Screen>& qtScreens) {
    return qtScreens.isEmpty() ? 0.0 : qtScreens.first().frame.y() + qtScreens.first().frame.height();
}

double axis() {
    return axis(Workspace::current().screens());
}

QRectF fromQt(const QRectF& rect, double a) {
    // With a = 1080, a rectangle at y 100 of height 200 gets y 780, formerly its bottom edge.
    return {rect.x(), a - rect.y() - rect.height(), rect.width(), rect.height()};
}

QRectF toQt(const QRectF& rect, double a) {
    // The mirror is its own inverse.
    return fromQt(rect, a);
}

QPointF fromQt(const QPointF& point, double a) {
    return {point.x(), a - point.y()};
}

QList<Screen> screens() {
    QList<Screen> list = Workspace::current().screens();
    const double a = axis(list);
    for (Screen& s : list) {
        s.frame = fromQt(s.frame, a);
        s.visibleFrame = fromQt(s.visibleFrame, a);
    }
    return list;
}

QPointF pointer() {
    return fromQt(Input::current().pointer(), axis());
}

} // namespace vl::ScreenSpace
