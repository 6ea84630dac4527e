#pragma once

#include "library/LibPlugin.h"

class QMenu;

namespace vl {

class Library;
class PaletteState;

// The "Add to Folder" submenu of one plug-in, built from the plug-in folders each time it is shown:
// a folder per row (checked when it holds the plug-in, its case and accents aside), a divider, and
// "New Folder…", which opens the editor on a new folder holding the plug-in. Main thread.
namespace FolderMenu {

// Adds the submenu to `menu`; the rows are rebuilt whenever it is about to show.
QMenu* add(QMenu& menu, Library& lib, PaletteState& palette, const LibPlugin& plugin);
// Fills `menu` with the rows as they are now.
void fill(QMenu& menu, Library& lib, PaletteState& palette, const LibPlugin& plugin);

} // namespace FolderMenu
} // namespace vl
