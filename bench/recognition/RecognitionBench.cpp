// Reading a sound's name from a player's window.
// - `ocr` of a Kontakt window captured at twice its size (capture, recognition on the recognition
//   thread, grey levels, the wait on the clock) against one bare recognition of the same picture:
//   at most 1.2 times as long. The engine's start-up is measured apart (once per thread).
// - `analyser` over the 150 lines of a busy window: at most a hundredth of that recognition.
// - Scoring and ordering those 150 lines for the teaching dialog (`offre`): within a tenth of a
//   60 Hz frame (1.67 ms).
// - `preparer` with 500 articulation sets and 30 reports: at most twice the bare `zip` run over the
//   folder it made.
//
// Measured (RelWithDebInfo, 8 cores shared with other builds, so wall times are inflated and
// move by a third from run to run; CPU time of the benchmark's thread in brackets):
//   engine start-up 0.83 s (median of 6);
//   bare recognition 330 ms median, 327 ms mean (308 ms);
//   `ocr` 314 ms median, 345 ms mean: 0.95 to 1.06 times the bare recognition with repetitions
//   interleaved at random (--benchmark_repetitions=6 --benchmark_enable_random_interleaving=true),
//   under the 1.2 target; its main thread works 1 ms (window list, capture). What `ocr` adds, one
//   after the other, is 23 ms (`BM_OcrAroundRecognition`), nearly all of it the grey copy, which
//   therefore runs beside the recognition;
//   `analyser` over 150 lines 0.41 ms (0.33 ms): under a thousandth of the recognition;
//   measured earlier at a load of 21: `offre` over 150 lines 4.4 ms (1.64 ms): at the target in
//   CPU time only;
//   `preparer` 114 ms (45 ms) against a bare zip of 60 ms (median of 5, load about 8): 1.9 times,
//   within the target; at a load of 13, 185 to 201 ms against 86 to 95 ms, about 2.1 times. It
//   took about 500 ms (190 ms) while each set was copied with QFile::copy, which makes an unnamed
//   temporary file and syncs it to disk: on a file system without a journal each new inode is
//   searched for past the ones just deleted, and each copy waited for the disk. What is left is
//   the file system's own work: 530 files removed, 530 made, then the zip.
//   Measured (Release, 2 cores at a load of about 9, medians of 5 interleaved), the sets now linked
//   into the work folder and the links of unchanged sets kept from one preparation to the next:
//   `preparer` 96.8 ms (39 ms) against a bare zip of 56.8 ms, 1.7 times (2.9 times before).
#include "BenchScene.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/Task.h"
#include "desktop/ZipArchive.h"
#include "logic/LogicSession.h"
#include "logic/PatchTrackMaker.h"
#include "recognition/Amelioration.h"
#include "recognition/Analyser.h"
#include "recognition/Archive.h"
#include "recognition/Dialogues.h"
#include "recognition/Luminance.h"
#include "recognition/Ocr.h"
#include "sim/LogicBuilder.h"
#include "sim/PlayerScenes.h"
#include "vision/TextRecognition.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

using namespace vl;

const QString kSound = QStringLiteral("Violons Détachés");
const QString kTrack = QStringLiteral("Piste 1");

using Scene = bench::LogicScene;

const sim::PlayerSceneInfo& kontakt() {
    for (const sim::PlayerSceneInfo& info : sim::playerScenes())
        if (info.scene == sim::PlayerScene::kontaktRack) return info;
    return sim::playerScenes().first();
}

// The Kontakt window as `ocr` captures it: twice its size in points.
QImage kontaktPicture() {
    const sim::PlayerSceneInfo& info = kontakt();
    return sim::PluginPictures::paint(sim::playerPicture(info.scene, kSound), (info.size * 2).toSize(),
                                      info.size.width());
}

// The simulated Logic with the Kontakt window of its one track open.
std::unique_ptr<sim::SimulatedLogic> kontaktOpen() {
    const sim::PlayerSceneInfo& info = kontakt();
    sim::Track t;
    t.name = kTrack;
    t.instrument = sim::Plugin{QString::fromUtf8(info.plugin), false};
    sim::PluginLook look;
    look.size = info.size;
    look.picture = sim::playerPicture(info.scene, kSound);
    auto logic = sim::LogicBuilder().track(t).pluginLook(t.instrument.name, look).build();
    logic->model().pluginWindows().open(kTrack, t.instrument.name);
    return logic;
}

// The lines of a busy window: the Kontakt window's own, then rows of a preset list, parameter
// labels with values and shortened names, 150 in all.
QList<KontaktLecture::Ligne> busyLines() {
    QList<KontaktLecture::Ligne> lines = KontaktLecture::lire(kontaktPicture());
    const QStringList words = {QStringLiteral("Warm Strings"),     QStringLiteral("Cutoff"),
                               QStringLiteral("Velocity Curve 2"), QStringLiteral("Bright Keys Layer"),
                               QStringLiteral("Violons Dét...és"), QStringLiteral("Attack 12 ms"),
                               QStringLiteral("RELEASE"),          QStringLiteral("Cuerdas Pizzicato"),
                               QStringLiteral("Legato Slow"),      QStringLiteral("Mod Wheel")};
    for (int i = 0; lines.size() < 150; ++i) {
        const double left = 0.05 + 0.3 * (i % 3);
        const double top = 0.1 + 0.017 * (i / 3 % 50);
        lines.append({words[i % words.size()] + (i % 4 == 0 ? QString() : QString::number(i)),
                      QRectF(left, 1 - top - 0.015, 0.25, 0.015), 0.2 + 0.1 * (i % 5)});
    }
    return lines;
}

