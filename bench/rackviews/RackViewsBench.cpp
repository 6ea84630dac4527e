// Building and laying out the rack panel's slot list after a new strip was read, for 6 and for 60
// effects, in a column 900 pt high. The cards are built as they come into view, so 60 effects
// should cost at most 1.5 times 6. Headless. Everything a rebuild posts is handled at each
// repetition; draining only the deferred deletions left the other posted events to pile up, each
// repetition slower than the last (0.54, 1.13, 1.66 ms).
// Measured (RelWithDebInfo, 2 pinned cores at a load of about 10, 5 interleaved repetitions):
// 6 effects 0.389 ms, 60 effects 0.459 ms, 1.18 times; 5 cards in view for either.
#include "BenchScene.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "logic/LogicSession.h"
#include "logic/RecordState.h"
#include "rack/Rack.h"
#include "rackviews/Latency.h"
#include "rackviews/RackSlotList.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

// The scene and Logic's Record state, which the readers hold back on.
struct Scene : bench::LogicScene {
    RecordState record;
    ScopedRecordState recordScope{record};
};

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
    const QRect visible(0, 0, int(Rack::columnWidth), 900);
    list.setVisibleRect(visible);
    // Every card whose cell meets the visible rectangle is built, and no other.
    int inView = 0;
    for (int i = 0; i < count; ++i)
        inView += list.cell(i).intersects(QRectF(visible));
    if (list.cards().size() != inView || inView == 0)
        state.SkipWithError("the cards built are not the ones in view");
    for (auto _ : state) {
        list.rebuild();
        // Everything the rebuild posted (the old cards' deletion, layout and update requests) is
        // handled as the next pass of the event loop would, so no repetition inherits the last one's.
        QCoreApplication::sendPostedEvents();
    }
    state.counters["cards"] = double(list.cards().size());
}
BENCHMARK(BM_SlotList)->Arg(6)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace
