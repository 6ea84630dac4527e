#pragma once

#include <QByteArray>
#include <QString>

namespace vl {

// Pictures of the patch views on a small library of example patches, kept in a temporary folder:
// a group's browser with a vendor, bank and section chosen and a selection, the search results with
// and without results, a folder's content empty and filled, and a card. Saved as PNG files in
// `folder`; false when one could not be written.
bool savePatchPictures(const QString& folder);
// The index lines of those example patches.
QByteArray examplePatchIndex();

} // namespace vl
