#pragma once

#include <QPalette>

class QWidget;

namespace vl {

// The one dark palette of the program's dark windows and panels, made from `base`: background,
// texts, fields, buttons, placeholders, selection, tool tips, and the shades the style draws scroll
// bars, check boxes and frames with, so that every control inside is dark too.
QPalette darkPalette(const QPalette& base);

// The dark palette on a task window, its background filled.
void darkBackground(QWidget* widget);

} // namespace vl
