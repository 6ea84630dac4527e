// The project data reader against one memory-mapped scan of the same bytes, on the two real projects
// of the fixtures (0: TestMusic, 683 kB; 2: GlitterBalloons, 411 kB) and on a synthetic project file
// of 100 MB (1). Goal: the reader takes at most 1.5 times the scan.
// Measured (medians of --benchmark_repetitions=9, files mapped without read-ahead): 1.09 times on the
// real project, 0.89 times on the 100 MB file.
// Measured (Release, 2 cores at a load of about 9, medians of 9 interleaved), after sizing the
// tables from the file: TestMusic 0.215 ms against 0.088 ms (2.45 times), GlitterBalloons 0.202
// against 0.073 ms (2.75 times), the 100 MB file 14.7 against 9.2 ms (1.59 times). On the small
// files a fixed part dominates: finding the data file 0.033 ms, mapping and unmapping, the walk's
// table inserts; the analysis alone takes 0.074 and 0.082 ms, under the scan.
// Release, 2 cores at a load of about 8, medians of 5, the program before and after in turns, after
// finding the data file with one listing and one status read (0.020 to 0.024 ms, was 0.032 to
// 0.033): TestMusic 0.178 and 0.220 ms against scans of 0.143 and 0.139 ms (1.25 and 1.58 times,
// was 1.80 and 1.95), GlitterBalloons 0.186 and 0.156 ms against 0.076 and 0.078 ms (2.46 and 2.00
// times, was 2.71 and 2.92), the 100 MB file 1.13 and 1.24 times (was 1.57 and 1.66). The floor on
// GlitterBalloons is the analysis itself: 0.085 to 0.094 ms on bytes in memory, more than the
// mapped scan of its 411 kB, mostly the chunk walk and its table inserts.
// Release, 2 cores at a load of about 4, medians of 9 with the benchmarks interleaved, the
// program before and after in turns (three runs each), after the walk only appends to flat tables
// resolved for the arrangement's tracks in one pass (the hash inserts and their allocations were
// two thirds of the analysis), sequence and strip names are decoded when asked and tags are tested
// as one word: the analysis on bytes in memory 0.012 to 0.016 ms for TestMusic and 0.012 to 0.019
// for GlitterBalloons (was 0.048 to 0.080 and 0.060 to 0.094). Reader / scan: TestMusic 1.09, 0.96
// and 0.84, GlitterBalloons 0.99, 1.29 and 1.12, the 100 MB file 1.21, 1.02 and 1.08, the goal met
// (before, in the same runs: 1.58, 1.39, 1.81; 2.54, 2.84, 3.03; 1.35, 1.40, 1.53). What a reading
// of a small project adds to the scan's open, map, faults and unmap is now mostly fixed: finding
// the data file (a listing and a status read, about 0.015 ms) and the local time zone's check for
// its date; the ratios move by 0.3 from run to run with the machine's load.
#include "SyntheticProject.h"
#include "audio/ComponentRegistry.h"
#include "core/MappedFile.h"
#include "project/ProjetLogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

using namespace vl;
using bench::projetSynthetique;

struct Projets {
    // The machine's components, which name the projects' plug-ins.
    ComponentRegistry machine;
    ScopedComponentRegistry installed{machine};
    QTemporaryDir dossier;
    QString synthetique;
    // The fixtures' folder: VL_FIXTURES from the environment (as the tests take it), else the build's.
    QString fixtures = qEnvironmentVariableIsEmpty("VL_FIXTURES") ? QStringLiteral(VL_FIXTURES)
                                                                  : qEnvironmentVariable("VL_FIXTURES");
    QString reel = fixtures + QStringLiteral("/logic/TestMusic.logicx");
    QString reel2 = fixtures + QStringLiteral("/logic/GlitterBalloons.logicx");

    Projets() {
        ComponentRegistry::addBuiltIns(machine);
        synthetique = QDir(dossier.path()).filePath(QStringLiteral("Grand.logicx"));
        QDir().mkpath(synthetique + QStringLiteral("/Alternatives/000"));
        QFile f(synthetique + QStringLiteral("/Alternatives/000/ProjectData"));
        if (f.open(QIODevice::WriteOnly)) f.write(projetSynthetique(100LL * 1024 * 1024));
    }
    // 0 and 2: the real projects; 1: the synthetic one.
    const QString& paquet(int n) const { return n == 0 ? reel : n == 2 ? reel2 : synthetique; }
};

