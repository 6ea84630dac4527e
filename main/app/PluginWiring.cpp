/*
 * Connects plug-in insertion to the rack, the main loop and the palette by filling structures of
 * callbacks. makeInsertion comes first, since paletteHooks captures the Insertion it is given.
 * From then on a click in the library column or its drawer runs a callback, which starts a task on
 * the insertion's own scope, reads a picture from the rack or opens a window or menu. The
 * callbacks hold references, so the rack, library, shell and insertion must outlive them.
 */
#include "Wiring.h"

#include "Program.h"
#include "bounces/BouncesFenetre.h"
#include "folders/FolderEditor.h"
#include "folders/FolderMenu.h"
#include "insertion/GlisserPiste.h"
#include "insertion/Insertion.h"
#include "insertion/SlotMenu.h"
#include "insertion/ThumbBatchBanner.h"
#include "insertion/ThumbFiles.h"
#include "library/ThumbCache.h"
#include "palette/ClassicView.h"
#include "palette/PaletteState.h"
#include "rack/Rack.h"
#include "shell/AppDelegate.h"

#include "desktop/FloatingPanel.h"

namespace vl {

std::unique_ptr<Insertion> makeInsertion(Program& program) {
    Rack& rack = program.rack();
    auto insertion = std::make_unique<Insertion>(program.library(), rack);
    RackPictures pictures;
    pictures.captureNewWindow = [&rack](ax::Element app, ax::Pid pid, QList<ax::Element> before,
                                        QString plugin, bool close, double settle) {
        return rack.captureNewWindow(std::move(app), pid, std::move(before), std::move(plugin), close,
                                     settle);
    };
    pictures.recapture = [&rack](QString plugin) { return rack.recapture(std::move(plugin)); };
    pictures.hasThumb = [&rack](const QString& key) { return rack.thumbs().contains(key); };
    pictures.vlog = [](const QString& line, bool reset) { Rack::vlog(line, reset); };
    insertion->setPictures(std::move(pictures));
    // The synthetic click that opens a slot's menu goes through the program's panels.
    SlotMenu::setLetClicksThrough(&FloatingPanel::letClicksThrough);
    // The loop keeps a bare pointer. Returning the unique_ptr moves ownership but not the object,
    // so the pointer stays valid until the owner destroys the insertion.
    program.delegate().mainLoop().setPrefetch([target = insertion.get()] { target->prefetch(false); });
    return insertion;
}

PaletteHooks paletteHooks(Program& program, Insertion& insertion) {
    AppDelegate& delegate = program.delegate();
    Library& lib = program.library();
    Rack& rack = program.rack();
    // insert returns a task and the click does not wait for it: the insertion's scope runs it.
    // refreshThumb below makes the same call with true as the second argument.
    auto insert = [&insertion](const LibPlugin& plugin) {
        insertion.tasks().spawn(insertion.insert(plugin, false));
    };
    // The thumbnail is looked up on each call, so a picture changed in the rack is found the next
    // time one is asked for. The drawer uses this tile form, while the library column has its own
    // callback for the small form.
    auto picture = [&rack](const LibPlugin& plugin) {
        const QString key = Rack::key(plugin.name);
        return ThumbCache::tile(rack.thumbs().value(key), key);
    };
    auto drag = [&insertion](const LibPlugin& plugin) { GlisserPiste::suivre(plugin, insertion); };
    // The column and the drawer each receive a copy of this structure, so its callbacks must be
    // set before the two assignments below; a later change would reach neither.
    TileMenuHooks menu;
    menu.folderMenu = [&lib](const LibPlugin& plugin, QMenu& into) {
        // The current palette state is fetched when the menu is filled, not when the hooks are
        // made.
        FolderMenu::add(into, lib, PaletteState::current(), plugin);
    };
    menu.refreshThumb = [&insertion](const LibPlugin& plugin) {
        insertion.tasks().spawn(insertion.insert(plugin, true));
    };
    menu.removeThumb = [&rack](const LibPlugin& plugin) { rack.removeThumb(plugin.name); };
    menu.chooseThumb = [&lib, &rack](const LibPlugin& plugin) { ThumbFiles::chooseThumb(lib, plugin, rack); };

    PaletteHooks hooks;
    hooks.library.scan = [&insertion] { insertion.tasks().spawn(insertion.scan()); };
    hooks.library.prefetch = [&insertion] { insertion.prefetch(false); };
    hooks.library.importThumbs = [&lib, &rack] { ThumbFiles::importThumbs(lib, rack); };
    hooks.library.help = [&delegate] { delegate.perform(QStringLiteral("montrerAide")); };
    hooks.library.setup = [&delegate] { delegate.perform(QStringLiteral("montrerAssistant")); };
    hooks.library.recentBounces = [] { BouncesFenetre::montrer(); };
    // The banner, the folder editor and the classic view are created without being given a parent
    // here, so whoever calls these hooks has to take charge of the widget.
    hooks.library.banner = [&insertion]() -> QWidget* { return new ThumbBatchBanner(insertion); };
    hooks.library.folderEditor = [&lib](const PluginFolder& folder, const QString& store,
                                        std::function<void()> done) -> QWidget* {
        return new FolderEditor(lib, folder, store, std::move(done));
    };
    hooks.library.insert = insert;
    hooks.library.picture = [&rack](const LibPlugin& plugin) {
        return ThumbCache::small(rack.thumbs().value(Rack::key(plugin.name)));
    };
    hooks.library.cardMenu = menu;
    hooks.library.drag = drag;
    hooks.library.classicView = [](LibraryView& view) -> QWidget* { return new ClassicView(view); };
    // The QMenu parameter hides the outer menu, which is the set of tile hooks.
    hooks.library.classicOptions = [](LibraryView& view, QMenu& menu) {
        ClassicView::fillPaletteOptions(view, menu);
    };
    hooks.drawer.insert = insert;
    hooks.drawer.picture = picture;
    hooks.drawer.tileMenu = menu;
    hooks.drawer.drag = drag;
    return hooks;
}

} // namespace vl
