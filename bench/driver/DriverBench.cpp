// Time per header of a full scan of Logic's track list (500 tracks, wheel steps on the manual
// clock), and time per element of a walk of a 20 000-element Accessibility tree.
#include "BenchScene.h"
#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "logic/LogicAX.h"
#include "logic/LogicSession.h"
#include "logic/PatchTrackMaker.h"
#include "logic/PluginOpener.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace vl;

// What every run needs instead of the real machine: the manual clock, a workspace of its own and
// a temporary home for anything the driver writes.
using Scene = bench::LogicScene;

void BM_HeaderScan(benchmark::State& state) {
    Scene scene;
    const int count = int(state.range(0));
    auto logic = sim::LogicBuilder().tracks(count).selected({count / 2}).scrolledTo(count / 2).build();
    qint64 headers = 0;
    double simulated = 0;
    for (auto _ : state) {
        PatchTrackMaker maker;
        const double start = scene.clock.now();
        const QList<EntetePiste> all =
            bench::runOnClock(scene.clock, maker.entetesPistes()).value_or(QList<EntetePiste>());
        simulated += scene.clock.now() - start;
        if (all.size() != count) state.SkipWithError("incomplete scan");
        headers += all.size();
    }
    state.SetItemsProcessed(headers);
    state.counters["per_header"] =
        benchmark::Counter(double(headers), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Time the scan takes in Logic: its wheel steps and waits.
    state.counters["logic_seconds"] = simulated / double(state.iterations());
}
BENCHMARK(BM_HeaderScan)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Walk(benchmark::State& state) {
    Scene scene;
    const int width = 27; // 1 + 27 + 729 + 19 683 elements
    sim::View* root = nullptr;
    auto logic = sim::LogicBuilder()
                     .with([&](sim::LogicModel& m) {
                         sim::View& r = m.mainWindow()->add(ax::role::kGroup, {}, QStringLiteral("Root"));
                         std::function<void(sim::View&, int)> grow = [&](sim::View& v, int level) {
                             if (level > 3) return;
                             for (int i = 0; i < width; ++i) {
                                 sim::View& c = v.add(level == 3 ? ax::role::kButton : ax::role::kGroup,
                                                      QStringLiteral("%1.%2").arg(level).arg(i),
                                                      QStringLiteral("Element %1").arg(i));
                                 c.frame = QRectF(i, level, 10, 10);
                                 grow(c, level + 1);
                             }
                         };
                         grow(r, 1);
                         root = &r;
                         m.touch();
                     })
                     .build();
    const ax::Element element = ax::Element::make(logic->pid(), root->id());
    const int maxNodes = int(state.range(0));
    qint64 nodes = 0;
    for (auto _ : state) {
        const QList<PluginOpener::Node> walked = PluginOpener::walk(element, maxNodes, 30, {}, 1e9);
        if (walked.size() != maxNodes) state.SkipWithError("short walk");
        nodes += walked.size();
        benchmark::DoNotOptimize(walked.data());
    }
    state.SetItemsProcessed(nodes);
    state.counters["per_element"] =
        benchmark::Counter(double(nodes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Walk)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
