// The walks of track creation and patch saving over a 60 000-element project window (500 tracks,
// the Library shown; 57 590 elements exposed): the bounded pre-order search with skip words and the header
// count against one plain pre-order walk reading children and role; the breadth-first search of the save
// against a plain breadth-first walk; and the Accessibility requests of one Library search with the
// field at its remembered place; and the search for a package just written among 20 000 user
// patches against `find` over the same tree.
// Measured (RelWithDebInfo, loaded 8-core machine, medians of 3): plain pre-order 30.1 ms, search
// with skip words 36.7 ms (1.2×); header count 48.8 ms against a 42.8 ms plain walk.
// Measured (Release, 2 cores at a load of about 9, medians of 5 interleaved): the save's search
// over the whole window (57 486 elements by its rule) 77.1 ms against 72.8 ms for the plain walk
// by the same rule (1.06×): a search whose test read nothing. With the program's own test of the
// Save… button (role, title and description read one by one): 125.9 against 59.6 ms, 2.11×. The
// search now reads the three in one request, the children in a second: 130 against 110 ms, 1.18×
// (RelWithDebInfo, 2 pinned cores at a load of about 10, medians of 5 interleaved; the Library
// hidden, so that nothing is found). The patch tree is built once per run in the memory file
// system: the whole program runs in 38 s, where building and deleting the tree at each repetition
// stalled for minutes in an ordinary disk's discards.
#include "BenchScene.h"
#include "ax/Attributes.h"
#include "capturesons/CaptureSons.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "logic/DriverElements.h"
#include "logic/LogicSession.h"
#include "logic/PatchTrackMaker.h"
#include "patches/LibraryControls.h"
#include "sim/LogicBuilder.h"
#include "sim/SimulatedLogic.h"
#include "workspace/InProcessWorkspace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQueue>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace vl;

using Scene = bench::LogicScene;

// 500 tracks with `panel` shown (the Library unless told), and groups of buttons filling the window
// up to `total` elements.
std::unique_ptr<sim::SimulatedLogic> bigWindow(int total, const QString& panel = QStringLiteral("library")) {
    return sim::LogicBuilder()
        .tracks(500)
        .on(panel)
        .with([total](sim::LogicModel& m) {
            sim::Window& w = *m.mainWindow();
            int count = 0;
            std::function<void(sim::View&)> walk = [&](sim::View& v) {
                ++count;
                for (const auto& c : v.children())
                    walk(*c);
            };
            walk(w);
            sim::View& filler = w.add(ax::role::kGroup, {}, QStringLiteral("Filler"));
            ++count;
            while (count < total) {
                sim::View& group = filler.add(ax::role::kGroup);
                ++count;
                for (int i = 0; i < 29 && count < total; ++i, ++count)
                    group.add(ax::role::kButton, QStringLiteral("B%1").arg(i));
            }
            m.touch();
        })
        .build();
}

ax::Element mainWindow(sim::SimulatedLogic& logic) {
    return ax::Element::make(logic.pid(), logic.model().mainWindow()->id());
}

// The elements under `el` as the accessibility side lists them, `el` included.
int elementCount(const ax::Element& el) {
    int count = 1;
    for (const ax::Element& c : driver::kids(el))
        count += elementCount(c);
    return count;
}

// The window of `total` views, checked through the accessibility side, which leaves out the views of
// the hidden parts of the window (57 590 of the 60 000 are exposed).
std::unique_ptr<sim::SimulatedLogic> bigWindow(benchmark::State& state,
                                               const QString& panel = QStringLiteral("library")) {
    const int total = int(state.range(0));
    auto logic = bigWindow(total, panel);
    const int count = elementCount(mainWindow(*logic));
    if (count < total * 95 / 100 || count > total)
        state.SkipWithError("the window does not expose 95 % of its views");
    state.counters["exposed"] = count;
    return logic;
}

