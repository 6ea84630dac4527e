/*
 * Pictures the palette in two passes over the program's own library: first the drawer and a sheet
 * of cards, then the whole column with its menus. Both passes change favourites, folders, search,
 * hidden plug-ins or even the plug-in list to reach a state, so the old values are read first and
 * set back after the shots that need the change. The second pass also redirects the program's
 * folders to a temporary home, where example patches are written before they are loaded. The first
 * pass collects the plug-ins and stops if there are none, which the second relies on.
 */
#include "PalettePictures.h"

#include "PatchPictures.h"
#include "PictureFile.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "library/Library.h"
#include "palette/CardMenu.h"
#include "palette/LibCard.h"
#include "palette/LibraryView.h"
#include "palette/PaletteColumn.h"
#include "palette/PaletteDrawer.h"
#include "palette/PaletteState.h"
#include "palette/TileMenu.h"
#include "patches/PatchIndexer.h"
#include "patches/PatchLib.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

namespace vl {

namespace {

// The category must be open and the drawer settled before it is measured, because its size depends
// on what it shows.
bool saveDrawer(PaletteDrawer& drawer, PaletteState& pal, const std::optional<QString>& key,
                const QString& path) {
    pal.setOpenCat(key);
    drawer.settle();
    const double w = PaletteState::drawerW(key);
    // The drawer is as high as its content up to a limit: with a limit of 500, a box of 320 gives
    // 320 and one of 900 gives 500.
    const double h = std::min(PaletteState::drawerH(), pal.boxH());
    drawer.resize(static_cast<int>(w), static_cast<int>(h));
    // Children added to a shown widget appear on the next turn of the event loop.
    QCoreApplication::processEvents();
    // Settled a second time, now that the children added by the first pass are shown.
    drawer.settle();
    QImage image(drawer.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Color::tbrBg());
    // Leaving out DrawWindowBackground keeps the drawer from painting its own window background
    // over the colour filled in above.
    drawer.render(&image, {}, {}, QWidget::DrawChildren);
    return image.save(path);
}

// `popup` returns at once, where `exec` would wait for a choice. The events then let the menu
// appear before it is grabbed.
bool saveMenu(QMenu& menu, const QString& path) {
    menu.setAttribute(Qt::WA_DontShowOnScreen);
    menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    const bool ok = menu.grab().save(path);
    menu.hide();
    return ok;
}

// The palette column over the program's library and example patches: every presentation, the
// hidden badge, the empty library, a tile menu and a card menu.
bool saveColumnPictures(Library& lib, Rack* rack, const QList<LibPlugin>& all, const QDir& out) {
    // Declared before the folder redirection, so it is destroyed after it: the program's folders
    // are back in place before the temporary home is deleted.
    QTemporaryDir home;
    if (!home.isValid()) return false;
    // The example patches and the pictures' own writes stay in this temporary home.
    ScopedFolders folders(home.path());
    // The path must be asked for after the redirection, or the example index would be written
    // among the user's own files.
    const QString index = PatchIndexer::userTSV();
    ensureFolder(QFileInfo(index).path());
    // The file appears under its name at the commit, so the load below finds either a complete
    // index or none. A failure here leaves before the library is touched.
    QSaveFile file(index);
    if (!file.open(QIODevice::WriteOnly) || file.write(examplePatchIndex()) < 0 || !file.commit())
        return false;
    // An empty patch tree: an index run keeps the example index.
    ensureFolder(PatchIndexer::userRoot());
    PatchLib plib;
    plib.load();

    Defaults& defaults = Defaults::current();
    // Read before the view switches its presentation, and given back to it at the end.
    const QString show = defaults.stringValue(QStringLiteral("paletteShow"), QStringLiteral("all"));
    // Relies on the caller having refused an empty list.
    PluginFolder mix = PluginFolder::make(all.first().name);
    mix.name = QStringLiteral("Mix Bus");
    mix.color = 3;
    const QList<PluginFolder> savedFolders = lib.folders();
    lib.saveFolder(mix);

    PaletteState pal;
    LibraryHooks hooks;
    // The view gets callable hooks that do nothing, so no scan, import or window can start from a
    // picture.
    hooks.scan = [] {};
    hooks.importThumbs = [] {};
    hooks.help = [] {};
    hooks.setup = [] {};
    hooks.recentBounces = [] {};
    LibraryView view(lib, rack, {}, nullptr, hooks, &pal, &plib);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(230, 1500);
    view.show();

    bool ok = true;
    const std::pair<const char*, const char*> shows[] = {
        {"all", "palette-all.png"}, {"patches", "palette-patches.png"}, {"plugins", "palette-plugins.png"}};
    for (const auto& [value, name] : shows) {
        view.setPaletteShow(QString::fromLatin1(value));
        // The patches alone need less room than the presentations with plug-ins, so this picture
        // is shorter.
        view.resize(230, value == QLatin1String("patches") ? 900 : 1500);
        ok = saveRendered(view, out.filePath(QString::fromLatin1(name))) && ok;
    }

    // A hidden plug-in gives its category's row the badge; an open row lights up.
    const QSet<QString> hidden = lib.hidden();
    QString category;
    // Looks for a category with more than one plug-in, so that hiding its first still leaves
    // something to show. If there is none, the category stays empty and nothing more is hidden.
    for (const auto& [name, plugins] : lib.categories())
        if (name != QLatin1String("Favoris") && plugins.size() > 1) {
            category = name;
            // The set is copied and extended, so plug-ins the user had hidden stay hidden and
            // `hidden` still holds the old state.
            QSet<QString> more = hidden;
            more.insert(plugins.first().name);
            lib.setHidden(more);
            break;
        }
    lib.setMessage(
        vl::trCount("✓ %ld %@ plugin(s) hidden.", 2, qint64(2), QStringLiteral("Native Instruments")));
    view.setPaletteShow(QStringLiteral("plugins"));
    pal.setOpenCat(category);
    ok = saveRendered(view, out.filePath(QStringLiteral("palette-hidden-badge.png"))) && ok;
    // The open row, the message and the hidden plug-in are all undone here, before the empty
    // library is pictured.
    pal.setOpenCat(std::nullopt);
    lib.setMessage(QString());
    lib.setHidden(hidden);

    const QList<LibPlugin> plugins = lib.plugins();
    // The list is emptied for a single picture and set back right after it, since the menus below
    // need the plug-ins.
    lib.setPlugins({});
    view.setPaletteShow(QStringLiteral("all"));
    view.resize(230, 700);
    ok = saveRendered(view, out.filePath(QStringLiteral("palette-empty.png"))) && ok;
    lib.setPlugins(plugins);

    QMenu options;
    view.palette()->fillOptions(options);
    ok = saveMenu(options, out.filePath(QStringLiteral("palette-options.png"))) && ok;
    // The menus are filled for drawing and no entry is chosen, so the actions can be empty.
    TileMenuHooks menuHooks{[](const LibPlugin&, QMenu&) {}, [](const LibPlugin&) {}, [](const LibPlugin&) {},
                            [](const LibPlugin&) {}};
    QMenu tile;
    // With the sample folder open, the tile's menu is filled as for a tile inside that folder.
    pal.setOpenCat(QStringLiteral("folder:") + mix.id);
    TileMenu::fill(tile, lib, all.first(), pal.openCat(), menuHooks);
    ok = saveMenu(tile, out.filePath(QStringLiteral("menu-tile.png"))) && ok;
    pal.setOpenCat(std::nullopt);
    QMenu card;
    // Takes the first, last and middle plug-in: with nine, those at 0, 8 and 4. The menu is opened
    // on the first, which belongs to the selection. A very small library repeats a name.
    view.selected = {all.first().name, all.last().name, all[all.size() / 2].name};
    CardMenu::fill(card, lib, view.selected, all.first(), menuHooks);
    ok = saveMenu(card, out.filePath(QStringLiteral("menu-card.png"))) && ok;

    view.setPaletteShow(show);
    // Removes the sample folder saved above, along with any other change to the folders.
    lib.setFolders(savedFolders);
    return ok;
}

} // namespace

bool savePalettePictures(Library& lib, Rack* rack, const QString& folder) {
    const QDir out(folder);
    // A plug-in can be listed in several categories, for instance among the favourites as well, so
    // repeats are dropped. An empty library ends the run before anything is changed.
    QList<LibPlugin> all;
    for (const auto& [name, plugins] : lib.categories())
        for (const LibPlugin& p : plugins)
            if (!all.contains(p)) all.append(p);
    if (all.isEmpty()) return false;

    const QSet<QString> favorites = lib.favorites();
    const std::optional<QString> search = lib.search();
    // The drawer gets a state of its own, so opening categories here does not move the palette in
    // the program's window.
    PaletteState pal;
    PatchLib plib;
    PaletteDrawer drawer(lib, rack, pal, plib);
    drawer.setAttribute(Qt::WA_DontShowOnScreen);
    drawer.show();

    bool ok = true;
    QString category;
    qsizetype most = 0;
    // Picks the fullest category apart from the favourites. The strict comparison keeps the first
    // of equals: sizes 4, 9, 9 give the first 9.
    for (const auto& [name, plugins] : lib.categories())
        if (name != QLatin1String("Favoris") && plugins.size() > most) {
            most = plugins.size();
            category = name;
        }
    ok = saveDrawer(drawer, pal, category, out.filePath(QStringLiteral("drawer-category.png"))) && ok;
    // Emptied to picture the drawer without favourites; the user's own are set back after the
    // search pictures.
    lib.setFavorites({});
    ok = saveDrawer(drawer, pal, QStringLiteral("Favoris"),
                    out.filePath(QStringLiteral("drawer-favorites-empty.png"))) &&
         ok;
    lib.setFavorites({all.first().name});
    ok =
        saveDrawer(drawer, pal, PaletteState::brandsKey, out.filePath(QStringLiteral("drawer-brands.png"))) &&
        ok;

    PluginFolder mix = PluginFolder::make(all.first().name);
    mix.name = QStringLiteral("Mix Bus");
    // The folder holds a second plug-in if the library has at least three.
    if (all.size() > 2) mix.plugins.append(all[2].name);
    const QList<PluginFolder> savedFolders = lib.folders();
    lib.saveFolder(mix);
    ok = saveDrawer(drawer, pal, QStringLiteral("folder:") + mix.id,
                    out.filePath(QStringLiteral("drawer-folder.png"))) &&
         ok;
    // Set back at once, so the sample folder is not there for the search pictures.
    lib.setFolders(savedFolders);

    lib.setSearch(QStringLiteral("pro"));
    // The folder's drawer is closed before the search one is opened by saveDrawer.
    pal.setOpenCat(std::nullopt);
    ok =
        saveDrawer(drawer, pal, PaletteState::searchKey, out.filePath(QStringLiteral("drawer-search.png"))) &&
        ok;
    // This picture counts on no plug-in matching the word.
    lib.setSearch(QStringLiteral("zzzz"));
    ok = saveDrawer(drawer, pal, PaletteState::searchKey,
                    out.filePath(QStringLiteral("drawer-search-none.png"))) &&
         ok;
    // When there was no search before, an empty text is set.
    lib.setSearch(search.value_or(QString()));
    lib.setFavorites(favorites);

    // Cards: plain, favourite and new, selected, hovered, hidden.
    const struct {
        bool fav, isNew, selected, hover, hidden;
    } states[] = {{false, false, false, false, false},
                  {true, true, false, false, false},
                  {false, false, true, false, false},
                  {false, false, false, true, false},
                  {true, true, false, false, true}};
    // Five cards with 14 points around and between them: a card 132 wide gives 5 × 146 + 14 = 744
    // points, or 1488 pixels. The height adds 14 above and 14 below.
    const QSizeF card = LibCardGeometry::size(132);
    QImage sheet(QSize(static_cast<int>(5 * (card.width() + 14) + 14), static_cast<int>(card.height() + 28)) *
                     2,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(2);
    sheet.fill(Color::tbrBg());
    {
        // The painter's block ends before the sheet is saved, so painting is finished by then.
        QPainter p(&sheet);
        double x = 14;
        qsizetype i = 0;
        for (const auto& s : states) {
            // The index wraps round, so a library smaller than five still fills the sheet: three
            // plug-ins give 0, 1, 2, 0, 1.
            LibCardLook look{all[i++ % all.size()], {}};
            look.isFavorite = s.fav;
            look.isNew = s.isNew;
            look.isSelected = s.selected;
            look.hover = s.hover;
            look.isHidden = s.hidden;
            paintLibCard(p, {x, 14}, look);
            x += card.width() + 14;
        }
    }
    ok = sheet.save(out.filePath(QStringLiteral("cards.png"))) && ok;
    // Runs after the favourites, search and folders are back, so the column starts from the user's
    // own library.
    ok = saveColumnPictures(lib, rack, all, out) && ok;
    return ok;
}

} // namespace vl
