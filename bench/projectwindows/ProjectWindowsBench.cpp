// The project windows' file work on big packages.
// - The renamed copy's worker step (copy the package beside it, the names of every track written
//   into the copy's project data as it is copied) on a package with a 100 MB project data file
//   and 300 MB of audio files, against `cp -a` of the same package. Goal: at most 1.3 times.
// - The optimisation's weighing of a package of 20,000 files (`mesurer`) against one walk summing
//   the same allocated sizes. Goal: at most 2.5 times (it walks the package about twice).
// Measured in the Test build (-O1, one run on a loaded machine): the copy alone 115 ms, cp -a 115 ms
// (1.0 times); the renamed copy of all 1,000 tracks 12 to 15 s, nearly all of it in the project
// writer's renaming (cause not yet found); the weighing 212 ms against 101 ms (2.1 times).
// Measured (Release, 2 cores at a load of about 9, medians of 5 interleaved): the renamed copy of
// 1,000 tracks 212 ms, the copy alone 187 ms, cp -a 178 ms: 1.19 times (2.29 times while the copy
// was written, then rewritten whole and synced by the renaming).
#include "SyntheticProject.h"

#include "core/FileSize.h"
#include "projectwindows/FluxCopie.h"
#include "projectwindows/Optimisation.h"
#include "projectwindows/Renommage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

void ecrire(const QString& chemin, const QByteArray& octets) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly)) f.write(octets);
}

struct Paquets {
    QTemporaryDir dossier;
    QString gros; // 100 MB of project data, 300 MB of audio
    QString many; // 20,000 small files

    Paquets() {
        gros = QDir(dossier.path()).filePath(QStringLiteral("Big.logicx"));
        ecrire(gros + QStringLiteral("/Alternatives/000/ProjectData"),
               bench::projetSynthetique(100LL * 1024 * 1024));
        QByteArray audio(10 * 1024 * 1024, '\0');
        for (qsizetype i = 0; i < audio.size(); ++i)
            audio[i] = char((i * 2654435761u) >> 13);
        for (int i = 0; i < 30; ++i)
            ecrire(gros + QStringLiteral("/Media/Audio Files/take %1.wav").arg(i), audio);

        many = QDir(dossier.path()).filePath(QStringLiteral("Many.logicx"));
        for (int i = 0; i < 20000; ++i)
            ecrire(many + QStringLiteral("/Media/Audio Files/%1/take %2.wav").arg(i / 500).arg(i),
                   QByteArray(100 + i % 3000, 'a'));
        ecrire(many + QStringLiteral("/Alternatives/000/ProjectData"), "data");
    }
};

Paquets& paquets() {
    static Paquets p;
    return p;
}

// Files in a package.
int fileCount(const QString& paquet) {
    int n = 0;
    QDirIterator it(paquet, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// The big package holds its 100 MB of project data and its 30 audio files of 10 MB.
bool bigPackageComplete(benchmark::State& state) {
    const QString donnees = paquets().gros + QStringLiteral("/Alternatives/000/ProjectData");
    if (QFileInfo(donnees).size() >= 100LL * 1024 * 1024 && fileCount(paquets().gros) == 31) return true;
    state.SkipWithError("the package does not hold 100 MB of project data and 30 audio files");
    return false;
}

// The package of many files holds its 20,000 audio files and its project data.
bool manyFilesPackageComplete(benchmark::State& state) {
    if (fileCount(paquets().many) == 20001) return true;
    state.SkipWithError("the package does not hold its 20,000 files");
    return false;
}

void removeTree(const QString& chemin) {
    QDir(chemin).removeRecursively();
}

void RenamedCopy(benchmark::State& state) {
    std::map<qint64, QString> noms;
    for (int i = 0; i < 1000; ++i)
        noms[1000 + i] = QStringLiteral("Strings %1").arg(i);
    const auto copier = Renommage::renamedCopy(noms);
    if (!bigPackageComplete(state)) return;
    for (auto _ : state) {
        const QString copie =
            FluxCopie::copierEtModifier(paquets().gros, QStringLiteral("renamed"), {}, copier);
        state.PauseTiming();
        removeTree(copie);
        state.ResumeTiming();
    }
}
BENCHMARK(RenamedCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The copy alone, to see which step of the worker costs what.
void CopyAlone(benchmark::State& state) {
    if (!bigPackageComplete(state)) return;
    for (auto _ : state) {
        const QString copie = FluxCopie::copierEtModifier(paquets().gros, QStringLiteral("copied"), {});
        state.PauseTiming();
        removeTree(copie);
        state.ResumeTiming();
    }
}
BENCHMARK(CopyAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void CopieCpA(benchmark::State& state) {
    const QString copie = paquets().gros + QStringLiteral(" cp");
    if (!bigPackageComplete(state)) return;
    for (auto _ : state) {
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), paquets().gros, copie});
        state.PauseTiming();
        removeTree(copie);
        state.ResumeTiming();
    }
}
BENCHMARK(CopieCpA)->Unit(benchmark::kMillisecond)->UseRealTime();

void Mesurer(benchmark::State& state) {
    if (!manyFilesPackageComplete(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(Optimisation::mesurer(paquets().many));
}
BENCHMARK(Mesurer)->Unit(benchmark::kMillisecond);

void UnParcours(benchmark::State& state) {
    if (!manyFilesPackageComplete(state)) return;
    for (auto _ : state) {
        qint64 somme = 0;
        QDirIterator it(paquets().many, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            somme += allocatedSize(it.next());
        benchmark::DoNotOptimize(somme);
    }
}
BENCHMARK(UnParcours)->Unit(benchmark::kMillisecond);

} // namespace
