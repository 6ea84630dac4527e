#pragma once

class QWidget;

namespace vl {

// The dark palette of the task windows (background, texts, fields, buttons, placeholders), its
// background filled.
void darkBackground(QWidget* widget);

} // namespace vl
