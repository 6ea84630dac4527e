// The track classifier on one name with its player. Goal: a warm classification costs at most twice
// the family expressions run directly over the same two normalised texts (nothing rebuilt per call).
// The first, cold call (every expression compiled) is reported apart, each in a process of its own:
// in the same process, interleaved repetitions ran it warm (0.137 ms).
// Measured (medians of --benchmark_repetitions=5, CPU time): warm 17.7 us against 13.4 us direct,
// 1.3 times; the cold call about 20 ms. Again (RelWithDebInfo, 2 pinned cores at a load of about 9,
// 5 interleaved repetitions): warm 19.4 us against 14.5 us direct, 1.34 times; cold 13.7 ms.
#include "BuiltPath.h"
#include "classifier/Classeur.h"

#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

const QString kName = QStringLiteral("Mystery Tone_3.nki");
const QString kPlayer = QStringLiteral("Kontakt 7");

// Cold: the first classification of a process, so each one runs in a process of its own; the time
// is the one that process measured around its call (its start and end not counted).
void BM_ClasserCold(benchmark::State& state) {
    for (auto _ : state) {
        QProcess child;
        child.start(bench::builtPath("VL_COLD_CLASSIFICATION"), {});
        bool ok = child.waitForFinished(30000) && child.exitStatus() == QProcess::NormalExit &&
                  child.exitCode() == 0;
        const double micros = ok ? child.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
        if (!ok) {
            state.SkipWithError("the cold classification did not run");
            return;
        }
        state.SetIterationTime(micros / 1e6);
    }
}
BENCHMARK(BM_ClasserCold)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClasserWarm(benchmark::State& state) {
    const QStringList input{kName + QLatin1Char('\t') + kPlayer};
    if (Classeur::classer(input).size() != 1 || Classeur::familles().size() != 28)
        state.SkipWithError("not one name classified against the 28 families");
    for (auto _ : state) {
        const std::vector<Classement> r = Classeur::classer(input);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_ClasserWarm)->Unit(benchmark::kMicrosecond);

// The floor: the 28 expressions, compiled beforehand, run over the two texts already normalised.
// Neither text matches any family, so both walks run to the end as in the classification above.
void BM_ExpressionsDirect(benchmark::State& state) {
    std::vector<QRegularExpression> expressions;
    for (const Classeur::Famille& f : Classeur::familles()) {
        QStringList pieces;
        for (const QString& k : f.keywords)
            pieces << QStringLiteral("(?<![a-z0-9])") + QRegularExpression::escape(k) +
                          QStringLiteral("(?![a-z0-9])");
        expressions.emplace_back(pieces.join(QLatin1Char('|')));
        expressions.back().optimize();
    }
    if (expressions.size() != 28) state.SkipWithError("not the 28 families");
    const QString name = Classeur::norm(kName);
    const QString player = Classeur::norm(kPlayer);
    for (auto _ : state) {
        int hits = 0;
        for (const QString* text : {&name, &player})
            for (const QRegularExpression& e : expressions)
                hits += e.match(*text).hasMatch();
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ExpressionsDirect)->Unit(benchmark::kMicrosecond);

} // namespace
