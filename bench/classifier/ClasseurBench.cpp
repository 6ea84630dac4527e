// The track classifier on one name with its player. Goal: a warm classification costs at most twice
// the family expressions run directly over the same two normalised texts (nothing rebuilt per call).
// The first, cold call (every expression compiled) is reported apart, as the first benchmark.
// Measured (medians of --benchmark_repetitions=5, CPU time): warm 17.7 us against 13.4 us direct,
// 1.3 times; the cold call about 20 ms.
#include "classifier/Classeur.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

const QString kName = QStringLiteral("Mystery Tone_3.nki");
const QString kPlayer = QStringLiteral("Kontakt 7");

void BM_ClasserCold(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<Classement> r = Classeur::classer({kName + QLatin1Char('\t') + kPlayer});
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_ClasserCold)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMicrosecond);

void BM_ClasserWarm(benchmark::State& state) {
    const QStringList input{kName + QLatin1Char('\t') + kPlayer};
    Classeur::classer(input);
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
