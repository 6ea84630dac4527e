/*
 * Turns the library, the patch library, the stored folders and the palette state into plain values
 * for the column: rows, texts, colours, a width and the page to show. The functions keep no state
 * between calls, so a row is only as fresh as the call that made it. Row keys are more than
 * labels: PaletteDrawer::rebuild picks its content from keys with the same "patch:" and "pfolder:"
 * prefixes, so a prefix changed here must change there too.
 */
#include "PaletteColumnModel.h"

#include "PaletteState.h"
#include "library/CategoryTable.h"
#include "library/FolderStore.h"
#include "library/Library.h"
#include "patches/PatchLib.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

namespace vl::PaletteColumnModel {

QString show(const QString& stored) {
    if (stored == QLatin1String("patches") || stored == QLatin1String("plugins")) return stored;
    return QStringLiteral("all");
}

// Tests for the opposite value, so "all" passes both this check and showsPlugins. The value goes
// through show first: an empty or unknown one shows both sections, while "patches" gives true here
// and false there.
bool showsPatches(const QString& value) {
    return show(value) != QLatin1String("plugins");
}

bool showsPlugins(const QString& value) {
    return show(value) != QLatin1String("patches");
}

// Uses the same test as page, so the classic page gets the wide column; change the two together.
double targetWidth(bool classic, Mode mode) {
    return classic || mode != Mode::list ? 320 : 230;
}

// The order decides: folder editing wins over any mode. Mode::order and Mode::hidden lead to the
// classic page even when `classic` is false.
Page page(bool editingFolder, bool classic, Mode mode) {
    if (editingFolder) return Page::folderEditor;
    if (classic || mode != Mode::list) return Page::classic;
    return Page::palette;
}

// A unit other than "patch" or "brand" is counted as plug-ins. The count is widened to long long
// to match %lld in the texts.
QString countLine(int count, const QString& unit) {
    const auto n = static_cast<long long>(count);
    if (unit == QLatin1String("patch")) return trCount("%lld patch(es)", n, n);
    if (unit == QLatin1String("brand")) return trCount("%lld brand(s)", n, n);
    return trCount("%lld plugin(s)", n, n);
}

QString rowTooltip(const QString& label, const QString& unit) {
    return unit == QLatin1String("patch")
               ? tr("%@ — hover to browse, click a patch to create a new track with it", label)
               : tr("%@ — hover to browse, click a plugin to insert it", label);
}

QList<Row> patchRows(const PatchLib& plib, const PaletteState& pal) {
    QList<Row> rows;
    for (const PatchFamily& group : pal.orderedPatchGroups()) {
        // An empty group gets no row, unlike an empty folder in folderRows, which stays with the
        // count 0.
        const int n = static_cast<int>(plib.list(group.key).size());
        if (n == 0) continue;
        rows.append({QStringLiteral("patch:") + group.key, group.label, group.icon, group.color, n,
                     QStringLiteral("patch"), 0, group.key});
    }
    return rows;
}

QList<Row> pluginRows(Library& lib) {
    QList<Row> rows;
    rows.append({PaletteState::brandsKey,
                 tr("Brands"),
                 QStringLiteral("tag"),
                 QColor::fromRgbF(0.85f, 0.75f, 0.55f),
                 static_cast<int>(lib.brands().size()),
                 QStringLiteral("brand"),
                 0,
                 {}});
    const QString fav = CategoryTable::favName();
    for (const auto& [name, plugins] : lib.categories()) {
        // The favourites category gets 0 without asking for its hidden plug-ins.
        const int hidden = name == fav ? 0 : static_cast<int>(lib.hiddenPlugins(name).size());
        rows.append({name,
                     paletteName(name),
                     CategoryStyle::icon(name),
                     CategoryStyle::color(name),
                     static_cast<int>(plugins.size()),
                     QStringLiteral("plugin"),
                     hidden,
                     {}});
    }
    return rows;
}

// Any store other than FolderStore::patches is read as plug-in folders, which decides the count,
// the key prefix and the unit together.
QList<Row> folderRows(const QString& store, Library& lib, const PatchLib& plib) {
    const bool patches = store == FolderStore::patches;
    QList<Row> rows;
    for (const PluginFolder& folder : FolderStore::load(store)) {
        const int count = static_cast<int>(patches ? plib.folderPatches(folder.id).size()
                                                   : lib.folderPlugins(folder.id).size());
        rows.append({(patches ? QStringLiteral("pfolder:") : QStringLiteral("folder:")) + folder.id,
                     folder.name,
                     folder.icon,
                     FolderStyle::color(folder.color),
                     count,
                     patches ? QStringLiteral("patch") : QStringLiteral("plugin"),
                     0,
                     {}});
    }
    return rows;
}

QColor messageColor(const QString& message) {
    return message.startsWith(QStringLiteral("✓")) ? Color::tbrGreen() : Color::tbrAmber();
}

QList<SizeItem> drawerSizeItems(const QString& stored) {
    // The table holds the untranslated labels and tr runs on each call. A stored value that isn't
    // in the table leaves every title without a tick.
    static const std::pair<const char*, const char*> table[] = {{"auto", "Automatic (fits the screen)"},
                                                                {"small", "Small"},
                                                                {"medium", "Medium"},
                                                                {"large", "Large"}};
    QList<SizeItem> items;
    for (const auto& [value, label] : table) {
        const QString v = QString::fromLatin1(value);
        items.append({v, (v == stored ? QStringLiteral("✓ ") : QString()) + tr(label)});
    }
    return items;
}

QString inactiveTitle(bool showMissing, int missing) {
    return showMissing ? tr("Hide Inactive Plugins (%lld)", static_cast<long long>(missing))
                       : tr("Show Inactive Plugins (%lld)", static_cast<long long>(missing));
}

QString footer(const QString& version) {
    return QStringLiteral("VelmorTarnly ") + (version.isEmpty() ? QStringLiteral("?") : version);
}

} // namespace vl::PaletteColumnModel
