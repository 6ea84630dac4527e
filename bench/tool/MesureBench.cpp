// Measures a 20-articulation patch of the simulated instrument, in process and as a user runs the
// executable (its start, the loading of its libraries and modules and its end included), and times
// the executable's start alone: a missing patch, which ends with status 2 before any measurement.
// Goal: the executable measures at least 1 000 times real time at any load of the machine, at least
// 2 000 times at a load up to 10; its start within 25 ms. Counters:
//   played_s         seconds of render timeline one measurement plays
//   x_realtime       played seconds per second of wall time
//   onset_error_ms   the largest difference between a measured onset and its configured delay
// Measured (RelWithDebInfo, 2 pinned cores, 5 interleaved repetitions, medians). The start was
// 99 ms wall, 20.7 MiB peak, when the tool linked Widgets, Gui and D-Bus (49 libraries); with those
// in modules (19 libraries), at a load of about 9: the start 30.8 ms; in process 171 ms, 1 206×;
// the executable 273 ms, 755× (--rapide 128 ms, 985×). With the measurement made faster, at a load
// of about 12: the start 31.2 ms; in process 110 ms, 1 872× (--rapide 2 278×); the executable
// 166 ms, 1 241× (--rapide 1 208×). Onset error 0.8 ms throughout. With the correlation's running
// sums kept in registers: in process 93 ms of processor time (107 before), 2 200× at most on a
// free core; its wall time at a load of 21 (212 ms) says nothing of the goal.
// The start beside a bare Qt Core program that prints one line and ends with status 2, same run,
// whole processes: 31 against 23 ms (1.43×), 11.3 MiB peak for both. The measurement's time went to
// the pitch correlation (43 %, now the energies of each lag come from running sums), the sine of
// each sample (21 %, now a rotation) and the stereo fold (12 %). The 2 000× at a load up to 10 was
// not reached at the load of the measuring run (12): what remains of the executable beyond the
// in-process run is its start, logind's module and the result file.
#include "BuiltPath.h"
#include "SimuPatch.h"
#include "VelmorMesure.h"
#include "audio/ComponentRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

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

// The 20-articulation patch in a folder of its own, and the tool's arguments for it.
struct Scene {
    explicit Scene(bool fast)
        : patch(vl::test::patchWithArticulations(20)), package(patch.write(dir.path())),
          out(QDir(dir.path()).filePath(QStringLiteral("mesures"))), arguments{package, out,
                                                                               QStringLiteral("--auto")} {
        if (fast) arguments << QStringLiteral("--rapide");
    }
    QString result() const { return QDir(out).filePath(patch.nom + QStringLiteral(".json")); }

    QTemporaryDir dir;
    vl::test::SimuPatch patch;
    QString package;
    QString out;
    QStringList arguments;
};

// One measurement in this process: the seconds it played, or nothing when it failed.
std::optional<double> measureInProcess(const QStringList& arguments) {
    vl::InProcessInhibitor inhibitor;
    vl::ComponentRegistry registry;
    vl::ComponentRegistry::addBuiltIns(registry);
    vl::OfflineTimeline timeline;
    vl::MeasureEnv env;
    env.registry = &registry;
    env.timeline = &timeline;
    env.console = [](const QString&) {};
    env.inhibitor = &inhibitor;
    env.arguments = QStringList{QStringLiteral("VelmorMesure")} + arguments;
    vl::ScopedMeasureEnv scoped(env);
    if (vl::VelmorMesure::main() != 0) return std::nullopt;
    return timeline.now();
}

void measureTwentyArticulations(benchmark::State& state) {
    const Scene scene(state.range(0) != 0);
    double played = 0;
    double worst = 0;
    for (auto _ : state) {
        const std::optional<double> seconds = measureInProcess(scene.arguments);
        if (!seconds) {
            state.SkipWithError("the measurement failed");
            break;
        }
        played += *seconds;
        state.PauseTiming();
        worst = std::max(worst, largestOnsetError(scene.patch, scene.result()));
        state.ResumeTiming();
    }
    state.counters["played_s"] = benchmark::Counter(played, benchmark::Counter::kAvgIterations);
    state.counters["x_realtime"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    state.counters["onset_error_ms"] = worst;
}

// One run of the executable with a home of its own; its exit code, or -1 when it did not end.
int runExecutable(const QStringList& arguments, const QString& home) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    tool.setProcessEnvironment(environment);
    tool.start(vl::bench::builtPath("VL_MESURE_EXECUTABLE"), arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit) return -1;
    return tool.exitCode();
}

// The measurement as a user starts it: `VelmorMesure patch folder --auto`. The played seconds are the
// in-process run's for the same patch (the render is the same), checked once against the result file.
void executableTwentyArticulations(benchmark::State& state) {
    const Scene scene(state.range(0) != 0);
    const QStringList& arguments = scene.arguments;
    const QString home = QDir(scene.dir.path()).filePath(QStringLiteral("home"));
    QDir().mkpath(home);

    const double played = measureInProcess(arguments).value_or(0);
    if (played <= 0) state.SkipWithError("the in-process measurement failed");
    const QString result = scene.result();
    QFile::remove(result);
    if (runExecutable(arguments, home) != 0 || largestOnsetError(scene.patch, result) > 5)
        state.SkipWithError("the executable did not measure the 20 articulations");
    for (auto _ : state)
        if (runExecutable(arguments, home) != 0) {
            state.SkipWithError("the measurement failed");
            break;
        }
    state.counters["played_s"] = played;
    state.counters["x_realtime"] =
        benchmark::Counter(played * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The executable's start and end alone: a patch that does not exist, status 2.
void executableStart(benchmark::State& state) {
    QTemporaryDir dir;
    const QString home = QDir(dir.path()).filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    const QStringList arguments{QDir(dir.path()).filePath(QStringLiteral("Missing.patch")),
                                QDir(dir.path()).filePath(QStringLiteral("mesures")),
                                QStringLiteral("--auto")};
    if (runExecutable(arguments, home) != 2)
        state.SkipWithError("a missing patch does not end with status 2");
    for (auto _ : state)
        benchmark::DoNotOptimize(runExecutable(arguments, home));
}

} // namespace

BENCHMARK(executableStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(executableTwentyArticulations)
    ->ArgName("rapide")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(measureTwentyArticulations)
    ->ArgName("rapide")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
