#pragma once

#include <QString>

namespace vl {

class ColumnLayout;

// Pictures of the columns' own pieces: the compact layout's tab open and closed, the "Move" grip
// unlocked, hovered and locked over a column, and stealth mode's edge lines (plain and on a shared
// edge). False when one could not be written.
bool saveColumnPictures(ColumnLayout& layout, const QString& folder);

} // namespace vl
