/*
 * Answers whether the user is busy elsewhere from the smallest idle time over a set of event
 * types. Only `actif` also weighs the pointer's place, so that work in the program's own windows
 * does not count.
 */
#include "Utilisateur.h"

#include "input/Input.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <initializer_list>

namespace vl::Utilisateur {

namespace {
// Below this opacity a window counts as faded out (the stealth mode's panels).
constexpr double fadedOut = 0.05;

double leastIdle(std::initializer_list<EventType> types) {
    const Input& input = Input::current();
    // An empty list, or types that all report `never`, leaves this value as the result.
    double least = Input::never;
    for (EventType type : types)
        least = std::min(least, input.secondsSinceLastEvent(type));
    return least;
}
} // namespace

bool overProgramWindow(QPointF point) {
    // Without a GUI application there are no windows to list.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window->windowStates().testFlag(Qt::WindowMinimized)) continue;
        if (window->opacity() <= fadedOut) continue;
        if (window->flags().testFlag(Qt::WindowTransparentForInput)) continue;
        // The frame includes the title bar and borders, so the pointer over them counts too.
        if (QRectF(window->frameGeometry()).contains(point)) return true;
    }
    return false;
}

bool actif(double seconds) {
    if (overProgramWindow(Input::current().pointer())) return false;
    // A release is left out here, whereas `depuisClicOuTouche` counts it.
    const double least = leastIdle({EventType::leftMouseDown, EventType::leftMouseDragged,
                                    EventType::rightMouseDown, EventType::otherMouseDown,
                                    EventType::scrollWheel, EventType::keyDown, EventType::flagsChanged});
    return least < seconds;
}

double depuisClicOuTouche() {
    return leastIdle({EventType::leftMouseDown, EventType::leftMouseUp, EventType::rightMouseDown,
                      EventType::otherMouseDown, EventType::scrollWheel, EventType::keyDown,
                      EventType::flagsChanged});
}

} // namespace vl::Utilisateur
