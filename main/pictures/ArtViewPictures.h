#pragma once

#include <QString>

namespace vl {

// Pictures of the articulation views on an example set and delay table kept in a temporary home:
// each face of the Delays panel, the grid with three families (one closed, a current cell, a
// message), the articulation window narrow and wide, and the status light in its four statuses
// with each popover (the unknown one with the instrument list open). Saved as PNG files in
// `folder`; false when one could not be written.
bool saveArtViewPictures(const QString& folder);

} // namespace vl
