// The bounce watcher's periodic work. Goals: one tick with 200 pending files takes at most 1 % of
// its 1.5 s period (15 ms); refusing 100,000 reported paths that are not audio takes at most a tenth
// of it (150 ms).
// Measured (medians of --benchmark_repetitions=3, on a busy machine): 5.1 ms wall, 1.3 ms CPU per
// tick with 200 pending files; 39 ms wall, 9.4 ms CPU for 100,000 refused paths.
#include "bounces/Bounces.h"
#include "core/Clock.h"
#include "core/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

BounceLogic withoutLogic() {
    BounceLogic logic;
    logic.running = [] { return false; };
    return logic;
}

// Empty files stay pending for as long as they exist: every tick checks all of them.
void BM_TickWithPendingFiles(benchmark::State& state) {
    QTemporaryDir root;
    ManualClock clock;
    ScopedClock scopedClock(clock);
    ScopedFolders folders(root.path());
    Bounces bounces(withoutLogic());
    const QString dossier = root.filePath(QStringLiteral("Desktop/Bounces"));
    QDir().mkpath(dossier);
    for (int i = 0; i < state.range(0); ++i) {
        const QString path = dossier + QStringLiteral("/Mix %1.wav").arg(i);
        QFile(path).open(QIODevice::WriteOnly);
        bounces.candidat(path, BounceSource::spotlight);
    }
    if (bounces.enAttente().size() != state.range(0)) state.SkipWithError("not every file is pending");
    for (auto _ : state)
        bounces.tic();
    state.counters["pending"] = double(bounces.enAttente().size());
}
BENCHMARK(BM_TickWithPendingFiles)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_RefuseNonAudioPaths(benchmark::State& state) {
    ManualClock clock;
    ScopedClock scopedClock(clock);
    Bounces bounces(withoutLogic());
    QStringList paths;
    const char* extensions[] = {"txt", "plist", "logicx", "nki", "json", "png", "aifc", "ogg"};
    for (int i = 0; i < state.range(0); ++i)
        paths << QStringLiteral("/Users/me/Music/Projects/Song %1/Alternatives/000/File %2.%3")
                     .arg(i % 50)
                     .arg(i)
                     .arg(QLatin1String(extensions[i % 8]));
    if (paths.size() != state.range(0)) state.SkipWithError("not the paths asked for");
    for (const QString& p : paths)
        bounces.candidat(p, BounceSource::projet);
    // Every path is refused: seven in eight by their extension, the audio ones as Logic's own files
    // (a project's alternatives).
    if (!bounces.enAttente().isEmpty()) state.SkipWithError("a path was not refused");
    for (auto _ : state)
        for (const QString& p : paths)
            bounces.candidat(p, BounceSource::projet);
    state.counters["pending"] = double(bounces.enAttente().size());
}
BENCHMARK(BM_RefuseNonAudioPaths)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
