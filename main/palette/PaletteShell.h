#pragma once

#include "LibraryView.h"
#include "PaletteDrawer.h"

namespace vl {

class ColumnLayout;
class ColumnPanels;
class Library;
class PaletteState;
class PatchLib;
class Rack;

// What the composition root gives the library column and its drawer.
struct PaletteHooks {
    LibraryHooks library;
    DrawerHooks drawer;
};

// Makes the library column and the palette drawer the contents of their panels, gives the panels
// the palette's state, and places the drawer on every change of the open key, its anchor or its
// wanted height. Before the panels are built; once.
void connectPalette(ColumnPanels& panels, Library& lib, Rack& rack, ColumnLayout& layout, PaletteHooks hooks,
                    PaletteState& pal, PatchLib& plib);

} // namespace vl