void BM_EngineStart(benchmark::State& state) {
    for (auto _ : state) {
        bool started = false;
        // A new thread starts an engine of its own.
        std::thread([&] { started = TesseractRecognition::start(); }).join();
        if (!started) state.SkipWithError("no engine");
    }
}
BENCHMARK(BM_EngineStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareRecognition(benchmark::State& state) {
    const QImage picture = kontaktPicture();
    TesseractRecognition recognition;
    TesseractRecognition::start();
    for (auto _ : state) {
        const QList<TextObservation> lines = recognition.recognize(picture);
        if (lines.isEmpty()) state.SkipWithError("nothing recognised");
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_BareRecognition)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Ocr(benchmark::State& state) {
    Scene scene;
    auto logic = kontaktOpen();
    // The recognition thread's engine is started once for the program's life.
    if (!bench::runOnClock(scene.clock, KontaktLecture::ocr(kTrack, logic->pid()))) {
        state.SkipWithError("ocr did not end");
        return;
    }
    for (auto _ : state) {
        const auto lines = bench::runOnClock(scene.clock, KontaktLecture::ocr(kTrack, logic->pid()));
        if (!lines || lines->isEmpty()) state.SkipWithError("nothing read");
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_Ocr)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `ocr` does around the recognition, one after the other: the window list, the capture at
// twice the window's size and the grey copy (which `ocr` makes beside the recognition). Steadier
// than the difference of two recognitions on a shared machine.
void BM_OcrAroundRecognition(benchmark::State& state) {
    Scene scene;
    auto logic = kontaktOpen();
    for (auto _ : state) {
        const std::optional<ShareableContent> content = WindowCapture::current().shareableContent();
        const QList<ShareableWindow> candidates =
            content ? KontaktLecture::candidats(*content, logic->pid()) : QList<ShareableWindow>{};
        if (candidates.isEmpty()) {
            state.SkipWithError("no window");
            return;
        }
        const QSizeF size = candidates.first().frame.size() * 2;
        const std::optional<QImage> image =
            WindowCapture::current().captureWindow(candidates.first().id, size.toSize());
        if (!image) {
            state.SkipWithError("no capture");
            return;
        }
        benchmark::DoNotOptimize(KontaktLecture::Luminance::from(*image));
    }
}
BENCHMARK(BM_OcrAroundRecognition)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Analyser150Lines(benchmark::State& state) {
    Scene scene;
    const QList<KontaktLecture::Ligne> lines = busyLines();
    for (auto _ : state)
        benchmark::DoNotOptimize(KontaktLecture::analyser(lines, QStringLiteral("Kontakt 7")));
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_Analyser150Lines)->Unit(benchmark::kMicrosecond);

void BM_Offre150Lines(benchmark::State& state) {
    Scene scene;
    const QList<KontaktLecture::Ligne> lines = busyLines();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReglesLecture::offre(lines, QStringLiteral("Zebra"), QStringLiteral("Strings"), kSound));
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_Offre150Lines)->Unit(benchmark::kMicrosecond);

// 500 personal set files of about 4 kB and 30 reports of about 40 kB.
void fillImprovementData() {
    const QString sets =
        Folders::current().inHome(QStringLiteral("Music/Audio Music Apps/Articulation Settings/Mine"));
    QDir().mkpath(sets);
    const QByteArray set = QByteArray("<plist><dict><key>Articulations</key></dict></plist>\n").repeated(80);
    for (int i = 0; i < 500; ++i) {
        QFile f(QDir(sets).filePath(QStringLiteral("My Set %1.plist").arg(i)));
        if (f.open(QIODevice::WriteOnly)) f.write(set);
    }
    const QString reports = PatchTrackMaker::reportDir();
    QDir().mkpath(reports);
    const QByteArray report =
        (QStringLiteral("step in ") + Folders::current().home + QStringLiteral("/Music/x\n"))
            .toUtf8()
            .repeated(800);
    for (int i = 0; i < 30; ++i) {
        QFile f(QDir(reports).filePath(QStringLiteral("releve-%1.txt").arg(i)));
        if (f.open(QIODevice::WriteOnly)) f.write(report);
    }
}

void BM_Preparer(benchmark::State& state) {
    Scene scene;
    fillImprovementData();
    const QSet<Amelioration::Sorte> all(Amelioration::sortes().begin(), Amelioration::sortes().end());
    for (auto _ : state) {
        const std::optional<QString> zip = Amelioration::preparer(all);
        if (!zip) state.SkipWithError("no archive");
    }
}
BENCHMARK(BM_Preparer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareZip(benchmark::State& state) {
    Scene scene;
    fillImprovementData();
    const QSet<Amelioration::Sorte> all(Amelioration::sortes().begin(), Amelioration::sortes().end());
    const std::optional<QString> zip = Amelioration::preparer(all);
    if (!zip) {
        state.SkipWithError("no archive");
        return;
    }
    // The content folder the preparation left beside its zip, zipped again elsewhere.
    const QFileInfo made(*zip);
    const QString content = made.completeBaseName();
    const QString target = QDir(scene.home.path()).filePath(QStringLiteral("bare.zip"));
    for (auto _ : state) {
        QFile::remove(target);
        if (!ZipArchive::zipFolder(made.absolutePath(), content, target)) state.SkipWithError("zip failed");
    }
}
BENCHMARK(BM_BareZip)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
