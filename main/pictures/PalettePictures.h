#pragma once

#include <QString>

namespace vl {

class Library;
class Rack;

// Pictures of the palette drawer over the program's library: a category, the empty favourites, the
// brands, a folder and a search, and plug-in cards in their states. Saved as PNG files in `folder`;
// false when one could not be written.
bool savePalettePictures(Library& lib, Rack* rack, const QString& folder);

} // namespace vl
