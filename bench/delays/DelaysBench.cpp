// The delay engine's costs that run on every redraw of the Delays panel.
//
//   bench_delays --benchmark_filter=Match   a track matching nothing through every step of `groupes`,
//                                           beside one pass computing the key of every name of the
//                                           5,000-name table (target: at most a tenth of it)
//   bench_delays --benchmark_filter=Reload  an unchanged `reloadIfNeeded` beside loading a 2 MB table
//                                           (target: at least 100 times cheaper)
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "delays/Delais.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vl;

// A temporary home holding a shared table of `names` patches, each with `rows` articulations.
class Home {
public:
    Home(int names, int rows)
        : m_folders(m_dir.path()), m_defaults(m_dir.filePath("defaults.ini")), m_clock(m_manual) {
        QByteArray json = "{";
        for (int i = 0; i < names; ++i) {
            if (i) json += ',';
            const QByteArray name = "Library " + QByteArray::number(i % 97) + " Patch " +
                                    QByteArray::number(i) + " [v" + QByteArray::number(i % 5) + "]";
            m_names.append(QString::fromUtf8(name));
            json +=
                '"' + name + "\":[{\"banque\":\"Bank\",\"instrument\":\"" + name + "\",\"articulations\":[";
            for (int r = 0; r < rows; ++r) {
                if (r) json += ',';
                json += "{\"nom\":\"Articulation " + QByteArray::number(r) +
                        "\",\"ms\":" + QByteArray::number(r) + ",\"m64\":" + QByteArray::number(r + 10) +
                        ",\"m110\":" + QByteArray::number(r + 5) + '}';
            }
            json += "]}]";
        }
        json += '}';
        m_bytes = json.size();
        ensureFolder(Folders::current().appData());
        QFile file(Delais::sources().first());
        if (file.open(QIODevice::WriteOnly)) file.write(json);
    }
    const QStringList& names() const { return m_names; }
    qint64 bytes() const { return m_bytes; }

private:
    QTemporaryDir m_dir;
    ScopedFolders m_folders;
    ScopedDefaults m_defaults;
    ManualClock m_manual;
    ScopedClock m_clock;
    QStringList m_names;
    qint64 m_bytes = 0;
};

void BM_MatchNothing(benchmark::State& state) {
    Home home(5000, 6);
    Delais delais;
    delais.setResources({}, {});
    delais.reloadIfNeeded();
    if (delais.index().size() < 5000) state.SkipWithError("the table does not hold its 5 000 names");
    const QString track = QStringLiteral("AB Nothing Like It [v9]");
    for (auto _ : state)
        benchmark::DoNotOptimize(delais.groupes(track, QStringLiteral("No Such Set.plist")));
}
BENCHMARK(BM_MatchNothing)->Unit(benchmark::kMicrosecond);

void BM_KeyOfEveryName(benchmark::State& state) {
    Home home(5000, 1);
    if (home.names().size() != 5000) state.SkipWithError("not 5 000 names");
    for (auto _ : state)
        for (const QString& name : home.names())
            benchmark::DoNotOptimize(Delais::key(name));
}
BENCHMARK(BM_KeyOfEveryName)->Unit(benchmark::kMicrosecond);

void BM_ReloadUnchanged(benchmark::State& state) {
    Home home(5000, 6);
    Delais delais;
    delais.setResources({}, {});
    delais.reloadIfNeeded();
    if (delais.index().size() < 5000 || delais.tableReads() != 1)
        state.SkipWithError("the 5 000 names were not read once");
    for (auto _ : state)
        delais.reloadIfNeeded();
    state.counters["reads"] = delais.tableReads();
}
BENCHMARK(BM_ReloadUnchanged)->Unit(benchmark::kMicrosecond);

void BM_ReloadTwoMegabytes(benchmark::State& state) {
    Home home(5000, 6);
    state.counters["bytes"] = double(home.bytes());
    if (home.bytes() < 2000000) state.SkipWithError("the table is not of 2 MB");
    for (auto _ : state) {
        Delais delais;
        delais.setResources({}, {});
        delais.reloadIfNeeded();
        benchmark::DoNotOptimize(delais.index().size());
    }
}
BENCHMARK(BM_ReloadTwoMegabytes)->Unit(benchmark::kMillisecond);

} // namespace
