#pragma once

#include "finishing/Finition.h"

#include <QString>

namespace vl {

// Pictures of the help menu's windows: the display diagnostic, the about panel, the shortcut ideas
// as a text viewer shows them, the alert about Logic's language, and the improvement e-mail as the
// mail program receives it. False when one could not be written.
bool saveShellPictures(const QString& folder);

class AppDelegate;

// Pictures of the application's main menu: its two menus open. False when one could not be
// written.
bool saveMainMenuPictures(AppDelegate& delegate, const QString& folder);

// Two frames, a quarter turn apart, of each view with a turning progress ring: the rename's and
// the capture's progress panels, project finishing's panel (with `record`'s content) and overlay
// while it runs, and a patch row whose track is being created. False when one could not be written.
bool saveTurningRingPictures(const QString& folder, const Finition::Fiche& record);

} // namespace vl
