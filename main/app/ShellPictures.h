#pragma once

#include <QString>

namespace vl {

// Pictures of the help menu's windows: the display diagnostic, the about panel, the shortcut ideas
// as a text viewer shows them, the alert about Logic's language, and the improvement e-mail as the
// mail program receives it. False when one could not be written.
bool saveShellPictures(const QString& folder);

} // namespace vl
