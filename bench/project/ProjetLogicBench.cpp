// The project data reader against one memory-mapped scan of the same bytes, on the real project and
// on a synthetic project file of 100 MB. Goal: the reader takes at most 1.5 times the scan.
// Measured (medians of --benchmark_repetitions=9, files mapped without read-ahead): 1.09 times on the
// real project, 0.89 times on the 100 MB file.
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
#include <set>

namespace {

using namespace vl;

void le(QByteArray& b, qsizetype at, std::uint64_t v, int octets) {
    for (int i = 0; i < octets; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}

QByteArray chunk(const char* tag, const QByteArray& donnees, std::uint64_t cle = 0, std::uint32_t tranche = 0,
                 std::int32_t position = 0) {
    QByteArray h(36, '\0');
    for (int i = 0; i < 4; ++i)
        h[i] = tag[3 - i];
    le(h, 6, cle, 8);
    le(h, 14, tranche, 4);
    le(h, 18, std::uint32_t(position), 4);
    le(h, 28, std::uint64_t(donnees.size()), 8);
    return h + donnees;
}

// A large project as Logic writes it: a thousand tracks whose instrument strips carry big plug-in
// states (most of the file), their names, one arrangement and its events.
QByteArray projetSynthetique(qint64 cible) {
    constexpr int pistes = 1000;
    QByteArray f(24, '\0');
    QByteArray song(32, '\x11');
    QByteArray entete = chunk("gnoS", song);
    std::memcpy(entete.data(), "gnoS", 4);
    f += entete;

    std::uint64_t graine = 0x9E3779B97F4A7C15ULL;
    auto aleatoire = [&] {
        graine ^= graine << 13, graine ^= graine >> 7, graine ^= graine << 17;
        return graine;
    };
    const qint64 tailleEtat = (cible - 16 * 1024 * 1024) / pistes;
    for (int i = 0; i < pistes; ++i) {
        QByteArray co(120, '\0');
        co[4] = 0x43;
        co[60] = 0x20;
        const QByteArray nom = "Inst " + QByteArray::number(i + 1);
        co.replace(61, nom.size(), nom);
        f += chunk("AuCO", co, 0, std::uint32_t(i));

        QByteArray cu(145, '\0');
        const QByteArray patch = "\0Strings " + QByteArray::number(i) + ".patch";
        cu.replace(8, patch.size(), patch);
        cu.replace(120, 7, i % 3 ? "Sampler" : "Kontakt");
        le(cu, 132, 0x566c6d72, 4);
        le(cu, 136, 0x61756D75, 4);
        le(cu, 140, 0x4b6e7433 + i % 7, 4);
        QByteArray etat(tailleEtat, '\0');
        for (qsizetype j = 0; j + 8 <= etat.size(); j += 8)
            le(etat, j, aleatoire() & 0x3F3F3F3F3F3F3F3FULL, 8);
        f += chunk("AuCU", cu + etat, 0, std::uint32_t(i));

        QByteArray en(158, 'e');
        const QByteArray piste = "Violons " + QByteArray::number(i + 1);
        QByteArray l(2, '\0');
        le(l, 0, std::uint64_t(piste.size()), 2);
        en += l + piste;
        if (piste.size() % 2) en += '\0';
        QByteArray r(2, '\0');
        le(r, 0, std::uint64_t(i + 1), 2);
        en += r + QByteArray(8, '\0');
        f += chunk("Envi", en, std::uint64_t(1000 + i) << 32);
    }
    f += chunk("MSeq", QByteArray("\x2e\x03") + "Tracks" + QByteArray(40, '\0'), 77);
    for (int i = 0; i < pistes; ++i) {
        QByteArray t(58, '\0');
        le(t, 8, std::uint64_t(1000 + i), 4);
        f += chunk("Trak", t, 0, 0, pistes - 1 - i);
    }
    // The events fill what remains: region records of every track.
    QByteArray ev(qMax<qint64>(0, cible - f.size() - 36), '\0');
    for (qsizetype p = 0; p + 24 <= ev.size(); p += 32) {
        ev[p] = 0x20;
        le(ev, p + 16, 1000 + (p / 32) % pistes, 4);
        ev[p + 23] = char(0x89);
    }
    f += chunk("EvSq", ev, 77);
    le(f, 16, std::uint64_t(f.size() - 24), 8);
    return f;
}

struct Projets {
    QTemporaryDir dossier;
    QString synthetique;
    // The fixtures' folder: VL_FIXTURES from the environment (as the tests take it), else the build's.
    QString reel = (qEnvironmentVariableIsEmpty("VL_FIXTURES") ? QStringLiteral(VL_FIXTURES)
                                                               : qEnvironmentVariable("VL_FIXTURES")) +
                   QStringLiteral("/logic/TestMusic.logicx");

    Projets() {
        synthetique = QDir(dossier.path()).filePath(QStringLiteral("Grand.logicx"));
        QDir().mkpath(synthetique + QStringLiteral("/Alternatives/000"));
        QFile f(synthetique + QStringLiteral("/Alternatives/000/ProjectData"));
        if (f.open(QIODevice::WriteOnly)) f.write(projetSynthetique(100LL * 1024 * 1024));
    }
    const QString& paquet(int n) const { return n == 0 ? reel : synthetique; }
};

Projets& projets() {
    static Projets p;
    return p;
}

// One pass over every byte of the mapped file.
void Scan(benchmark::State& state) {
    const QString fichier = *ProjetLogic::donnees(projets().paquet(int(state.range(0))));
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
    const qint64 taille = QFileInfo(*ProjetLogic::donnees(paquet)).size();
    for (auto _ : state) {
        auto lu = ProjetLogic::lire(paquet);
        benchmark::DoNotOptimize(lu);
        state.SetBytesProcessed(state.bytes_processed() + taille);
    }
}

// The parts of a reading: the walk and the tracks on bytes in memory, and finding the file.
void Analyse(benchmark::State& state) {
    QFile f(*ProjetLogic::donnees(projets().paquet(int(state.range(0)))));
    if (!f.open(QIODevice::ReadOnly)) return state.SkipWithError("no project file");
    const QByteArray octets = f.readAll();
    for (auto _ : state) {
        auto lu = ProjetLogic::lireDonnees(octets);
        benchmark::DoNotOptimize(lu);
    }
}

void Donnees(benchmark::State& state) {
    const QString paquet = projets().paquet(int(state.range(0)));
    for (auto _ : state) {
        auto fichier = ProjetLogic::donnees(paquet);
        benchmark::DoNotOptimize(fichier);
    }
}

BENCHMARK(Scan)->Arg(0)->Arg(1)->ArgName("synthetique")->Unit(benchmark::kMillisecond);
BENCHMARK(Lecture)->Arg(0)->Arg(1)->ArgName("synthetique")->Unit(benchmark::kMillisecond);
BENCHMARK(Analyse)->Arg(0)->Arg(1)->ArgName("synthetique")->Unit(benchmark::kMillisecond);
BENCHMARK(Donnees)->Arg(0)->ArgName("synthetique")->Unit(benchmark::kMillisecond);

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
