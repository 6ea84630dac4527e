#pragma once

#include <QString>

namespace vl {

// The Automatic Rename's alerts: the confirmation with two and three buttons, its box ticked and
// not, the four alerts that end a run before it starts, and the summary under its three titles
// ("autorename-*.png"). False when one could not be written.
bool saveAutoRenamePictures(const QString& folder);

} // namespace vl
