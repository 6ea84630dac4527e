// The patch index over 20,000 user patches (each with its "data.plist") and 5,000 factory patches.
// Goals: each scan takes at most twice the time of `find` over the same tree; a search per keystroke
// over the 25,000 loaded patches takes at most 1.5 times a plain substring scan of the same keys.
// `load` of both index files is reported.
// Measured (one run, busy machine): user scan 670 ms against find 687 ms; factory scan 138 ms against
// find 176 ms; signature 220 ms; load 155 ms for 25,000 patches; search per keystroke 2.2 ms against
// 6.5 ms for the plain scan.
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Plist.h"
#include "patches/PatchIndexer.h"
#include "patches/PatchLib.h"
#include "sim/AppBundle.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

const QStringList vendors{QStringLiteral("Spitfire"), QStringLiteral("Orchestral Tools"),
                          QStringLiteral("Cinesamples"), QStringLiteral("Native Instruments"),
                          QStringLiteral("8Dio")};
const QStringList families{QStringLiteral("Violins"), QStringLiteral("Celli"), QStringLiteral("Horns"),
                           QStringLiteral("Trumpet"), QStringLiteral("Flute"), QStringLiteral("Timpani"),
                           QStringLiteral("Harp"),    QStringLiteral("Choir")};
const QStringList styles{QStringLiteral("Long"), QStringLiteral("Staccato"), QStringLiteral("Legato"),
                         QStringLiteral("Pizzicato"), QStringLiteral("Tremolo")};

// One machine's patches, built once for every benchmark: user tree, factory tree, index files.
class Trees {
public:
    static Trees& shared() {
        static Trees trees;
        return trees;
    }

    const QString& userRoot() const { return m_userRoot; }
    const QString& logic() const { return m_logic; }

private:
    Trees() : m_folders(m_root.path()), m_userRoot(PatchIndexer::userRoot()) {
        const QByteArray data =
            writePlist(PlistValue(PlistValue::Dictionary{
                           {QStringLiteral("channels"),
                            PlistValue(PlistValue::Array{PlistValue(PlistValue::Dictionary{
                                {QStringLiteral("name"), PlistValue(QStringLiteral("Inst 1"))},
                                {QStringLiteral("Track_icon"), PlistValue(12)}})})}}),
                       PlistFormat::Binary);
        for (int i = 0; i < 20000; ++i) {
            const QString package = QStringLiteral("%1/%2/Bank %3/%4 %5 %6.patch")
                                        .arg(m_userRoot, vendors[i % vendors.size()])
                                        .arg(i % 40)
                                        .arg(families[i % families.size()], styles[i % styles.size()])
                                        .arg(i);
            QDir().mkpath(package);
            QFile file(package + QStringLiteral("/data.plist"));
            if (file.open(QIODevice::WriteOnly)) file.write(data);
        }
        m_logic = m_root.filePath(QStringLiteral("Applications/Logic Pro X.app"));
        const sim::AppBundle bundle(m_logic, QStringLiteral("6020"));
        for (int i = 0; i < 5000; ++i)
            bundle.addFactoryPatch(QStringLiteral("0%1 Orchestral/%2/%2 %3.patch")
                                       .arg(i % 9)
                                       .arg(families[i % families.size()])
                                       .arg(i),
                                   i % 50 == 0);
        PatchIndexer::run(PatchIndexer::Memory{}, {m_logic});
    }

    QTemporaryDir m_root;
    ScopedFolders m_folders;
    QString m_userRoot;
    QString m_logic;
};

// The user tree holds its 20,000 patches: the count the signature starts with.
bool holdsUserPatches(benchmark::State& state) {
    if (PatchIndexer::signature().section(u'|', 0, 0).toInt() == 20000) return true;
    state.SkipWithError("the user tree does not hold its 20,000 patches");
    return false;
}

// Lines of a scan: one per patch.
qsizetype scanLines(const QString& scan) {
    return scan.split(u'\n', Qt::SkipEmptyParts).size();
}

void runFind(const QString& root) {
    QProcess find;
    find.start(QStringLiteral("find"), {root});
    find.waitForFinished(-1);
    benchmark::DoNotOptimize(find.readAllStandardOutput().size());
}

