// Time of an unchanged read of the shown strip (200 tracks, the inspector's area cached; the main
// loop reads every 1.2 s, so a read should stay under 12 ms) and of the Mixer search over a
// Mixer of about 20,000 elements (its walk budget is 1.5 s; it should stay under 0.5 s).
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "logic/LogicSession.h"
#include "rack/Rack.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

struct Scene {
    QTemporaryDir home;
    ScopedFolders folders{home.path()};
    ScopedDefaults defaults{QDir(home.path()).filePath(QStringLiteral("defaults.ini"))};
    ManualClock clock;
    ScopedClock scopedClock{clock};
    ScopedWorkspace workspace;
    LogicSession session;
    ScopedLogicSession scopedSession{session};
};

void BM_UnchangedRefresh(benchmark::State& state) {
    Scene scene;
    const int count = int(state.range(0));
    auto logic =
        sim::LogicBuilder().tracks(count).selected({count / 2}).on(QStringLiteral("inspector")).build();
    Rack rack;
    rack.refresh();
    if (rack.trackName().isEmpty()) state.SkipWithError("no strip read");
    int changes = 0;
    for (auto signal :
         {&Rack::trackNameChanged, &Rack::slotsChanged, &Rack::instrumentChanged, &Rack::outputsChanged,
          &Rack::openIDChanged, &Rack::messageChanged, &Rack::stripNamesChanged})
        QObject::connect(&rack, signal, &rack, [&changes] { ++changes; });
    for (auto _ : state) {
        rack.refresh();
        scene.clock.advance(1.2);
    }
    if (changes) state.SkipWithError("an unchanged read published a change");
}
BENCHMARK(BM_UnchangedRefresh)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FindMixer(benchmark::State& state) {
    Scene scene;
    const int count = int(state.range(0));
    auto logic = sim::LogicBuilder().tracks(count).window(QStringLiteral("mixer")).build();
    const ax::Element app = ax::Element::application(logic->pid());
    for (auto _ : state) {
        Rack rack;
        benchmark::DoNotOptimize(rack.findMixer(app, {}));
    }
}
// About 8 elements per strip.
BENCHMARK(BM_FindMixer)->Arg(2400)->Unit(benchmark::kMillisecond);

} // namespace
