// Building and laying out the rack panel's slot list after a new strip was read, for 6 and for 60
// effects, in a column 900 pt high. The cards are built as they come into view, so 60 effects
// should cost at most 1.5 times 6. Headless.
#include "BenchScene.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "logic/LogicSession.h"
#include "rack/Rack.h"
#include "rackviews/Latency.h"
#include "rackviews/RackSlotList.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

using Scene = bench::LogicScene;

void BM_SlotList(benchmark::State& state) {
    Scene scene;
    const int count = int(state.range(0));
    sim::Track track;
    track.name = QStringLiteral("Strings");
    track.instrument = sim::Plugin{QStringLiteral("Kontakt 7")};
    for (int i = 1; i <= count; ++i)
        track.effects.append(sim::Plugin{QStringLiteral("Effect %1").arg(i)});
    auto logic = sim::LogicBuilder().track(track).on(QStringLiteral("inspector")).build();
    Rack rack;
    rack.refresh();
    if (rack.rackSlots().size() != count) state.SkipWithError("the strip was not read");
    ComponentRegistry registry;
    Latency latency(registry);
    RackSlotList list(rack, latency);
    list.setVisibleRect(QRect(0, 0, int(Rack::columnWidth), 900));
    for (auto _ : state) {
        list.rebuild();
        // The old cards go at the next pass of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["cards"] = double(list.cards().size());
}
BENCHMARK(BM_SlotList)->Arg(6)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace
