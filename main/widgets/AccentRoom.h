#pragma once

class QFont;
class QLabel;

namespace vl {

// The room, in whole pixels, that an accented capital (É, Ô) needs above a line of `font` centred in
// a label of the font's own height: zero where the font's ascent already holds the accent.
int accentOverflow(const QFont& font);

// Gives `label` that room above its text (added to its top contents margin), so that its top edge
// does not slice the accent off a capital. Called once its font is set.
void roomForAccents(QLabel* label);

} // namespace vl
