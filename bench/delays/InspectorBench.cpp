// The delay engine's inspector read against the simulated Logic: one whole poll of the watcher (the
// read off the main thread, then what the main thread makes of it) over a main window of about
// 3 000 elements, the inspector showing the selected region, beside one plain walk of the same
// window reading role and children (target: the poll at most 1.5 times the walk).
//
//   bench_inspector --benchmark_filter=Poll   the watcher's poll, read and applied
//   bench_inspector --benchmark_filter=Read   the read alone, on the benchmark's thread
//   bench_inspector --benchmark_filter=Plain  the plain walk, the reference
//
// Measured (Release, 2 cores at a load of about 7, medians of 5, two runs): the poll 4.64 and
// 5.28 ms (2 073 requests for the 2 144 elements), the read alone 4.13 and 4.35 ms, the plain walk
// 2.13 and 2.14 ms (4 288 requests): 2.2 to 2.5 times. Before one request per node and the
// inspector read once, the read asked Logic about 21 000 times.
// Release, 2 cores at a load of about 4, medians of 7 with the three benchmarks interleaved, the
// program before and after in turns (three runs each), after the simulated Logic answers a batch
// in one pass over its element (the names of a list told apart once, not at every element), the
// walks reserve their nodes (the growth of the node list was a third of the read: copies and fresh
// pages), contexts are cut without a grapheme scan when plain ASCII, and the set label is refused
// on its first letter: the poll 2.16, 2.73 and 2.41 ms (main thread 0.29 to 0.35 ms, was 0.57 to
// 0.85) against walks of 1.66, 2.30 and 1.73 ms: 1.30, 1.19 and 1.39 times, target met (before,
// in the same runs: 5.05, 4.12 and 4.60 ms against 2.19, 1.52 and 2.42: 2.31, 2.71 and 1.90). The
// read alone 1.44 to 1.94 ms, about the plain walk. Still 2 073 requests.
#include "BenchScene.h"
#include "ax/Attributes.h"
#include "core/OffMain.h"
#include "delays/Delais.h"
#include "delays/InspectorReaders.h"
#include "delays/InspectorWatcher.h"
#include "input/InProcessInput.h"
#include "logic/LogicAX.h"
#include "logic/RecordState.h"
#include "sim/LogicAccessibility.h"
#include "sim/LogicBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vl;

// Elements of the inspector's nested tree (the inspector's read walks at most 2 500 of it) and
// tracks: with them the main window holds about 3 000 elements.
constexpr int kFiller = 2'000;
constexpr int kTracks = 40;

struct Scene : bench::LogicScene {
    Scene() {
        sim::InspectorOptions options;
        options.filler = kFiller;
        logic = sim::LogicBuilder()
                    .track(QStringLiteral("Violons"))
                    .track(QStringLiteral("Altos"))
                    .tracks(kTracks)
                    .selected({1})
                    .inspector(options)
                    .inspectorScene(sim::InspectorScene{})
                    .region(QStringLiteral("Violons"))
                    .build();
        logic->model().setOn(QStringLiteral("inspector"), true);
        window = LogicAX::el(LogicAX::attr(ax::Element::application(logic->pid()), ax::attr::kMainWindow));
    }
    ScopedInput input;
    RecordState record;
    ScopedRecordState recordScope{record};
    std::unique_ptr<sim::SimulatedLogic> logic;
    ax::Element window;
};

// Elements of the window a plain walk visits: the figure both benchmarks report.
int plainWalk(const ax::Element& window) {
    QList<ax::Element> pile{window};
    int count = 0;
    while (!pile.isEmpty()) {
        const ax::Element e = pile.takeLast();
        ++count;
        benchmark::DoNotOptimize(LogicAX::role(e));
        pile.append(LogicAX::kids(e));
    }
    return count;
}

// The window holds the inspector's filler and the tracks, and the inspector's read reaches the filler.
bool holdsWindow(const Scene& scene) {
    return plainWalk(scene.window) >= kFiller + kTracks &&
           InspectorReaders::lectureInspecteur(scene.window).size() >= kFiller;
}

void BM_InspectorPoll(benchmark::State& state) {
    Scene scene;
    if (!holdsWindow(scene))
        return state.SkipWithError("the window does not hold its 2,000 filler and 40 tracks");
    Delais delais;
    delais.setCurrentTrack(QStringLiteral("Violons"));
    // The first poll settles what later polls find unchanged (the region shown).
    scene.clock.advance(31);
    delais.poll();
    scene.clock.advance(0);
    waitOffMain();
    if (!delais.regionVisible()) {
        state.SkipWithError("the inspector's region is not seen");
        return;
    }
    const int before = delais.watcher().lecturesInspecteur();
    for (auto _ : state) {
        state.PauseTiming();
        // Past every pace, so that the poll reads.
        scene.clock.advance(31);
        state.ResumeTiming();
        delais.poll();
        scene.clock.advance(0);
    }
    if (delais.watcher().lecturesInspecteur() - before != int(state.iterations()))
        state.SkipWithError("a poll did not read the inspector");
    scene.logic->accessibility().resetCounts();
    scene.clock.advance(31);
    delais.poll();
    scene.clock.advance(0);
    state.counters["requests"] = scene.logic->accessibility().requests();
    state.counters["elements"] = plainWalk(scene.window);
}
BENCHMARK(BM_InspectorPoll)->Unit(benchmark::kMillisecond);

// The read alone, on this thread: the part of the poll that asks Logic.
void BM_InspectorReadAlone(benchmark::State& state) {
    Scene scene;
    if (!holdsWindow(scene))
        return state.SkipWithError("the window does not hold its 2,000 filler and 40 tracks");
    qsizetype nodes = 0;
    for (auto _ : state)
        nodes = InspectorReaders::lectureInspecteur(scene.window).size();
    state.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_InspectorReadAlone)->Unit(benchmark::kMillisecond);

// Reference: one depth-first walk of the whole window reading role and children.
void BM_PlainWalkOfTheWindow(benchmark::State& state) {
    Scene scene;
    if (!holdsWindow(scene))
        return state.SkipWithError("the window does not hold its 2,000 filler and 40 tracks");
    int count = 0;
    for (auto _ : state)
        count = plainWalk(scene.window);
    state.counters["elements"] = count;
}
BENCHMARK(BM_PlainWalkOfTheWindow)->Unit(benchmark::kMillisecond);

} // namespace
