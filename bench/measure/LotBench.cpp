// The batch window's analysis of a 500-track project whose file is current, against what it cannot
// avoid (reading the headers and the project file once; goal at most 1.2×); and the first index of
// 5,000 set files against the same walk by find(1) (goal at most 2×).
// Measured in a RelWithDebInfo tree, the machine under load (medians of five, main thread's
// processor time): analysis 16–20 ms against 18–20 ms for the headers and one read, about 1.0–1.1×
// (1.56× while it read the file twice, copied the rows at each new row and synced the step log to
// the disk at each line); index 6.8 ms against find's 27 ms.
#include "BenchScene.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "delays/Delais.h"
#include "logic/LogicSession.h"
#include "logic/PatchTrackMaker.h"
#include "measure/LotRules.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"
#include "project/ProjetLogic.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

// A saved project of `count` tracks open in the simulated Logic, every track selected.
struct Project : bench::LogicScene {
    Delais delais;
    ScopedDelais delaisScope{delais};
    MesureTarnly::Measuring measuring;
    MesureTarnly::ScopedMeasuring measuringScope{measuring};
    std::unique_ptr<sim::SimulatedLogic> logic;
    QString package;

    explicit Project(int count) : package(home.path() + QStringLiteral("/Projet.logicx")) {
        delais.setResources({}, {});
        measuring.setServices(std::make_shared<QuietMeasureServices>(&delais));
        QList<int> all;
        for (int n = 1; n <= count; ++n)
            all.append(n);
        sim::LogicBuilder builder;
        builder.projectPath(package).savesTracks().tracks(count, QStringLiteral("Piste")).selected(all);
        for (int n = 1; n <= count; n += 2)
            builder.trackSet(QStringLiteral("Piste %1").arg(n), QStringLiteral("Jeu"))
                .trackArticulations(QStringLiteral("Piste %1").arg(n),
                                    {QStringLiteral("Long"), QStringLiteral("Court")});
        logic = builder.build();
        logic->activate();
        logic->model().projectFiles().save();
        clock.advance(2);
    }
};

void BM_HeadersAndOneRead(benchmark::State& state) {
    Project p(int(state.range(0)));
    for (auto _ : state) {
        PatchTrackMaker maker;
        const auto headers = bench::runOnClock(p.clock, maker.entetesPistes());
        const auto lecture = ProjetLogic::lire(p.package);
        if (!lecture || !headers || headers->size() != state.range(0)) state.SkipWithError("nothing read");
        benchmark::DoNotOptimize(lecture);
    }
}
BENCHMARK(BM_HeadersAndOneRead)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_AnalysisOfACurrentFile(benchmark::State& state) {
    Project p(int(state.range(0)));
    MesureLot lot;
    // A rack that names no track, and no set files.
    class RackWithoutSets final : public QuietBatchMeasureServices {
    public:
        bool rack() const override { return true; }
        std::optional<QString> cheminJeu(const QString&) const override { return std::nullopt; }
    };
    lot.setServices(std::make_shared<RackWithoutSets>());
    lot.setSeulementSelection(true);
    for (auto _ : state) {
        if (!bench::runOnClock(p.clock, lot.analyser()) || lot.pistes().size() != state.range(0))
            state.SkipWithError(lot.phase().toStdString().c_str());
    }
}
BENCHMARK(BM_AnalysisOfACurrentFile)->Arg(500)->Unit(benchmark::kMillisecond);

// 5,000 set files in 100 folders of 10 vendors, and a few other files.
struct SetTrees {
    QTemporaryDir home;
    QString root = home.path() + QStringLiteral("/Music/Audio Music Apps/Articulation Settings");
    SetTrees() {
        for (int v = 0; v < 10; ++v)
            for (int l = 0; l < 10; ++l) {
                const QString folder = root + QStringLiteral("/Vendor %1/Library %2").arg(v).arg(l);
                QDir().mkpath(folder);
                for (int s = 0; s < 50; ++s) {
                    QFile f(folder + QStringLiteral("/Set %1-%2-%3.plist").arg(v).arg(l).arg(s));
                    f.open(QIODevice::WriteOnly);
                }
                QFile(folder + QStringLiteral("/read me.txt")).open(QIODevice::WriteOnly);
            }
    }
};

void BM_SetIndexFirstFill(benchmark::State& state) {
    SetTrees trees;
    for (auto _ : state) {
        const QHash<QString, QString> index = LotRules::indexArtSets({trees.root});
        if (index.size() != 5000) state.SkipWithError("incomplete index");
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_SetIndexFirstFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetFilesByFind(benchmark::State& state) {
    SetTrees trees;
    for (auto _ : state) {
        QProcess find;
        find.start(QStringLiteral("find"), {trees.root, QStringLiteral("-type"), QStringLiteral("f"),
                                            QStringLiteral("-name"), QStringLiteral("*.plist")});
        find.waitForFinished(-1);
        const QByteArray out = find.readAllStandardOutput();
        if (out.count('\n') != 5000) state.SkipWithError("find failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SetFilesByFind)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