void BM_PlainPreorder(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(state);
    const ax::Element w = mainWindow(*logic);
    qint64 elements = 0;
    for (auto _ : state) {
        std::function<void(const ax::Element&)> visit = [&](const ax::Element& el) {
            ++elements;
            benchmark::DoNotOptimize(driver::str(el, ax::attr::kRole));
            for (const ax::Element& c : driver::kids(el))
                visit(c);
        };
        visit(w);
    }
    state.SetItemsProcessed(elements);
}
BENCHMARK(BM_PlainPreorder)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_LibraryAllWithSkipWords(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(state);
    const ax::Element w = mainWindow(*logic);
    PatchTrackMaker maker;
    maker.context().openApp(false);
    LibraryControls controls(maker);
    const QStringList skip{QStringLiteral("mixer"), QStringLiteral("piano roll"), QStringLiteral("editor")};
    for (auto _ : state) {
        const QList<ax::Element> found = controls.all(w, 90000, 1e9, skip, [](const ax::Element& el) {
            return driver::str(el, ax::attr::kRole) == ax::role::kSearchField;
        });
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_LibraryAllWithSkipWords)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_HeaderCount(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(state);
    const ax::Element w = mainWindow(*logic);
    PatchTrackMaker maker;
    maker.context().openApp(false);
    LibraryControls controls(maker);
    for (auto _ : state)
        benchmark::DoNotOptimize(controls.headerCount(QStringLiteral("audio 250"), w));
}
BENCHMARK(BM_HeaderCount)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_PlainBreadthFirst(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(state);
    const ax::Element w = mainWindow(*logic);
    qint64 elements = 0;
    for (auto _ : state) {
        QQueue<ax::Element> queue;
        queue.enqueue(w);
        while (!queue.isEmpty()) {
            const ax::Element el = queue.dequeue();
            ++elements;
            benchmark::DoNotOptimize(driver::str(el, ax::attr::kRole));
            for (const ax::Element& c : driver::kids(el))
                queue.enqueue(c);
        }
    }
    state.SetItemsProcessed(elements);
}
BENCHMARK(BM_PlainBreadthFirst)->Arg(60000)->Unit(benchmark::kMillisecond);

// The save's breadth-first search (`CaptureSons::chercher`) over the whole window, finding
// nothing: lists, tables, rows, cells and layout areas not entered, bound above the window's size.
// Its baseline walks the same tree by the same rule, reading role and children only.
constexpr int saveSearchBound = 90000;

const QSet<QString>& saveRuleSkip() {
    static const QSet<QString> skip{QStringLiteral("AXOutline"),   QStringLiteral("AXTable"),
                                    QStringLiteral("AXList"),      QStringLiteral("AXBrowser"),
                                    QStringLiteral("AXRow"),       QStringLiteral("AXCell"),
                                    QStringLiteral("AXLayoutArea")};
    return skip;
}

// The elements a breadth-first walk by the save's rule visits, reading role and children only.
int plainSaveRuleWalk(const ax::Element& w) {
    QQueue<ax::Element> queue;
    queue.enqueue(w);
    int seen = 0;
    while (!queue.isEmpty() && seen < saveSearchBound) {
        const ax::Element el = queue.dequeue();
        ++seen;
        if (el == w || !saveRuleSkip().contains(driver::str(el, ax::attr::kRole)))
            for (const ax::Element& c : driver::kids(el))
                queue.enqueue(c);
    }
    return seen;
}

// The window holds more than 50 000 elements by the save's rule, and none of them is a Save…
// button (the Library, with its own, is hidden: the first search of a save, before the Library is
// opened): the search examines them all.
bool saveScene(const ax::Element& w) {
    int examined = 0;
    const ax::Element found = CaptureSons::chercher(w, saveSearchBound, [&](const CaptureSons::Examined& e) {
        ++examined;
        return CaptureSons::isSaveButton(e);
    });
    return !found && examined > 50000 && examined == plainSaveRuleWalk(w);
}

void BM_PlainBreadthFirstSaveRule(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(state, QStringLiteral("inspector"));
    const ax::Element w = mainWindow(*logic);
    if (!saveScene(w)) state.SkipWithError("not a whole window of more than 50 000 elements to search");
    qint64 elements = 0;
    for (auto _ : state)
        elements += plainSaveRuleWalk(w);
    state.counters["elements"] = double(elements) / double(std::max<qint64>(1, state.iterations()));
}
BENCHMARK(BM_PlainBreadthFirstSaveRule)->Arg(60000)->Unit(benchmark::kMillisecond);

// The program's own test of the Save… button (role, title and description of each element).
void BM_SaveSearchWholeWindow(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(state, QStringLiteral("inspector"));
    const ax::Element w = mainWindow(*logic);
    if (!saveScene(w)) state.SkipWithError("not a whole window of more than 50 000 elements to search");
    for (auto _ : state) {
        const ax::Element found = CaptureSons::chercher(w, saveSearchBound, CaptureSons::isSaveButton);
        if (found) state.SkipWithError("found something");
    }
}
BENCHMARK(BM_SaveSearchWholeWindow)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_LibrarySearchRequests(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(state);
    const ax::Element w = mainWindow(*logic);
    {
        // A first search remembers where the field is.
        PatchTrackMaker maker;
        maker.context().openApp(false);
        LibraryControls controls(maker);
        bool shown = false;
        if (!bench::runOnClock(scene.clock, controls.librarySearch(w, shown)))
            state.SkipWithError("search did not end");
    }
    qint64 requests = 0;
    for (auto _ : state) {
        LibraryControls::cachedField() = {};
        PatchTrackMaker maker;
        maker.context().openApp(false);
        LibraryControls controls(maker);
        bool shown = false;
        const int before = logic->accessibility().requests();
        const ax::Element field =
            bench::runOnClock(scene.clock, controls.librarySearch(w, shown)).value_or(ax::Element());
        if (!field) state.SkipWithError("field not found");
        requests += logic->accessibility().requests() - before;
    }
    state.counters["requests"] = double(requests) / double(state.iterations());
}
BENCHMARK(BM_LibrarySearchRequests)->Arg(60000)->Unit(benchmark::kMillisecond);

// 20 000 packages in vendor / player folders, each with its two files, built once per run (in the
// memory file system when there is one): making and deleting them at each repetition spends
// minutes in an ordinary disk's discards.
constexpr int patchPackages = 20000;

class PatchTree {
public:
    static const PatchTree& shared() {
        static const PatchTree tree;
        return tree;
    }
    // The home whose music folder holds the tree.
    QString home() const { return m_home.path(); }
    QString root() const { return m_root; }
    bool complete() const { return m_packages == patchPackages; }

private:
    PatchTree() : m_home(memoryFolder() + QStringLiteral("/vl-patch-tree-XXXXXX")) {
        const ScopedFolders folders(m_home.path());
        m_root = CaptureSons::patchesFolder();
        for (int i = 0; i < patchPackages; ++i) {
            const QString package = QStringLiteral("%1/Instrument/Vendor %2/Player %3/Patch %4.patch")
                                        .arg(m_root)
                                        .arg(i % 20)
                                        .arg(i % 100)
                                        .arg(i);
            if (!QDir().mkpath(package)) continue;
            int written = 0;
            for (const char* file : {"#Root.cst", "data.plist"}) {
                QFile f(QDir(package).filePath(QString::fromUtf8(file)));
                written += f.open(QIODevice::WriteOnly) && f.write("x") == 1;
            }
            m_packages += written == 2;
        }
    }
    static QString memoryFolder() {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    }

    QTemporaryDir m_home;
    QString m_root;
    int m_packages = 0;
};

void BM_PatchWritten(benchmark::State& state) {
    const PatchTree& tree = PatchTree::shared();
    Scene scene;
    const ScopedFolders folders(tree.home());
    if (!tree.complete() || CaptureSons::patchesFolder() != tree.root())
        state.SkipWithError("the tree does not hold its 20 000 packages");
    const QDateTime since = QDateTime::fromSecsSinceEpoch(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(CaptureSons::patchEcrit({QStringLiteral("Missing")}, since));
}
BENCHMARK(BM_PatchWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindPatchTree(benchmark::State& state) {
    const PatchTree& tree = PatchTree::shared();
    if (!tree.complete()) state.SkipWithError("the tree does not hold its 20 000 packages");
    for (auto _ : state) {
        QProcess find;
        find.start(QStringLiteral("find"), {tree.root()});
        find.waitForFinished(-1);
        benchmark::DoNotOptimize(find.readAllStandardOutput().size());
    }
}
BENCHMARK(BM_FindPatchTree)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
