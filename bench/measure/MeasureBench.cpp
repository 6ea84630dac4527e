/*
 * Times one measurement of the demo patch in two ways: by starting the tool directly as a child
 * process, and by going through MesureTarnly::lancer with its services installed. The gap between
 * the two is what the program's own path adds. Both report wall-clock time, because the processor
 * time of this process would leave out the tool's.
 */
#include "BuiltPath.h"
#include "core/Folders.h"
#include "core/Task.h"
#include "delays/Delais.h"
#include "delays/PersonalTable.h"
#include "measure/Mesure.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

// The tool alone, as a shell would run it.
void BM_ToolAlone(benchmark::State& state) {
    QTemporaryDir home;
    const QString out = home.path() + QStringLiteral("/mesures");
    for (auto _ : state) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(bench::builtPath("VL_MESURE_EXE"), {bench::builtPath("VL_DEMO_PATCH"), out,
                                                       QStringLiteral("--auto"), QStringLiteral("--rapide")});
        // No time limit, so a slow run is timed in full; the output and exit code are read only
        // once the tool has ended.
        tool.waitForFinished(-1);
        benchmark::DoNotOptimize(tool.readAll());
        if (tool.exitCode() != 0) state.SkipWithError("the tool failed");
    }
}
BENCHMARK(BM_ToolAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same measurement as the program runs it, on the real clock and Qt's event loop.
void BM_ThroughLancer(benchmark::State& state) {
    QTemporaryDir home;
    ScopedFolders folders(home.path());
    Delais delais;
    delais.setResources({}, {});
    MesureTarnly::Measuring measuring(std::make_shared<QuietMeasureServices>(&delais));
    const MesureTarnly::ScopedMeasuring installed(measuring);
    for (auto _ : state) {
        bool done = false;
        int stored = 0;
        QEventLoop loop;
        start(MesureTarnly::lancer(bench::builtPath("VL_MESURE_EXE"), bench::builtPath("VL_DEMO_PATCH"),
                                   QStringLiteral("Violons"), QString(), false),
              [&](MesureTarnly::Resultat result) {
                  stored = result.n;
                  done = true;
                  loop.quit();
              });
        // The callback may already have run inside start. Quitting a loop that is not yet running
        // has no effect, so entering it then would wait forever. Waiting here also keeps the
        // locals captured by reference alive until the callback has used them.
        if (!done) loop.exec();
        if (stored == 0) state.SkipWithError("nothing was stored");
    }
}
BENCHMARK(BM_ThroughLancer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
