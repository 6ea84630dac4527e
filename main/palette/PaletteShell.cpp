/*
 * Joins the library column, the drawer and the palette state to the column panels, which reach
 * them only through the callbacks set here. The panels pull values such as the open key when they
 * need them, while three signals of the state push a new placement of the drawer.
 */
#include "PaletteShell.h"

#include "PaletteState.h"
#include "panels/ColumnPanels.h"
#include "patches/PatchLib.h"

namespace vl {

void connectPalette(ColumnPanels& panels, Library& lib, Rack& rack, ColumnLayout& layout, PaletteHooks hooks,
                    PaletteState& pal, PatchLib& plib) {
    ColumnPanels::Content content = panels.content();
    // The references are kept in the callback, so these objects must outlive its use; the hooks
    // are copied.
    content.libraryView = [&lib, &rack, &layout, &pal, &plib,
                           hooks = hooks.library](std::function<void()> onClose) {
        return new LibraryView(lib, &rack, std::move(onClose), &layout, hooks, &pal, &plib);
    };
    content.drawerView = [&lib, &rack, &pal, &plib, hooks = hooks.drawer] {
        return new PaletteDrawer(lib, &rack, pal, plib, hooks);
    };
    panels.setContent(std::move(content));

    ColumnPanels::Palette palette;
    palette.compact = [] { return PaletteState::compact(); };
    palette.openCat = [&pal] { return pal.openCat(); };
    palette.closeCategory = [&pal] { pal.setOpenCat(std::nullopt); };
    palette.boxH = [&pal] { return pal.boxH(); };
    palette.drawerW = [](const std::optional<QString>& key) { return PaletteState::drawerW(key); };
    palette.drawerH = [] { return PaletteState::drawerH(); };
    palette.patchQuery = [&plib] { return plib.query(); };
    panels.setPalette(std::move(palette));

    const auto place = [&panels, &pal] { panels.placeDrawer(pal.openCat(), pal.anchorY()); };
    // With the panels as context object, the connections end when either side is destroyed.
    QObject::connect(&pal, &PaletteState::openCatChanged, &panels, place);
    QObject::connect(&pal, &PaletteState::anchorYChanged, &panels, place);
    QObject::connect(&pal, &PaletteState::boxHChanged, &panels, place);
}

} // namespace vl
