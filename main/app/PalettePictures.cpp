/*
 * Renders the plug-in drawer in several states, then a sheet of sample cards, and saves them as
 * PNG files. savePalettePictures works on the caller's Library: it changes the favourites, folders
 * and search to stage each state, and puts the values it noted back afterwards. saveDrawer does
 * the same work for each drawer picture, using a palette state local to this run. A failed save
 * makes the result false but the remaining pictures are still attempted.
 */
#include "PalettePictures.h"

#include "library/Library.h"
#include "logic/Theme.h"
#include "palette/LibCard.h"
#include "palette/PaletteDrawer.h"
#include "palette/PaletteState.h"
#include "patches/PatchLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

namespace vl {

namespace {

// Opens the drawer on key, lets it settle, sizes it and renders it. The second settle comes after
// the event loop has run, so that it covers children that have only just appeared.
bool saveDrawer(PaletteDrawer& drawer, PaletteState& pal, const std::optional<QString>& key,
                const QString& path) {
    pal.setOpenCat(key);
    drawer.settle();
    const double w = PaletteState::drawerW(key);
    // The drawer's own height is capped by the height of the palette's box.
    const double h = std::min(PaletteState::drawerH(), pal.boxH());
    drawer.resize(static_cast<int>(w), static_cast<int>(h));
    // Children added to a shown widget appear on the next turn of the event loop.
    QCoreApplication::processEvents();
    drawer.settle();
    // Twice the pixels with a pixel ratio of 2 keeps the layout in logical units: a 300 by 400
    // drawer gives a 600 by 800 image.
    QImage image(drawer.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Color::tbrBg());
    // DrawChildren alone leaves out the window background, so the fill above is what shows behind
    // the children.
    drawer.render(&image, {}, {}, QWidget::DrawChildren);
    return image.save(path);
}

} // namespace

bool savePalettePictures(Library& lib, Rack* rack, const QString& folder) {
    const QDir out(folder);
    // A plug-in can stand in several categories; it is kept once, at its first appearance.
    QList<LibPlugin> all;
    for (const auto& [name, plugins] : lib.categories())
        for (const LibPlugin& p : plugins)
            if (!all.contains(p)) all.append(p);
    // Leaving here, before the library is changed, also protects all.first() and the modulo by
    // all.size() further down.
    if (all.isEmpty()) return false;

    const QSet<QString> favorites = lib.favorites();
    const std::optional<QString> search = lib.search();
    PaletteState pal;
    PatchLib plib;
    PaletteDrawer drawer(lib, rack, pal, plib);
    // The drawer counts as shown, so it is laid out like a visible one, but nothing appears on the
    // screen.
    drawer.setAttribute(Qt::WA_DontShowOnScreen);
    drawer.show();

    bool ok = true;
    QString category;
    qsizetype most = 0;
    // Picks the fullest category other than Favoris. The comparison is strict, so the first of two
    // equal ones wins: sizes 4, 9, 9 give the second.
    for (const auto& [name, plugins] : lib.categories())
        if (name != QLatin1String("Favoris") && plugins.size() > most) {
            most = plugins.size();
            category = name;
        }
    ok = saveDrawer(drawer, pal, category, out.filePath(QStringLiteral("drawer-category.png"))) && ok;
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
    // The folder holds the first and third plug-ins, or just the first when there are fewer than
    // three.
    if (all.size() > 2) mix.plugins.append(all[2].name);
    // Noted before saveFolder adds the sample folder, so that setFolders can take it out again.
    const QList<PluginFolder> savedFolders = lib.folders();
    lib.saveFolder(mix);
    ok = saveDrawer(drawer, pal, QStringLiteral("folder:") + mix.id,
                    out.filePath(QStringLiteral("drawer-folder.png"))) &&
         ok;
    lib.setFolders(savedFolders);

    lib.setSearch(QStringLiteral("pro"));
    pal.setOpenCat(std::nullopt);
    ok =
        saveDrawer(drawer, pal, PaletteState::searchKey, out.filePath(QStringLiteral("drawer-search.png"))) &&
        ok;
    lib.setSearch(QStringLiteral("zzzz"));
    ok = saveDrawer(drawer, pal, PaletteState::searchKey,
                    out.filePath(QStringLiteral("drawer-search-none.png"))) &&
         ok;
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
    const QSizeF card = LibCardGeometry::size(132);
    // Each of the five cards takes its width plus a gap of 14, with one more 14 at the left edge:
    // cards 100 wide need 5 * 114 + 14 = 584 units, so 1168 pixels.
    QImage sheet(QSize(static_cast<int>(5 * (card.width() + 14) + 14), static_cast<int>(card.height() + 28)) *
                     2,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(2);
    sheet.fill(Color::tbrBg());
    {
        // The painter lives in its own block so that it has finished with the sheet before the
        // sheet is saved.
        QPainter p(&sheet);
        double x = 14;
        qsizetype i = 0;
        for (const auto& s : states) {
            // The index wraps round when there are fewer than five plug-ins: three give 0, 1, 2,
            // 0, 1.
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
    return ok;
}

} // namespace vl