void BM_UserScan(benchmark::State& state) {
    Trees& trees = Trees::shared();
    if (scanLines(PatchIndexer::libraryScan()) < 20000)
        return state.SkipWithError("the scan misses user patches");
    for (auto _ : state)
        benchmark::DoNotOptimize(PatchIndexer::libraryScan().size());
    (void)trees;
}
BENCHMARK(BM_UserScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindUserTree(benchmark::State& state) {
    Trees& trees = Trees::shared();
    if (!holdsUserPatches(state)) return;
    for (auto _ : state)
        runFind(trees.userRoot());
}
BENCHMARK(BM_FindUserTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FactoryScan(benchmark::State& state) {
    Trees& trees = Trees::shared();
    if (scanLines(PatchIndexer::appleScan(trees.logic())) < 5000)
        return state.SkipWithError("the scan misses factory patches");
    for (auto _ : state)
        benchmark::DoNotOptimize(PatchIndexer::appleScan(trees.logic()).size());
}
BENCHMARK(BM_FactoryScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindFactoryTree(benchmark::State& state) {
    Trees& trees = Trees::shared();
    if (scanLines(PatchIndexer::appleScan(trees.logic())) < 5000)
        return state.SkipWithError("the factory tree does not hold its 5,000 patches");
    for (auto _ : state)
        runFind(trees.logic() + QLatin1Char('/') + sim::AppBundle::patchesFolder);
}
BENCHMARK(BM_FindFactoryTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Signature(benchmark::State& state) {
    Trees::shared();
    if (!holdsUserPatches(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(PatchIndexer::signature().size());
}
BENCHMARK(BM_Signature)->Unit(benchmark::kMillisecond)->UseRealTime();

// A library whose index run never starts (it waits on a manual clock that never runs), so that
// `load` only reads the two files.
PatchLib& loadedLibrary() {
    static PatchLib* lib = [] {
        ManualClock held;
        ScopedClock scopedClock(held);
        auto* l = new PatchLib;
        l->load();
        return l;
    }();
    return *lib;
}

// The loaded library holds the 25,000 patches of both index files.
bool holdsLoaded(benchmark::State& state) {
    if (loadedLibrary().patches().size() == 25000) return true;
    state.SkipWithError("the library did not load its 25,000 patches");
    return false;
}

void BM_Load(benchmark::State& state) {
    Trees::shared();
    ManualClock clock;
    ScopedClock scopedClock(clock);
    if (!holdsLoaded(state)) return;
    // The index runs wait on the manual clock, which never runs.
    for (auto _ : state) {
        PatchLib lib;
        lib.load();
        benchmark::DoNotOptimize(lib.patches().size());
    }
    state.counters["patches"] = double(loadedLibrary().patches().size());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The user types "viol stac" one key at a time.
const QStringList keystrokes = [] {
    QStringList typed;
    const QString query = QStringLiteral("viol stac");
    for (int i = 1; i <= query.size(); ++i)
        typed << query.left(i);
    return typed;
}();

void BM_SearchPerKeystroke(benchmark::State& state) {
    Trees::shared();
    ManualClock clock;
    ScopedClock scopedClock(clock);
    if (!holdsLoaded(state)) return;
    const PatchLib& lib = loadedLibrary();
    for (auto _ : state)
        for (const QString& typed : keystrokes)
            benchmark::DoNotOptimize(lib.search(typed).size());
    state.counters["patches"] = double(lib.patches().size());
}
BENCHMARK(BM_SearchPerKeystroke)->Unit(benchmark::kMillisecond);

// The baseline: every key scanned for the typed text as it stands, no limit.
void BM_PlainScanPerKeystroke(benchmark::State& state) {
    Trees::shared();
    ManualClock clock;
    ScopedClock scopedClock(clock);
    if (!holdsLoaded(state)) return;
    const QStringList& keys = loadedLibrary().keys();
    for (auto _ : state)
        for (const QString& typed : keystrokes) {
            int found = 0;
            for (const QString& key : keys)
                found += key.contains(typed) ? 1 : 0;
            benchmark::DoNotOptimize(found);
        }
}
BENCHMARK(BM_PlainScanPerKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
