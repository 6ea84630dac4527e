#pragma once

#include <QString>

namespace vl {

// Pictures of take splitting: its two alerts and its submenu (a take waiting, "Always split"
// chosen), in the UI language. False when one could not be written.
bool saveDecoupagePictures(const QString& folder);

} // namespace vl
