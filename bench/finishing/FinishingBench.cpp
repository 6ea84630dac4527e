// The finishing's costly reads against the simulated Logic: the element collection over 150 000
// elements (budget 12 s; the target is a quarter of it), one idle sample (a probe over 40
// windows and the processor reading; the target is 1/50 of the 0.5 s period) and a detection
// pass over a project already examined (the target is no file read at all).
#include "BenchScene.h"
#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "finishing/Finition.h"
#include "finishing/LogicActions.h"
#include "logic/LogicAX.h"
#include "logic/LogicSession.h"
#include "logic/RecordState.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"
#include "workspace/ProcessorTime.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace vl;

// The scene and Logic's Record state, which the readers hold back on.
struct Scene : bench::LogicScene {
    RecordState record;
    ScopedRecordState recordScope{record};
};

// A tree of 1 + 53 + 53² + 53³ = 151 686 elements under the main window.
sim::View* grow(sim::LogicModel& m) {
    constexpr int width = 53;
    sim::View& root = m.mainWindow()->add(ax::role::kGroup, {}, QStringLiteral("Root"));
    std::function<void(sim::View&, int)> add = [&](sim::View& v, int level) {
        if (level > 3) return;
        for (int i = 0; i < width; ++i) {
            sim::View& c = v.add(level == 3 ? ax::role::kStaticText : ax::role::kGroup);
            c.value = QStringLiteral("%1").arg(i);
            add(c, level + 1);
        }
    };
    add(root, 1);
    m.touch();
    return &root;
}

void BM_Collection(benchmark::State& state) {
    Scene scene;
    sim::View* root = nullptr;
    auto logic = sim::LogicBuilder().with([&](sim::LogicModel& m) { root = grow(m); }).build();
    const ax::Element element = ax::Element::make(logic->pid(), root->id());
    const int limit = int(state.range(0));
    qint64 visited = 0;
    for (auto _ : state) {
        const QList<ax::Element> found =
            LogicActions::all(element, limit, LogicActions::secondesInspecteur, [](const ax::Element& e) {
                const QString r = LogicAX::role(e);
                return r == ax::role::kStaticText || r == ax::role::kTextField;
            });
        if (found.isEmpty()) state.SkipWithError("nothing collected");
        visited += limit;
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(visited);
    // Seconds per collection over the 12 s budget: the target is at most 0.25.
    state.counters["budget_share"] =
        benchmark::Counter(double(state.iterations()) * LogicActions::secondesInspecteur,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Collection)->Arg(LogicActions::limiteInspecteur)->Unit(benchmark::kMillisecond);

void BM_IdleSample(benchmark::State& state) {
    Scene scene;
    sim::LogicBuilder builder;
    for (int i = 0; i < 39; ++i)
        builder.window(QStringLiteral("plugin:%1").arg(i));
    auto logic = builder.build();
    const ax::Element app = ax::Element::application(logic->pid());
    app.setMessagingTimeout(3);
    qint64 windows = 0;
    for (auto _ : state) {
        ax::Value list;
        app.copyAttributeValue(ax::attr::kWindows, list);
        const QList<ax::Element> all = list.toElements().value_or(QList<ax::Element>{});
        for (const ax::Element& w : all) {
            ax::Value title;
            w.copyAttributeValue(ax::attr::kTitle, title);
        }
        windows += all.size();
        benchmark::DoNotOptimize(processorTime(logic->pid()));
    }
    state.counters["windows"] = double(windows) / double(std::max<qint64>(1, state.iterations()));
    // Seconds per sample against the 0.5 s period: the target is at most 0.02.
    state.counters["period_share"] = benchmark::Counter(
        double(state.iterations()) * 0.5, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdleSample)->Unit(benchmark::kMicrosecond);

void BM_DetectionPassUnchanged(benchmark::State& state) {
    Scene scene;
    const QString package = QDir(scene.home.path()).filePath(QStringLiteral("Film.logicx"));
    auto logic = sim::LogicBuilder()
                     .projectPath(package)
                     .packageFile(Finition::ficheNom, QByteArray("{\"fait\": true}"))
                     .build();
    Finition finition;
    finition.verifier();
    // The record goes: a pass that read it would now see no record, and one that does not stays the same.
    QFile::remove(QDir(package).filePath(Finition::ficheNom));
    for (auto _ : state) {
        finition.verifier();
        if (finition.vus().size() != 1) state.SkipWithError("project forgotten");
    }
}
BENCHMARK(BM_DetectionPassUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
