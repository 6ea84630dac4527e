// Writing a track name against the simulated Logic: the inspector search over 150 000 elements
// (budget 5 s; the target is a tenth of it) with a plain walk of the same tree reading role and
// children as its reference, and a second track written through the remembered field (the target
// is no element of the tree read: no "AXChildren" request at all).
// Measured (Release, 2 cores at a load of about 8, three runs each, the same benchmark before and
// after in turns): before, 516 to 646 ms for 734 000 requests (5 an element), the plain walk 165 to
// 225 ms beside it; after, with one request an element reading role, children and description (and
// a static text's value and title until the label is found), 294 to 362 ms for 148 000 requests,
// the plain walk 185 to 241 ms (2 requests an element). Target met: 0.06 to 0.07 of the budget.
#include "BenchScene.h"
#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "input/InProcessInput.h"
#include "logic/LogicAX.h"
#include "logic/LogicSession.h"
#include "logic/PatchTrackMaker.h"
#include "rename/NameRules.h"
#include "rename/RenommageLogic.h"
#include "sim/LogicAccessibility.h"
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
    ManualClock clock;
    ScopedClock scopedClock{clock};
    ScopedWorkspace workspace;
    ScopedInput input;
    LogicSession session;
    ScopedLogicSession scopedSession{session};
};

// Logic with its inspector shown and, before its track-name label, a tree of `filler` elements.
std::unique_ptr<sim::SimulatedLogic> logicWithInspector(int filler) {
    sim::InspectorOptions options;
    options.filler = filler;
    auto logic = sim::LogicBuilder().inspector(options).track("Piano").track("Strings").selected({2}).build();
    logic->model().setOn(QStringLiteral("inspector"), true);
    return logic;
}

void BM_ChercherChamp(benchmark::State& state) {
    Scene scene;
    QDir().mkpath(scene.folders.folders().developer());
    auto logic = logicWithInspector(148'000);
    RenommageLogic r;
    const ax::Element app = ax::Element::application(logic->pid());
    const ax::Element fenetre = RenommageLogic::fenetreProjet(app);
    for (auto _ : state) {
        const auto found = r.chercherChamp(fenetre, 150'000);
        if (!found) state.SkipWithError("field not found");
        benchmark::DoNotOptimize(found);
    }
    // Seconds per search over the 5 s budget: the target is at most 0.1.
    state.counters["budget_share"] = benchmark::Counter(
        double(state.iterations()) * 5.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    logic->accessibility().resetCounts();
    r.chercherChamp(fenetre, 150'000);
    state.counters["requests"] = logic->accessibility().requests();
}
BENCHMARK(BM_ChercherChamp)->Unit(benchmark::kMillisecond);

// Reference: one plain depth-first walk of the same tree reading role and children, the
// floor of any search that looks at every element.
void BM_PlainWalk(benchmark::State& state) {
    Scene scene;
    auto logic = logicWithInspector(148'000);
    const ax::Element app = ax::Element::application(logic->pid());
    const ax::Element fenetre = RenommageLogic::fenetreProjet(app);
    qint64 seen = 0;
    for (auto _ : state) {
        QList<ax::Element> pile{fenetre};
        int count = 0;
        while (!pile.isEmpty() && count < 150'000) {
            const ax::Element e = pile.takeLast();
            ++count;
            benchmark::DoNotOptimize(LogicAX::role(e));
            pile.append(LogicAX::kids(e));
        }
        seen += count;
    }
    state.counters["elements"] = double(seen) / double(std::max<qint64>(1, state.iterations()));
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

void BM_SecondTrackThroughTheRememberedField(benchmark::State& state) {
    Scene scene;
    QDir().mkpath(scene.folders.folders().developer());
    auto logic = logicWithInspector(0);
    logic->model().setHidden(QStringLiteral("track.rename"), true);
    RenommageLogic r;
    PatchTrackMaker maker;
    const ax::Element app = ax::Element::application(logic->pid());
    const auto found = r.chercherChamp(RenommageLogic::fenetreProjet(app), 150'000);
    if (!found) {
        state.SkipWithError("field not found");
        return;
    }
    r.champPiste = found->champ;
    // The Track-menu attempt reads the menus' children; only what the write reads beyond is counted.
    logic->accessibility().resetCounts();
    maker.actionnerMenu(NameRules::renameMenuPaths());
    const int menuReads = logic->accessibility().requests(ax::attr::kChildren);
    qint64 reads = 0;
    int n = 0;
    for (auto _ : state) {
        logic->accessibility().resetCounts();
        if (!bench::runOnClock(scene.clock, r.renommer(QStringLiteral("Strings %1").arg(++n), maker))
                 .value_or(false))
            state.SkipWithError("not renamed");
        reads += logic->accessibility().requests(ax::attr::kChildren) - menuReads;
    }
    // The target is 0.
    state.counters["tree_reads"] = double(reads) / double(std::max<qint64>(1, state.iterations()));
}
BENCHMARK(BM_SecondTrackThroughTheRememberedField)->Unit(benchmark::kMicrosecond);

} // namespace
