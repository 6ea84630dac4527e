#pragma once

#include <QString>

namespace vl {

class Library;
class Rack;

// Pictures of the picture-batch banner (the offer wide and narrow, the progress) and of the
// plug-in folders' views (the "Add to Folder" menu, the editor on a new and on a stored folder) and
// of the panels asking for a plug-in's image and for a folder of images.
// Saved as PNG files in `folder`; the library's folders and the batch are put back afterwards.
// False when one could not be written.
bool saveInsertionPictures(Library& lib, Rack& rack, const QString& folder);

} // namespace vl
