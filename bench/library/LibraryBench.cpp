// The library against a machine with 5,000 component bundles and 5,000 plug-ins. Targets:
// - a repeated disk indexing that finds nothing new: within 4× BM_ReadInfoPlists (reading the same
//   Info.plist files and nothing else);
// - an unchanged installed-state refresh: at most 1/100 of BM_RefreshComputing;
// - the two-word search: within 2× BM_ContainsScan (a case-insensitive contains over the same texts).
#include "audio/ComponentRegistry.h"
#include "core/Defaults.h"
#include "core/FileTimes.h"
#include "core/Folders.h"
#include "core/Plist.h"
#include "library/AudioBundles.h"
#include "library/DiskIndex.h"
#include "library/Library.h"
#include "sim/ComponentBundles.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

// The skip messages spell 5,000 out as text, so a new count has to be changed there too.
constexpr int kCount = 5000;

// A home with `kCount` component bundles, its own user defaults and a library made on it.
class Machine {
public:
    // The members are built in declaration order: the temporary folder first, since the scoped
    // folders and defaults take their paths from it, then the registry, whose address the
    // library's options keep. Moving m_library above them would break this.
    Machine() : m_folders(m_dir.path()), m_defaults(QDir(m_dir.path()).filePath("defaults.ini")) {
        QList<sim::ComponentBundle> bundles;
        for (int i = 0; i < kCount; ++i) {
            const QString maker = QStringLiteral("Maker %1").arg(i % 40);
            // Bundle 3, for example, holds "Maker 3: Plug 3 Échos" in a binary plist, and bundle 4
            // "Maker 4: Plug 4 Saturator" in an XML one, so both formats weigh on the reads.
            const QString name = QStringLiteral("Plug %1 %2").arg(i).arg(kWords[i % std::size(kWords)]);
            bundles.append({QStringLiteral("Bundle %1.component").arg(i),
                            {{QStringLiteral("aufx"), maker + ": " + name}},
                            i % 2 ? PlistFormat::Binary : PlistFormat::Xml});
        }
        const QString folder = DiskIndex::componentDirs().at(1);
        sim::writeComponentBundles(folder, bundles);
        // Set after the bundles are written, because adding entries to a folder moves its
        // modification time.
        setModificationTime(folder, 1000);
        LibraryOptions options;
        options.registry = &m_registry;
        options.bundledPlugins = QString();
        m_library = std::make_unique<Library>(options);
    }
    Library& library() { return *m_library; }

private:
    static constexpr const char* kWords[] = {"Verb", "Comp", "Delay", "Échos", "Saturator", "Wide", "EQ"};
    QTemporaryDir m_dir;
    ScopedFolders m_folders;
    ScopedDefaults m_defaults;
    ComponentRegistry m_registry;
    std::unique_ptr<Library> m_library;
};

// Built at the first call and shared by the benchmarks here, as each may be entered several times
// while its iteration count is settled. It is not destroyed, so its scoped folders and defaults
// stay in force; whatever a benchmark changes in the library is seen by the next one.
Machine& machine() {
    static Machine* m = new Machine;
    return *m;
}

// The library holds the plug-ins of the 5,000 bundles.
bool holdsPlugins(benchmark::State& state, const Library& library) {
    if (library.plugins().size() >= kCount) return true;
    state.SkipWithError("the library does not hold the 5,000 bundles' plug-ins");
    return false;
}

void BM_ReadInfoPlists(benchmark::State& state) {
    // Called for its effect alone: the bundles must be on disk before they are listed.
    machine();
    const QStringList bundles = AudioBundles::list(DiskIndex::componentDirs().at(1));
    if (bundles.size() != kCount) return state.SkipWithError("not 5,000 bundles");
    for (auto _ : state)
        for (const QString& bundle : bundles)
            benchmark::DoNotOptimize(readPlistFile(bundle + QStringLiteral("/Contents/Info.plist")));
    state.SetItemsProcessed(state.iterations() * bundles.size());
}
BENCHMARK(BM_ReadInfoPlists)->Unit(benchmark::kMillisecond);

void BM_IndexDiskNothingNew(benchmark::State& state) {
    Library& library = machine().library();
    if (!holdsPlugins(state, library)) return;
    for (auto _ : state)
        library.indexDisk();
    state.counters["plugins"] = double(library.plugins().size());
}
BENCHMARK(BM_IndexDiskNothingNew)->Unit(benchmark::kMillisecond);

void BM_RefreshComputing(benchmark::State& state) {
    Library& library = machine().library();
    if (!holdsPlugins(state, library)) return;
    for (auto _ : state)
        library.refreshInstalled(true);
}
BENCHMARK(BM_RefreshComputing)->Unit(benchmark::kMicrosecond);

void BM_RefreshUnchanged(benchmark::State& state) {
    Library& library = machine().library();
    if (!holdsPlugins(state, library)) return;
    // One untimed refresh first, so that the timed ones start from the same state whichever
    // benchmarks ran before.
    library.refreshInstalled(true);
    for (auto _ : state)
        library.refreshInstalled(false);
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond);

const QString kSearch = QStringLiteral("plug echos");

void BM_ContainsScan(benchmark::State& state) {
    Library& library = machine().library();
    if (!holdsPlugins(state, library)) return;
    QStringList texts;
    // The texts are joined outside the timed loop; the spaces keep a word from matching across two
    // fields.
    for (const LibPlugin& p : library.plugins())
        texts.append(p.name + u' ' + library.category(p) + u' ' + library.brand(p));
    const QStringList words = kSearch.split(u' ');
    for (auto _ : state) {
        int kept = 0;
        for (const QString& text : texts) {
            bool all = true;
            // "plug" is in each generated name, so the short circuit does not spare those texts
            // the second word. Case is folded here but accents are not: "echos" does not match
            // "Échos", and the scan serves as a reference for time, not for the number kept.
            for (const QString& word : words)
                all = all && text.contains(word, Qt::CaseInsensitive);
            kept += all;
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_ContainsScan)->Unit(benchmark::kMicrosecond);

void BM_FilteredTwoWords(benchmark::State& state) {
    Library& library = machine().library();
    if (!holdsPlugins(state, library)) return;
    library.setSearch(kSearch);
    // Every plug-in named "Échos": one in seven.
    qsizetype kept = library.filtered().size();
    // "Échos" has index 3 of 7 words, so it names plug-ins 3, 10, 17 up to 4994: (5000 + 3) / 7 =
    // 714. After an error the timed loop does not run, and the search is still cleared below.
    if (kept != (kCount + 3) / 7) state.SkipWithError("the search does not keep every Échos plug-in");
    for (auto _ : state)
        kept = library.filtered().size();
    state.counters["kept"] = double(kept);
    // The library is shared, so a search left set would carry over to later benchmarks.
    library.setSearch(QString());
}
BENCHMARK(BM_FilteredTwoWords)->Unit(benchmark::kMicrosecond);

} // namespace
