/*
 * Maps a drawer key to the plug-ins, header, empty text and height shown for it. Nothing is cached
 * here: each call reads the library or patch library again and branches on the form of the key,
 * which is a fixed key, a prefix followed by an id, or otherwise a category name. The branches of
 * plugins(), header(), emptyText() and boxHeight() have to agree, so a new kind of key needs a
 * look at all four. statusLine() and brands() stand apart and take no key.
 */
#include "DrawerModel.h"

#include "PaletteState.h"
#include "library/CategoryTable.h"
#include "library/Library.h"
#include "patches/PatchLib.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace vl::DrawerModel {

namespace {

const QString folderPrefix = QStringLiteral("folder:");

// Every plug-in of the categories once, at its first place.
QList<LibPlugin> distinct(Library& lib) {
    // The set answers "already taken?" while the list keeps the order: categories holding x, y and
    // then y, z give x, y, z.
    QList<LibPlugin> result;
    QSet<QString> seen;
    for (const auto& [name, plugins] : lib.categories())
        for (const LibPlugin& plugin : plugins)
            if (!seen.contains(plugin.name)) {
                seen.insert(plugin.name);
                result.append(plugin);
            }
    return result;
}

} // namespace

// A key that matches no category gives an empty list.
QList<LibPlugin> plugins(Library& lib, const QString& key) {
    if (key == PaletteState::searchKey) return distinct(lib);
    if (key.startsWith(folderPrefix)) return lib.folderPlugins(key.mid(folderPrefix.size()));
    for (const auto& [name, plugins] : lib.categories())
        if (name == key) return plugins;
    return {};
}

Header header(Library& lib, const QString& key, int count) {
    if (key == PaletteState::searchKey)
        return {QStringLiteral("magnifyingglass"), Color::tbrMuted(), vl::tr("“%@”", lib.search()), count};
    // A folder key whose id is not among the folders leaves the loop and gets the category styling
    // below.
    if (key.startsWith(folderPrefix))
        for (const PluginFolder& folder : lib.folders())
            if (folderPrefix + folder.id == key)
                return {folder.icon, FolderStyle::color(folder.color), folder.name, count};
    return {CategoryStyle::icon(key), CategoryStyle::color(key), paletteName(key), count};
}

QString emptyText(const QString& key) {
    if (key.startsWith(folderPrefix)) return tr("Empty folder: right-click a plugin ▸ Add to Folder.");
    if (key == CategoryTable::favName())
        return tr("No favorites yet: right-click a plugin ▸ Add to Favorites.");
    if (key == PaletteState::searchKey) return tr("Nothing found.");
    return tr("No plugins.");
}

std::optional<StatusLine> statusLine(const QString& patchMessage, const QString& patchBusy,
                                     const QString& trackName) {
    // The patch message wins over the track hint. A leading tick makes it green even while
    // patchBusy is set; otherwise busy means amber and idle means muted.
    if (!patchMessage.isEmpty()) {
        const QColor color = patchMessage.startsWith(QStringLiteral("✓")) ? Color::tbrGreen()
                             : patchBusy.isEmpty()                        ? Color::tbrMuted()
                                                                          : Color::tbrAmber();
        return StatusLine{patchMessage, color};
    }
    if (!trackName.isEmpty())
        return StatusLine{tr("Click: insert on “%@” · drag onto a track", trackName), Color::tbrMuted()};
    return std::nullopt;
}

double boxHeight(const QString& key, double max, int columns, const PatchLib& plib,
                 const std::function<qsizetype()>& pluginCount) {
    if (key.startsWith(QLatin1String("patch:")) || key == PaletteState::brandsKey) return max;
    if (key.startsWith(QLatin1String("pfolder:"))) {
        // 8 is the length of "pfolder:". Ten patches need 10 × 32 + 90 = 410; three need 186 and
        // are raised to 200. The outer min lets `max` win even when it is below 200.
        const auto n = plib.folderPatches(key.mid(8)).size();
        return std::min(std::max(n * 32.0 + 90, 200.0), max);
    }
    if (key == PaletteState::patchSearchKey) {
        const auto n = plib.search(plib.query(), 300).size();
        return std::min(std::max(n * 32.0 + 80, 200.0), max);
    }
    // Counting at least one plug-in leaves a row for the empty text, and at least one column
    // avoids a division by zero. Seven plug-ins in 3 columns take 3 rows: 183 × 3 + 55 = 604.
    const qsizetype n = std::max<qsizetype>(pluginCount(), 1);
    const double rows = std::ceil(double(n) / std::max(columns, 1));
    return std::min(std::max((cardH + 30) * rows + 55, 220.0), max);
}

Brands brands(Library& lib, const std::optional<QString>& chosen) {
    Brands result;
    result.brands = lib.brands();
    result.selected = chosen;
    // Only a missing choice falls back to the first brand; a given one is kept without checking it
    // against the list. With no choice and no brands, the result goes back without plug-ins.
    if (!result.selected && !result.brands.isEmpty()) result.selected = result.brands.first().first;
    if (!result.selected) return result;
    for (const LibPlugin& plugin : distinct(lib))
        if (lib.brand(plugin) == *result.selected) result.plugins.append(plugin);
    return result;
}

int brandColumns(int columns) {
    return std::max(columns - 1, 2);
}

} // namespace vl::DrawerModel
