#pragma once

#include "ax/Element.h"
#include "core/Task.h"

#include <QPointF>
#include <QString>

#include <functional>

namespace vl {

// Opening the insert menu of one empty effect slot of Logic: the remembered method first, then the
// others; finding the menu that appeared; the synthetic click. Main thread.
namespace SlotMenu {

// 0 "AXShowMenu", 1 "AXPress", 2 the synthetic click: "libMenuMethod", 0 when absent or not an
// integer. Only a fallback that opened the menu changes it.
int menuMethod();
void setMenuMethod(int method);
// The method's name in the notes and the insertion log (below 0 counts as 0, above 2 as 2).
QString methodName(int method);

// What the synthetic click needs of the program's own windows: makes the visible ones that take
// clicks ignore them, and gives back what puts them back. Unset: nothing to do.
using LetClicksThrough = std::function<std::function<void()>()>;
void setLetClicksThrough(LetClicksThrough hook);

// The remembered method with 80 tries, then the fallbacks 2, 0, 1 (the click 80 tries, the
// actions 15); each step is handed to `note`. The open menu, or a null element.
Task<ax::Element> openMenu(ax::Element slot, ax::Element app, std::function<void(const QString&)> note);
Task<ax::Element> tryOpen(int method, ax::Element slot, ax::Element app, int tries);
// Looks for the menu `tries` times, 10 ms apart.
Task<ax::Element> waitMenu(ax::Element slot, ax::Element app, int tries);
// Through the window list, then the slot's children, the application's, its windows' children.
ax::Element findMenu(const ax::Element& slot, const ax::Element& app);
// A menu under an on-screen window of `pid` in a menu layer (above 99, larger than 20 by 20 pt),
// found by two hit tests per window.
ax::Element menuByWindow(ax::Pid pid);
// "niveau {layer} {bounds}" per on-screen window of `pid`, joined by " | "; "?" without a list.
QString menuWindowsText(ax::Pid pid);
// A left click at a screen point (origin top left): moved, down, up, 30 ms apart on the clock.
void click(QPointF at);
// "AXCancel" on the menu.
void closeMenu(const ax::Element& menu);

// The bounds as the platform writes a rectangle: "{{x, y}, {w, h}}".
QString rectText(const QRectF& rect);

} // namespace SlotMenu
} // namespace vl
