#pragma once

#include "StatusMenu.h"

class QAction;

namespace vl {

class Furtif;

// Stealth mode's rows of the column layout submenu: a separator, the switch, the three appear
// delays and the edge line, their check marks from the settings.
namespace FurtifMenu {

QList<MenuEntry> elementsMenu();

// The menu's actions on `furtif`, setting the check marks of `item` and of its siblings.
void basculer(Furtif& furtif, QAction* item);
void choisirDelai(Furtif& furtif, QAction* item);
void basculerLisere(Furtif& furtif, QAction* item);

} // namespace FurtifMenu
} // namespace vl
