// The walks of track creation and patch saving over a 60 000-element project window (500 tracks,
// the Library shown): the bounded pre-order search with skip words and the header count against
// one plain pre-order walk reading children and role; the breadth-first search of the save
// against a plain breadth-first walk; and the Accessibility requests of one Library search with the
// field at its remembered place; and the search for a package just written among 20 000 user
// patches against `find` over the same tree.
// Measured (RelWithDebInfo, loaded 8-core machine, medians of 3): plain pre-order 30.1 ms, search
// with skip words 36.7 ms (1.2×); header count 48.8 ms against a 42.8 ms plain walk.
// Measured (Release, 2 cores at a load of about 9, medians of 5 interleaved): the save's search
// over the whole window (57 486 elements by its rule) 77.1 ms against 72.8 ms for the plain walk
// by the same rule (1.06×).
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
#include <QProcess>
#include <QQueue>
#include <QSet>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace vl;

using Scene = bench::LogicScene;

// 500 tracks with the Library shown, and groups of buttons filling the window up to `total`
// elements.
std::unique_ptr<sim::SimulatedLogic> bigWindow(int total) {
    return sim::LogicBuilder()
        .tracks(500)
        .on(QStringLiteral("library"))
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

void BM_PlainPreorder(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(int(state.range(0)));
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
    auto logic = bigWindow(int(state.range(0)));
    const ax::Element w = mainWindow(*logic);
    PatchTrackMaker maker;
    maker.context().ouvrirApp(false);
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
    auto logic = bigWindow(int(state.range(0)));
    const ax::Element w = mainWindow(*logic);
    PatchTrackMaker maker;
    maker.context().ouvrirApp(false);
    LibraryControls controls(maker);
    for (auto _ : state)
        benchmark::DoNotOptimize(controls.headerCount(QStringLiteral("audio 250"), w));
}
BENCHMARK(BM_HeaderCount)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_PlainBreadthFirst(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(int(state.range(0)));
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

void BM_PlainBreadthFirstSaveRule(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(int(state.range(0)));
    const ax::Element w = mainWindow(*logic);
    const QSet<QString> skip{QStringLiteral("AXOutline"),   QStringLiteral("AXTable"),
                             QStringLiteral("AXList"),      QStringLiteral("AXBrowser"),
                             QStringLiteral("AXRow"),       QStringLiteral("AXCell"),
                             QStringLiteral("AXLayoutArea")};
    qint64 elements = 0;
    for (auto _ : state) {
        QQueue<ax::Element> queue;
        queue.enqueue(w);
        int seen = 0;
        while (!queue.isEmpty() && seen < saveSearchBound) {
            const ax::Element el = queue.dequeue();
            ++seen;
            if (el == w || !skip.contains(driver::str(el, ax::attr::kRole)))
                for (const ax::Element& c : driver::kids(el))
                    queue.enqueue(c);
        }
        elements += seen;
    }
    state.counters["elements"] = double(elements) / double(std::max<qint64>(1, state.iterations()));
}
BENCHMARK(BM_PlainBreadthFirstSaveRule)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_SaveSearchWholeWindow(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(int(state.range(0)));
    const ax::Element w = mainWindow(*logic);
    for (auto _ : state) {
        const ax::Element found =
            CaptureSons::chercher(w, saveSearchBound, [](const ax::Element&) { return false; });
        if (found) state.SkipWithError("found something");
    }
}
BENCHMARK(BM_SaveSearchWholeWindow)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_LibrarySearchRequests(benchmark::State& state) {
    Scene scene;
    auto logic = bigWindow(int(state.range(0)));
    const ax::Element w = mainWindow(*logic);
    {
        // A first search remembers where the field is.
        PatchTrackMaker maker;
        maker.context().ouvrirApp(false);
        LibraryControls controls(maker);
        bool shown = false;
        if (!bench::runOnClock(scene.clock, controls.librarySearch(w, shown)))
            state.SkipWithError("search did not end");
    }
    qint64 requests = 0;
    for (auto _ : state) {
        LibraryControls::cachedField() = {};
        PatchTrackMaker maker;
        maker.context().ouvrirApp(false);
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

// 20 000 packages in vendor / player folders, each with its two files.
struct PatchTree {
    Scene scene;
    QString root = CaptureSons::dossierPatches();
    PatchTree() {
        for (int i = 0; i < 20000; ++i) {
            const QString package = QStringLiteral("%1/Instrument/Vendor %2/Player %3/Patch %4.patch")
                                        .arg(root)
                                        .arg(i % 20)
                                        .arg(i % 100)
                                        .arg(i);
            QDir().mkpath(package);
            for (const char* file : {"#Root.cst", "data.plist"}) {
                QFile f(QDir(package).filePath(QString::fromUtf8(file)));
                if (f.open(QIODevice::WriteOnly)) f.write("x");
            }
        }
    }
};

void BM_PatchWritten(benchmark::State& state) {
    PatchTree tree;
    const QDateTime since = QDateTime::fromSecsSinceEpoch(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(CaptureSons::patchEcrit({QStringLiteral("Missing")}, since));
}
BENCHMARK(BM_PatchWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindPatchTree(benchmark::State& state) {
    PatchTree tree;
    for (auto _ : state) {
        QProcess find;
        find.start(QStringLiteral("find"), {tree.root});
        find.waitForFinished(-1);
        benchmark::DoNotOptimize(find.readAllStandardOutput().size());
    }
}
BENCHMARK(BM_FindPatchTree)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
