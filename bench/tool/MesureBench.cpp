// Measures a 20-articulation patch of the simulated instrument. Counters:
//   played_s         seconds of render timeline one measurement plays
//   x_realtime       played seconds per second of wall time (the goal is at least 100)
//   onset_error_ms   the largest difference between a measured onset and its configured delay
#include "SimuPatch.h"
#include "VelmorMesure.h"
#include "audio/ComponentRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

double largestOnsetError(const vl::test::SimuPatch& patch, const QString& resultFile) {
    QFile file(resultFile);
    if (!file.open(QIODevice::ReadOnly)) return INFINITY;
    const QJsonArray mesures =
        QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("mesures")].toArray();
    if (mesures.size() != qsizetype(patch.articulations.size())) return INFINITY;
    double worst = 0;
    for (qsizetype i = 0; i < mesures.size(); ++i) {
        const auto m = mesures[i].toObject();
        const auto& a = patch.articulations[std::size_t(i)];
        if (!m[QStringLiteral("cc64")].isDouble() || !m[QStringLiteral("cc110")].isDouble()) return INFINITY;
        worst = std::max(worst, std::fabs(m[QStringLiteral("cc64")].toDouble() - a.delay));
        worst =
            std::max(worst, std::fabs(m[QStringLiteral("cc110")].toDouble() - a.delay110.value_or(a.delay)));
    }
    return worst;
}

void measureTwentyArticulations(benchmark::State& state) {
    const bool fast = state.range(0) != 0;
    QTemporaryDir dir;
    const vl::test::SimuPatch patch = vl::test::patchAvecArticulations(20);
    const QString package = patch.write(dir.path());
    const QString out = QDir(dir.path()).filePath(QStringLiteral("mesures"));

    vl::InProcessInhibitor inhibitor;
    vl::ComponentRegistry registry;
    vl::ComponentRegistry::addBuiltIns(registry);
    double played = 0;
    double worst = 0;
    for (auto _ : state) {
        vl::OfflineTimeline timeline;
        vl::MesureEnv env;
        env.registry = &registry;
        env.timeline = &timeline;
        env.console = [](const QString&) {};
        env.inhibitor = &inhibitor;
        env.arguments = {QStringLiteral("VelmorMesure"), package, out, QStringLiteral("--auto")};
        if (fast) env.arguments << QStringLiteral("--rapide");
        vl::ScopedMesureEnv scoped(env);
        if (vl::VelmorMesure::main() != 0) {
            state.SkipWithError("the measurement failed");
            break;
        }
        played += timeline.now();
        state.PauseTiming();
        worst = std::max(worst,
                         largestOnsetError(patch, QDir(out).filePath(patch.nom + QStringLiteral(".json"))));
        state.ResumeTiming();
    }
    state.counters["played_s"] = benchmark::Counter(played, benchmark::Counter::kAvgIterations);
    state.counters["x_realtime"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    state.counters["onset_error_ms"] = worst;
}

} // namespace

BENCHMARK(measureTwentyArticulations)
    ->ArgName("rapide")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
