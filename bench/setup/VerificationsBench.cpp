// The set-up checks against an articulation folder of 10,000 files and no property list: the
// assistant rebuilds them every 2 s while it is visible, so one build should stay under 5 % of
// that (100 ms).
#include "core/Defaults.h"
#include "core/Folders.h"
#include "setup/Verifications.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

void ChecksOverTenThousandFiles(benchmark::State& state) {
    QTemporaryDir home;
    ScopedFolders folders(home.path());
    ScopedDefaults defaults(folders.folders().preferences + QStringLiteral("/bench.ini"));
    ScopedWorkspace workspace;
    const QDir sets(folders.folders().inHome(QStringLiteral("Music/Audio Music Apps/Articulation Settings")));
    for (int maker = 0; maker < 100; ++maker) {
        const QString folder = sets.filePath(QStringLiteral("Maker %1").arg(maker));
        QDir().mkpath(folder);
        for (int i = 0; i < 100; ++i)
            QFile(folder + QStringLiteral("/Set %1.txt").arg(i)).open(QIODevice::WriteOnly);
    }
    qsizetype files = 0;
    for (const QString& maker : sets.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        files += QDir(sets.filePath(maker)).entryList(QDir::Files).size();
    if (files != 10000) state.SkipWithError("the folder does not hold 10 000 files");
    for (auto _ : state)
        benchmark::DoNotOptimize(Verifications::toutes());
}
BENCHMARK(ChecksOverTenThousandFiles)->Unit(benchmark::kMillisecond);

} // namespace
