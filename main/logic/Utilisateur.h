#pragma once

#include <QPointF>

namespace vl {

// Whether the user has just used the mouse or the keyboard, from the idle time per event type of
// the combined event state. Main thread only.
namespace Utilisateur {

// True when a press, drag, scroll, key or modifier change came less than `seconds` ago, unless
// the pointer rests over one of the program's own windows (the user works with the program,
// not in Logic).
bool actif(double seconds = 1.0);

// Seconds since the last click (press or release), scroll, key or modifier change; the pointer
// does not matter.
double depuisClicOuTouche();

// True when `point` (screen coordinates) lies in a window of this program that the user can
// see and click: visible, not faded out and not transparent to the mouse.
bool overProgramWindow(QPointF point);

} // namespace Utilisateur
} // namespace vl
