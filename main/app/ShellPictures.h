#pragma once

#include <QString>

namespace vl {

class AppDelegate;

// Pictures of the application's main menu: its two menus open. False when one could not be
// written.
bool saveMainMenuPictures(AppDelegate& delegate, const QString& folder);

// Two frames, a quarter turn apart, of each view with a turning progress ring: the rename's and
// the capture's progress panels, project finishing's panel and overlay while it runs, and a patch
// row whose track is being created. False when one could not be written.
bool saveTurningRingPictures(const QString& folder);

} // namespace vl
