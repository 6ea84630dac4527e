/*
 * Builds a throwaway patch library in a temporary home and grabs the patch views over it into PNG
 * files. The order matters: folders and defaults are redirected first, then the index and the
 * folder store are written, and only then is the PatchLib loaded. The views share one PatchLib,
 * and a single PatchPaletteState carries the selection, so a query or choice made for one picture
 * lasts until it is changed. Pictures go through save(), which dresses the widget, grabs it and
 * reports the path; one failed picture does not stop those after it.
 */
#include "PatchPictures.h"

#include "app/SimulationControl.h"
#include "library/FolderStore.h"
#include "patches/PatchBrowser.h"
#include "patches/PatchCard.h"
#include "patches/PatchFolderContent.h"
#include "patches/PatchIndexer.h"
#include "patches/PatchLib.h"
#include "patches/PatchPaletteState.h"
#include "patches/PatchSearchResults.h"

#include "core/AtomicWrite.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "texts/UiLanguage.h"
#include "widgets/Theme.h"

#include <QDir>
#include <QTemporaryDir>

namespace vl {

// The example library, as the indexer writes it.
QByteArray examplePatchIndex() {
    struct Row {
        const char* path; // below the user root
        const char* family;
        int rank;
    };
    // savePatchPictures leans on these rows: it browses Orchestral Tools, Berlin Strings, Legato,
    // picks two patches there by name, and searches for "oboe", a word no row contains.
    const Row rows[] = {
        {"Orchestral Tools/Berlin Strings/Legato/Violins 1 Legato.patch", "violon", 17},
        {"Orchestral Tools/Berlin Strings/Legato/Violins 2 Legato.patch", "violon", 17},
        {"Orchestral Tools/Berlin Strings/Legato/Violas Legato.patch", "alto", 18},
        {"Orchestral Tools/Berlin Strings/Legato/Celli Legato.patch", "violoncelle", 19},
        {"Orchestral Tools/Berlin Strings/Shorts/Violins 1 Spiccato.patch", "violon", 17},
        {"Orchestral Tools/Berlin Strings/Shorts/Celli Pizzicato.patch", "violoncelle", 19},
        {"Orchestral Tools/Berlin Strings/Basses Sustain.patch", "contrebasse", 20},
        {"Orchestral Tools/Junkie XL Strings/Ensemble Long.patch", "cordes", 21},
        {"Spitfire Audio/Chamber Strings/Violins Long.patch", "violon", 17},
        {"Spitfire Audio/Chamber Strings/Cellos Long.patch", "violoncelle", 19},
        {"Spitfire Audio/Symphonic Strings/Violas Tremolo.patch", "alto", 18},
        {"Cinematic Studio/CSS/Basses Legato.patch", "contrebasse", 20},
    };
    QByteArrayList lines;
    const QString root = PatchIndexer::userRoot();
    for (const Row& row : rows) {
        const QStringList parts = QString::fromUtf8(row.path).split(QLatin1Char('/'));
        // Seven tab-separated fields. The first row gives the tag, the full path under the root,
        // "Orchestral Tools", "Berlin Strings", "Violins 1 Legato", "violon" and 17. chopped(6)
        // drops ".patch", so a row's path must end with it, and it needs at least two parts for
        // parts[1] to exist. Folders below the second level survive only in the full path.
        lines << QStringList{QStringLiteral("@@P"),
                             root + QLatin1Char('/') + QString::fromUtf8(row.path),
                             parts[0],
                             parts[1],
                             parts.last().chopped(6),
                             QString::fromUtf8(row.family),
                             QString::number(row.rank)}
                     .join(QLatin1Char('\t'))
                     .toUtf8();
    }
    return lines.join('\n');
}

namespace {

// The parent folder is made first because the temporary home starts out empty.
bool writeIntoFolder(const QString& path, const QByteArray& bytes) {
    ensureFolder(QFileInfo(path).path());
    return writeAtomically(path, bytes);
}

// The widget is not shown: ensurePolished() applies the style a first show would, and grab()
// renders it offscreen. Without the automatic fill the Window colour set here would not be painted
// behind a plain widget.
bool save(QWidget& widget, const QSize& size, const QString& path) {
    widget.setAutoFillBackground(true);
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Window, Color::tbrPanel());
    widget.setPalette(pal);
    widget.setContentsMargins(14, 14, 14, 14);
    widget.resize(size);
    widget.ensurePolished();
    const bool ok = widget.grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

} // namespace

bool savePatchPictures(const QString& folder) {
    const QDir out(folder);
    // Locals are destroyed in reverse order, so this folder outlives the scoped folders and
    // defaults that point into it and is removed from disk after them.
    QTemporaryDir home;
    if (!home.isValid()) return false;
    // Everything the views read and write comes from this temporary home, never the user's.
    ScopedFolders folders(home.path());
    // Read before the defaults are redirected, because the temporary file does not hold the run's
    // choice yet.
    const UiLanguage language = UiLanguage::chosen();
    ScopedDefaults defaults(QDir(home.path()).filePath(QStringLiteral("defaults.ini")));
    // The run's language carries over into the temporary defaults.
    if (language.isSet()) UiLanguage::choose(language.stored());
    if (!writeIntoFolder(PatchIndexer::userTSV(), examplePatchIndex())) return false;
    // An empty patch tree: an index run keeps the example index.
    ensureFolder(PatchIndexer::userRoot());

    // Left non-const, unlike the next folder: its patches are filled in once the library is loaded
    // and their paths are known.
    PluginFolder favourites{.id = QStringLiteral("fav"),
                            .name = QStringLiteral("Favourites"),
                            .icon = QStringLiteral("folder.fill"),
                            .color = 7,
                            .plugins = {}};
    const PluginFolder sketches{.id = QStringLiteral("empty"),
                                .name = QStringLiteral("Sketches"),
                                .icon = QStringLiteral("folder.fill"),
                                .color = 7,
                                .plugins = {}};
    FolderStore::save(FolderStore::patches, {favourites, sketches});
    PatchLib lib;
    lib.load();
    if (lib.patches().size() < 4) return false;

    bool ok = true;
    PatchPaletteState pal;
    {
        pal.setVendor(QStringLiteral("Orchestral Tools"));
        pal.setBank(QStringLiteral("Berlin Strings"));
        pal.setSection(QStringLiteral("g:Legato"));
        PatchBrowser browser(QStringLiteral("cordes"), lib, pal);
        // The selection is made of paths, so the two patches are looked up by name in the group's
        // list. A name missing from it adds nothing.
        QStringList picked;
        for (const TarnlyPatch& p : lib.list(QStringLiteral("cordes")))
            if (p.name == QLatin1String("Violins 1 Legato") || p.name == QLatin1String("Violas Legato"))
                picked.append(p.path);
        pal.setPicked(picked);
        // save() stands before `&& ok` so that it runs even after a failure; the other way round,
        // one failed picture would skip the rest.
        ok = save(browser, {1180, 420}, out.filePath(QStringLiteral("patch-browser.png"))) && ok;
        // The search results below use the same state, so the selection is dropped here.
        pal.setPicked({});
    }
    {
        lib.setQuery(QStringLiteral("violins legato"));
        PatchSearchResults results(lib, pal);
        ok = save(results, {900, 260}, out.filePath(QStringLiteral("patch-search.png"))) && ok;
        lib.setQuery(QStringLiteral("oboe"));
        // The query is held by the library, and this view was built for the previous one, so it is
        // refreshed before its second picture.
        results.refresh();
        ok = save(results, {900, 160}, out.filePath(QStringLiteral("patch-search-none.png"))) && ok;
    }
    {
        PatchFolderContent empty(QStringLiteral("empty"), lib);
        ok = save(empty, {900, 160}, out.filePath(QStringLiteral("patch-folder-empty.png"))) && ok;
        favourites.plugins = {lib.patches()[3].path, lib.patches()[0].path, lib.patches()[8].path};
        // Stored before the view is built, since the view is given only the folder's id.
        FolderStore::upsert(FolderStore::patches, favourites);
        PatchFolderContent filled(QStringLiteral("fav"), lib);
        ok = save(filled, {900, 220}, out.filePath(QStringLiteral("patch-folder.png"))) && ok;
    }
    {
        const TarnlyPatch patch = lib.patches().first();
        // The group may be null, in which case the card takes the muted colour.
        const PatchFamily* family = PatchLib::group(PatchLib::groupKey(patch.family));
        QWidget frame;
        // The frame is the card's Qt parent and deletes it. It has no layout, so the card is
        // placed by hand; the 28 added to the frame's width and height is twice this 14-pixel
        // offset.
        auto* card = new PatchCard(patch, family ? family->color : Color::tbrMuted(), lib, &frame);
        card->move(14, 14);
        ok = save(frame, {PatchPaletteState::cardW + 28, 64 + 28},
                  out.filePath(QStringLiteral("patch-card.png"))) &&
             ok;
    }
    return ok;
}

} // namespace vl
