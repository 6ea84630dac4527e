// The Automatic Rename's own work between Logic's answers.
// - The loop head of 200 tracks that all keep their names: the instrument looked up in the project
//   file's maps and the keep test, with the step line and the report line of each. No request goes
//   to Logic for such a track. Goal: at most 1 ms per track (the `per_track_ms` counter).
// - Building the five maps from a reading of 2,000 tracks against the reading itself (with the
//   Kontakt fingerprints, as the run reads it). Goal: at most a tenth of the reading.
// Measured once on a loaded machine (load 18, libraries of the Test build): 0.03 ms of processor
// time per kept track; the maps 11 ms against 6.7 s for the reading of a 48 MB file.
#include "SyntheticProject.h"

#include "core/Clock.h"
#include "core/Folders.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicSession.h"
#include "logic/Texts.h"
#include "project/ProjetLogic.h"
#include "rename/FileProposals.h"
#include "rename/RenommageLogic.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

std::optional<EmpreintesKontakt::Resultat> rien(const std::vector<std::uint64_t>&) {
    return std::nullopt;
}

void BM_KeptTracksLoopHead(benchmark::State& state) {
    QTemporaryDir home;
    ScopedFolders folders{home.path()};
    LogicSession session;
    ScopedLogicSession scopedSession{session};
    RenommageLogic r;
    std::vector<ProjetLogic::Piste> pistes;
    QStringList noms;
    for (int i = 0; i < 200; ++i) {
        ProjetLogic::Piste p;
        p.numero = i + 1;
        p.nom = QStringLiteral("Violins Legato %1 a").arg(i + 1);
        p.instrument = QStringLiteral("Kontakt 7");
        p.jeu = QStringLiteral("Violins [Legato]");
        pistes.push_back(p);
        noms << p.nom;
    }
    const FileProposals fichier = FileProposals::construire(pistes, rien);
    int gardees = 0;
    for (auto _ : state) {
        for (qsizetype i = 0; i < noms.size(); ++i) {
            r.setEtape(tr("Track %ld of %ld: “%@”", qint64(i + 1), qint64(noms.size()), noms[i]));
            if (RenommageLogic::dejaNommee(noms[i], fichier.instrument(noms[i]))) {
                ++gardees;
                KontaktLecture::trace(QStringLiteral("« ") + noms[i] +
                                      QStringLiteral(" » : déjà nommée, gardée"));
            }
        }
    }
    if (gardees != 200 * int(state.iterations())) state.SkipWithError("a name was not kept");
    state.counters["per_track_ms"] = benchmark::Counter(
        double(state.iterations()) * 200 / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeptTracksLoopHead)->Unit(benchmark::kMicrosecond);

const QByteArray& fichier2000() {
    static const QByteArray f = bench::projetSynthetique(48LL * 1024 * 1024, 2000);
    return f;
}

void BM_Reading2000Tracks(benchmark::State& state) {
    for (auto _ : state) {
        const auto pistes = ProjetLogic::lireDonnees(fichier2000(), true);
        if (!pistes || pistes->size() != 2000) state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(pistes);
    }
}
BENCHMARK(BM_Reading2000Tracks)->Unit(benchmark::kMillisecond);

void BM_MapsFrom2000Tracks(benchmark::State& state) {
    const auto pistes = ProjetLogic::lireDonnees(fichier2000(), true);
    if (!pistes) {
        state.SkipWithError("reading failed");
        return;
    }
    for (auto _ : state) {
        const FileProposals f = FileProposals::construire(*pistes, rien);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_MapsFrom2000Tracks)->Unit(benchmark::kMillisecond);

} // namespace
