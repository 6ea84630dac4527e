// The sound capture's two reads that run between polls or frames.
// Goals: reading and splitting an answer of 5,000 paths costs at most 1.5 ms, a hundredth of the
// bridge's 0.15 s poll period; reading the next sound's name from 150 recognised lines of a
// Kontakt window costs at most 1.67 ms, a tenth of a 60 Hz frame; the capture loop's own work for
// one sound (its step lines, the names met, the filing place and its check, two log lines written
// out at once into a full log), without its waits, recognition and saving, costs at most 4 ms, a
// hundredth of the 0.4 s reading wait.
// Measured (RelWithDebInfo, loaded 8-core machine): 5,000 paths 0.40 ms; 150 lines 0.25 ms.
// Measured (Release, 2 cores at a load of about 9, medians of 5): 5,000 paths 0.47 ms; 150 lines
// 0.26 ms; the loop's step 0.084 ms wall, 0.068 ms CPU (12.3 to 13 ms while each log line
// rewrote and synced the whole log). The loop itself runs in CaptureLoopBench.cpp.
#include "capturesons/CaptureProcedure.h"
#include "capturesons/CaptureSons.h"
#include "capturesons/KontaktLua.h"
#include "capturesons/NextSoundArrow.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "logic/KontaktLecture.h"
#include "texts/Texts.h"

#include <QDir>
#include <QSet>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

const QString kToken = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

void BM_AnswerOf5000Paths(benchmark::State& state) {
    QByteArray bytes = kToken.toUtf8() + "\nok\nViolins\n/Volumes/Samples/Strings Library\n";
    for (int i = 0; i < 5000; ++i)
        bytes += "/Volumes/Samples/Strings Library/Instruments/Section/Violins Long Sordino " +
                 QByteArray::number(i) + ".nki\n";
    bytes.chop(1);
    const std::optional<KontaktLua::Answer> read = KontaktLua::readAnswer(bytes, kToken);
    if (!read || !read->ok || read->lignes.filter(QStringLiteral(".nki")).size() != 5000)
        state.SkipWithError("the answer does not hold its 5,000 paths");
    for (auto _ : state) {
        const std::optional<KontaktLua::Answer> answer = KontaktLua::readAnswer(bytes, kToken);
        benchmark::DoNotOptimize(answer->lignes.size());
    }
}
BENCHMARK(BM_AnswerOf5000Paths)->Unit(benchmark::kMicrosecond);

void BM_LireSuivant150Lines(benchmark::State& state) {
    QList<KontaktLecture::Ligne> lines;
    for (int i = 0; i < 150; ++i) {
        const double y = 0.05 + (i % 50) * 0.018;
        const double x = 0.05 + (i / 50) * 0.3;
        lines.append({QStringLiteral("Parameter %1 Value").arg(i), QRectF(x, y, 0.2, 0.015)});
    }
    lines.append({QStringLiteral("01. Violins Long Sordino…"), QRectF(0.3, 0.685, 0.3, 0.02)});
    const QPointF arrow(0.8, 0.3);
    // The report log it writes goes to a home of its own.
    const QTemporaryDir home;
    const ScopedFolders scoped(home.path());
    const std::optional<QString> read =
        NextSoundArrow::lireSuivant(lines, QStringLiteral("Kontakt 8"), arrow);
    if (lines.size() != 151 || !read || !read->contains(QStringLiteral("Violins Long Sordino")))
        state.SkipWithError("the 150 lines and the name are not read");
    for (auto _ : state) {
        const std::optional<QString> name =
            NextSoundArrow::lireSuivant(lines, QStringLiteral("Kontakt 8"), arrow);
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_LireSuivant150Lines)->Unit(benchmark::kMicrosecond);

void BM_LoopStepOwnWork(benchmark::State& state) {
    const QTemporaryDir home;
    const ScopedFolders scoped(home.path());
    const QString editeur = QStringLiteral("Native Instruments");
    const QString lecteur = QStringLiteral("Kontakt 8");
    CaptureSons controller;
    const ScopedCaptureSons scopedController(controller);
    controller.serieCapture = QStringLiteral("Strings Library");
    // A run far into a library: 2,000 names met, half of them filed, and a full report log.
    QSet<QString> vus;
    for (int i = 0; i < 2000; ++i) {
        const QString nom = QStringLiteral("Violins Long Sordino %1").arg(i);
        vus.insert(nom);
        if (i % 2 == 0) QDir().mkpath(controller.emplacement(nom, editeur, lecteur));
    }
    for (int i = 0; i < 6000; ++i)
        writeTrace(lcReportLog(), QStringLiteral("capture Lua : chargé « Violins Long Sordino %1 »").arg(i));
    const QString premier = QStringLiteral("Violins Long Sordino 0"),
                  second = QStringLiteral("Violins Long Sordino 1");
    if (vus.size() != 2000 || KontaktLecture::releve().size() != 6000 ||
        !CaptureProcedure::alreadyFiled(premier, editeur, lecteur) ||
        CaptureProcedure::alreadyFiled(second, editeur, lecteur))
        state.SkipWithError("not 2,000 names met, half of them filed, and a log of 6,000 lines");
    KontaktLecture::setImmediat(true);
    int n = 0;
    for (auto _ : state) {
        const QString nom = QStringLiteral("Violins Long Sordino %1").arg(n++ % 4000);
        QString etape = vl::tr("Sound %ld of %ld: reading…", 1000, 5000);
        writeTrace(lcReportLog(), QStringLiteral("capture Lua : chargé « ") + nom + QStringLiteral(" »"));
        const bool met = vus.contains(nom);
        etape = vl::tr("Sound %ld of %ld: %@", 1000, 5000, nom);
        const bool filed = CaptureProcedure::alreadyFiled(nom, editeur, lecteur);
        if (filed)
            writeTrace(lcReportLog(), QStringLiteral("« ") + nom + QStringLiteral(" » déjà capturé : passé"));
        benchmark::DoNotOptimize(met);
        benchmark::DoNotOptimize(etape);
    }
    KontaktLecture::setImmediat(false);
}
BENCHMARK(BM_LoopStepOwnWork)->Unit(benchmark::kMicrosecond);

} // namespace