Projets& projets() {
    static Projets p;
    return p;
}

// The data file of project `n`; without it (the real project needs the fixtures) the benchmark is
// skipped with the reason.
std::optional<QString> dataOrSkip(benchmark::State& state, int n) {
    auto fichier = ProjetLogic::donnees(projets().paquet(n));
    if (!fichier)
        state.SkipWithError(("no project file in " + projets().paquet(n).toStdString() +
                             " (the fixtures folder; VL_FIXTURES names another)")
                                .c_str());
    return fichier;
}

// One pass over every byte of the mapped file.
void Scan(benchmark::State& state) {
    const auto donnees = dataOrSkip(state, int(state.range(0)));
    if (!donnees) return;
    const QString fichier = *donnees;
    for (auto _ : state) {
        const MappedFile mappe(fichier);
        const QByteArrayView o = mappe.bytes();
        std::uint64_t somme = 0;
        qsizetype i = 0;
        for (; i + 8 <= o.size(); i += 8) {
            std::uint64_t mot;
            std::memcpy(&mot, o.data() + i, 8);
            somme += mot;
        }
        for (; i < o.size(); ++i)
            somme += std::uint8_t(o[i]);
        benchmark::DoNotOptimize(somme);
        state.SetBytesProcessed(state.bytes_processed() + o.size());
    }
}

void Lecture(benchmark::State& state) {
    const QString paquet = projets().paquet(int(state.range(0)));
    const auto donnees = dataOrSkip(state, int(state.range(0)));
    if (!donnees) return;
    const qint64 taille = QFileInfo(*donnees).size();
    for (auto _ : state) {
        auto readBack = ProjetLogic::lire(paquet);
        benchmark::DoNotOptimize(readBack);
        state.SetBytesProcessed(state.bytes_processed() + taille);
    }
}

// The parts of a reading: the walk and the tracks on bytes in memory, and finding the file.
void Analyse(benchmark::State& state) {
    const auto donnees = dataOrSkip(state, int(state.range(0)));
    if (!donnees) return;
    QFile f(*donnees);
    if (!f.open(QIODevice::ReadOnly)) return state.SkipWithError("no project file");
    const QByteArray octets = f.readAll();
    for (auto _ : state) {
        auto readBack = ProjetLogic::readData(octets);
        benchmark::DoNotOptimize(readBack);
    }
}

void Donnees(benchmark::State& state) {
    const QString paquet = projets().paquet(int(state.range(0)));
    for (auto _ : state) {
        auto fichier = ProjetLogic::donnees(paquet);
        benchmark::DoNotOptimize(fichier);
    }
}

BENCHMARK(Scan)->Arg(0)->Arg(1)->Arg(2)->ArgName("fichier")->Unit(benchmark::kMillisecond);
BENCHMARK(Lecture)->Arg(0)->Arg(1)->Arg(2)->ArgName("fichier")->Unit(benchmark::kMillisecond);
BENCHMARK(Analyse)->Arg(0)->Arg(1)->Arg(2)->ArgName("fichier")->Unit(benchmark::kMillisecond);
BENCHMARK(Donnees)->Arg(0)->ArgName("fichier")->Unit(benchmark::kMillisecond);

// Prints, after the usual table, the reader's time over the scan's for each file.
class Rapport final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Single runs, or the median of repetitions when there are some.
            const bool mediane = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.error_occurred || (r.run_type != Run::RT_Iteration && !mediane)) continue;
            const std::string nom = r.run_name.function_name;
            const std::string fichier = r.run_name.args;
            if (mediane || !m_medianes.count(nom + fichier)) m_temps[fichier][nom] = r.GetAdjustedRealTime();
            if (mediane) m_medianes.insert(nom + fichier);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [fichier, temps] : m_temps) {
            if (!temps.count("Scan") || !temps.count("Lecture")) continue;
            const double rapport = temps.at("Lecture") / temps.at("Scan");
            std::cout << "reader / scan, " << fichier << ": " << rapport
                      << (rapport <= 1.5 ? "  (goal met: <= 1.5)\n" : "  (goal NOT met: > 1.5)\n");
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_temps;
    std::set<std::string> m_medianes;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    projets();
    Rapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return 0;
}
