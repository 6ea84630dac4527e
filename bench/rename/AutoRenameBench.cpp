// The Automatic Rename's own work between Logic's answers.
// - The loop head of 200 tracks that all keep their names, through the run's own `keepAtLoopHead`
//   (step text, the instrument looked up in the project file's maps, the keep test, the two report
//   lines), with a simulated Logic running. Goal: at most 1 ms per track (`per_track_us`, wall
//   microseconds per kept track, at most 1,000) and no request to Logic (`requests`, 0; any request
//   marks the run failed).
// - Building the five maps from a reading of 2,000 tracks against the reading itself (with the
//   Kontakt fingerprints, as the run reads it). Goal: at most a tenth of the reading.
// Measured in the RelWithDebInfo tree on a shared machine (load 6 to 7): 28 to 99 µs per kept track
// (median of three runs 47 µs: 9.5 ms of wall time and 2.5 ms of processor time per 200 tracks; the
// rest is the report log's synced writes, one every 200 lines), no request to Logic; the maps 0.7 ms
// against 1.4 s for the reading of a 48 MB file.
#include "SyntheticProject.h"

#include "audio/ComponentRegistry.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "input/InProcessInput.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicSession.h"
#include "project/ProjetLogic.h"
#include "rename/FileProposals.h"
#include "rename/RenommageLogic.h"
#include "sim/LogicAccessibility.h"
#include "sim/LogicBuilder.h"
#include "texts/Texts.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

std::optional<EmpreintesKontakt::Resultat> noFingerprint(const std::vector<std::uint64_t>&) {
    return std::nullopt;
}

// The machine's components, which name the tracks' plug-ins, installed for one benchmark.
struct Machine {
    Machine() { ComponentRegistry::addBuiltIns(components); }
    ComponentRegistry components;
    ScopedComponentRegistry installed{components};
};

// Logic runs with the 200 tracks; the run's own loop head (`keepAtLoopHead`) is timed on the real clock, so
// the figure is the wall time a user waits, the report log's writes included.
void BM_KeptTracksLoopHead(benchmark::State& state) {
    constexpr int count = 200;
    QTemporaryDir home;
    ScopedFolders folders{home.path()};
    ScopedWorkspace workspace;
    ScopedInput input;
    LogicSession session;
    ScopedLogicSession scopedSession{session};
    const Machine machine;
    QDir().mkpath(folders.folders().developer());
    sim::LogicBuilder builder;
    std::vector<ProjetLogic::Piste> pistes;
    QStringList noms;
    for (int i = 0; i < count; ++i) {
        ProjetLogic::Piste p;
        p.numero = i + 1;
        p.nom = QStringLiteral("Violins Legato %1 a").arg(i + 1);
        p.instrument = QStringLiteral("Kontakt 7");
        p.jeu = QStringLiteral("Violins [Legato]");
        pistes.push_back(p);
        noms << p.nom;
        builder.track(p.nom);
    }
    const auto logic = builder.selected({1}).build();
    RenommageLogic r;
    const FileProposals fichier = FileProposals::construire(pistes, noFingerprint);
    logic->accessibility().resetCounts();
    Clock& clock = Clock::current();
    double seconds = 0;
    int gardees = 0;
    for (auto _ : state) {
        const double debut = clock.now();
        for (int i = 0; i < count; ++i)
            gardees += r.keepAtLoopHead(noms[i], i, count, fichier, clock.now());
        seconds += clock.now() - debut;
    }
    if (gardees != count * int(state.iterations())) state.SkipWithError("a name was not kept");
    if (logic->accessibility().requests() > 0) state.SkipWithError("a kept track sent a request to Logic");
    state.counters["per_track_us"] = seconds * 1e6 / (double(state.iterations()) * count);
    state.counters["requests"] = logic->accessibility().requests();
}
BENCHMARK(BM_KeptTracksLoopHead)->Unit(benchmark::kMicrosecond);

const QByteArray& file2000() {
    static const QByteArray f = bench::projetSynthetique(48LL * 1024 * 1024, 2000);
    return f;
}

void BM_Reading2000Tracks(benchmark::State& state) {
    const Machine machine;
    for (auto _ : state) {
        const auto pistes = ProjetLogic::readData(file2000(), true);
        if (!pistes || pistes->size() != 2000) state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(pistes);
    }
}
BENCHMARK(BM_Reading2000Tracks)->Unit(benchmark::kMillisecond);

void BM_MapsFrom2000Tracks(benchmark::State& state) {
    const Machine machine;
    const auto pistes = ProjetLogic::readData(file2000(), true);
    if (!pistes) {
        state.SkipWithError("reading failed");
        return;
    }
    for (auto _ : state) {
        const FileProposals f = FileProposals::construire(*pistes, noFingerprint);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_MapsFrom2000Tracks)->Unit(benchmark::kMillisecond);

} // namespace
