// Time per item of reading the whole menu catalogue of the simulated Logic (about 3000 commands)
// and of folding names.
#include "core/Clock.h"
#include "logic/LogicAX.h"
#include "logic/LogicSession.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

void BM_WalkCatalogue(benchmark::State& state) {
    ManualClock clock;
    ScopedClock scopedClock(clock);
    ScopedWorkspace workspace;
    LogicSession session;
    ScopedLogicSession scopedSession(session);
    // Built last, so it is destroyed first, while the session, workspace and clock set up above
    // are still in place.
    auto logic = sim::LogicBuilder().recentProjects(int(state.range(0))).build();
    // The recent projects are commands of the catalogue too.
    const qsizetype commands = LogicAX::walk(logic->pid()).size();
    // With argument 0 the floor is 100 commands; with 2700 it is 2700. An error raised here,
    // before the loop, keeps the loop from running.
    if (commands < 100 || commands < state.range(0)) state.SkipWithError("the catalogue is not of its size");
    qsizetype items = 0;
    for (auto _ : state) {
        const QList<MenuNode> catalogue = LogicAX::walk(logic->pid());
        items += catalogue.size();
        benchmark::DoNotOptimize(catalogue.data());
    }
    state.SetItemsProcessed(items);
    // Total items over iterations gives the mean catalogue size, so two walks of 3000 items report
    // 3000.
    state.counters["commands"] = double(items) / double(state.iterations());
    // A rate divides items by elapsed time and the inversion turns that into seconds per item:
    // 3000 items in 6 ms show as 2 µs.
    state.counters["per_item"] =
        benchmark::Counter(double(items), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkCatalogue)->Arg(0)->Arg(2700)->Unit(benchmark::kMillisecond);

QStringList names(int count) {
    // Accented capitals stand beside plain ASCII, so folding meets both kinds of text.
    static const char* const stems[] = {"Éditeur de partition", "Piano Roll",         "Table de mixage",
                                        "ÑANDÚ Strings",        "Módulo MIDI",        "Kontakt 7",
                                        "Effet MIDI",           "Sans titre - Pistes"};
    QStringList list;
    list.reserve(count);
    // The stems repeat every eight names and the number keeps each name distinct: i = 9 gives
    // "Piano Roll 9".
    for (int i = 0; i < count; ++i)
        list.append(QString::fromUtf8(stems[i % std::size(stems)]) + QStringLiteral(" %1").arg(i));
    return list;
}

void BM_Fold(benchmark::State& state) {
    // Built before the loop so that only the folding is timed.
    const QStringList list = names(int(state.range(0)));
    for (auto _ : state)
        for (const QString& name : list)
            benchmark::DoNotOptimize(LogicAX::fold(name));
    state.SetItemsProcessed(state.iterations() * list.size());
    state.counters["per_item"] = benchmark::Counter(
        double(state.iterations() * list.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Fold)->Arg(10000);

} // namespace
