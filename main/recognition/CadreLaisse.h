#pragma once

#include <QRectF>

#include <optional>

namespace vl::KontaktLecture {

// The screen frame (Accessibility's, origin top left) of the plug-in window left open on screen:
// the one a reading left open, or the instrument window during a capture. None otherwise.
// Main thread.
std::optional<QRectF> cadreLaisse();
void setCadreLaisse(const std::optional<QRectF>& cadre);

} // namespace vl::KontaktLecture
