#pragma once

#include <QString>

namespace vl {

class Library;
class Rack;

// Pictures of the classic library view over the program's library: empty and full with its
// banners, the brand list open on a brand, a narrowed and a folded section, the category order and
// the hidden plug-ins with a category. Saved as PNG files in `folder`; false when one could not be
// written. The library's state is put back afterwards.
bool saveClassicPictures(Library& lib, Rack* rack, const QString& folder);

} // namespace vl
