#pragma once

#include <QString>

namespace vl {

class AppDelegate;

// Pictures of the shortcut editor (with and without the Accessibility banner, each add tab, an
// item being re-keyed) and of the pads (the grid with a hovered, a flashing and an empty pad, a
// pad's menu, the pad editor in its three modes). Saved as PNG files in `folder`; the store, the
// pads and the live state are put back afterwards. False when one could not be written.
bool saveEditorPictures(AppDelegate& delegate, const QString& folder);

} // namespace vl
