// Time of an unchanged read of the shown strip (200 tracks, the inspector's area cached; the main
// loop reads every 1.2 s, so a read should stay under 12 ms) and of the Mixer search over a
// Mixer of about 20,000 elements (its walk budget is 1.5 s; it should stay under 0.5 s), and one
// recognition pass of the automatic pictures over three open plug-in windows of 1,500 elements
// each (it follows a read, every 1.2 s; it should stay under 120 ms).
#include "BenchScene.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "logic/LogicAX.h"
#include "logic/LogicSession.h"
#include "logic/RecordState.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"
#include "sim/LogicBuilder.h"
#include "sim/LogicModel.h"
#include "sim/PluginWindows.h"
#include "sim/SimulatedLogic.h"
#include "workspace/InProcessWorkspace.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

// The scene and Logic's Record state, which the readers hold back on.
struct Scene : bench::LogicScene {
    RecordState record;
    ScopedRecordState recordScope{record};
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

void BM_RecognitionPass(benchmark::State& state) {
    Scene scene;
    const int elements = int(state.range(0));
    const QStringList plugins{QStringLiteral("ChromaVerb"), QStringLiteral("Tape Delay"),
                              QStringLiteral("Space Designer")};
    sim::Track track;
    track.name = QStringLiteral("Strings");
    track.instrument = sim::Plugin{QStringLiteral("Kontakt 7")};
    for (const QString& p : plugins)
        track.effects.append(sim::Plugin{p});
    sim::LogicBuilder builder;
    builder.track(track).on(QStringLiteral("inspector"));
    for (const QString& p : plugins) {
        sim::PluginLook look;
        // Parameter names and values, none of them a plug-in's name.
        for (int i = 0; i < elements; ++i) {
            sim::PictureText text;
            text.text = QStringLiteral("Param %1 %2 dB").arg(i).arg(i % 24);
            look.picture.texts.append(text);
        }
        builder.pluginLook(p, look);
    }
    auto logic = builder.build();
    Rack rack;
    rack.refresh();
    for (const QString& p : plugins)
        logic->model().pluginWindows().open(track.name, p);
    const ax::Element app = ax::Element::application(logic->pid());
    const ax::Element main = LogicAX::el(LogicAX::attr(app, QStringLiteral("AXMainWindow")));
    QList<ax::Element> windows;
    for (const ax::Element& w : PluginOpener::windows(app))
        if (w != main) windows.append(w);
    if (windows.size() != plugins.size()) state.SkipWithError("the plug-in windows are not open");
    int recognised = 0;
    for (auto _ : state) {
        recognised = 0;
        for (const ax::Element& window : windows) {
            QSet<QString> set;
            int budget = 1500;
            Rack::texts(window, set, budget, 0);
            if (Rack::recognise(set, rack.rackSlots())) ++recognised;
        }
    }
    if (recognised != plugins.size()) state.SkipWithError("a window was not recognised");
}
BENCHMARK(BM_RecognitionPass)->Arg(1500)->Unit(benchmark::kMillisecond);

} // namespace
