// Take splitting and the Piano Roll re-read over a large take.
//
//   bench_decoupage --benchmark_filter=Parts  the part list of a take of 10,000 notes and 500
//                                             articulation changes, beside one pass over the notes
//                                             (goal: at most 3 times it)
//   bench_decoupage --benchmark_filter=Text   the text reading of 10,000 notes against 60 names,
//                                             beside one pass folding the same notes' texts
//                                             (goal: at most 3 times it)
#include "delays/AutoReread.h"
#include "delays/DecoupageRules.h"
#include "delays/Delais.h"
#include "logic/LogicAX.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

constexpr int kNotes = 10'000;
constexpr int kChanges = 500;

struct Take {
    std::vector<DecoupageRules::Changement> changements;
    std::vector<double> notes;
};

// Notes every 0.1 s, an articulation change every 20 notes.
Take take() {
    Take t;
    for (int i = 0; i < kNotes; ++i)
        t.notes.push_back(0.1 * i + 0.05);
    for (int i = 0; i < kChanges; ++i)
        t.changements.push_back({QStringLiteral("Art %1").arg(i % 7), 0.1 * (i * kNotes / kChanges)});
    return t;
}

// The take holds its 10,000 notes and 500 changes.
bool holdsTake(const Take& t) {
    return t.notes.size() == std::size_t(kNotes) && t.changements.size() == std::size_t(kChanges);
}

void PartsOfATake(benchmark::State& state) {
    const Take t = take();
    const std::optional<DecoupageRules::Repere> repere = DecoupageRules::Repere{0, 1, 1};
    const auto cut = DecoupageRules::parties(
        t.changements, t.notes, [&](double m) { return DecoupageRules::position(repere, 120, 4, m); });
    if (!holdsTake(t) || !cut || cut->size() != std::size_t(kChanges))
        state.SkipWithError("the take is not split into its 500 parts");
    for (auto _ : state) {
        const auto parts = DecoupageRules::parties(
            t.changements, t.notes, [&](double m) { return DecoupageRules::position(repere, 120, 4, m); });
        benchmark::DoNotOptimize(parts);
    }
}
BENCHMARK(PartsOfATake)->Unit(benchmark::kMillisecond);

// One pass: every note's position.
void PartsOnePass(benchmark::State& state) {
    const Take t = take();
    const std::optional<DecoupageRules::Repere> repere = DecoupageRules::Repere{0, 1, 1};
    if (!holdsTake(t)) state.SkipWithError("the take does not hold its 10,000 notes");
    for (auto _ : state) {
        for (double n : t.notes)
            benchmark::DoNotOptimize(DecoupageRules::position(repere, 120, 4, n));
    }
}
BENCHMARK(PartsOnePass)->Unit(benchmark::kMillisecond);

QStringList noteTexts() {
    QStringList texts;
    for (int i = 0; i < kNotes; ++i)
        texts.append(QStringLiteral("Note C%1, Articulation %2 Légère, vélocité %3")
                         .arg(i % 8)
                         .arg(i % 70)
                         .arg(i % 127));
    return texts;
}

void TextReading(benchmark::State& state) {
    const QStringList texts = noteTexts();
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names.append(QStringLiteral("Articulation %1 Légère").arg(i));
    names = Delais::longestFirst(names);
    QStringList folded;
    for (const QString& t : texts)
        folded.append(LogicAX::fold(t));
    // Every one of the 60 names is found in the notes' texts.
    if (texts.size() != kNotes || AutoReread::tally(names, folded).table.size() != 60)
        state.SkipWithError("not 10,000 texts read against 60 names");
    for (auto _ : state) {
        QStringList folded;
        folded.reserve(texts.size());
        for (const QString& t : texts)
            folded.append(LogicAX::fold(t));
        benchmark::DoNotOptimize(AutoReread::tally(names, folded));
    }
}
BENCHMARK(TextReading)->Unit(benchmark::kMillisecond);

// One pass: folding the notes' texts, as the reading does first.
void TextOnePass(benchmark::State& state) {
    const QStringList texts = noteTexts();
    if (texts.size() != kNotes) state.SkipWithError("not 10,000 texts");
    for (auto _ : state) {
        for (const QString& t : texts)
            benchmark::DoNotOptimize(LogicAX::fold(t));
    }
}
BENCHMARK(TextOnePass)->Unit(benchmark::kMillisecond);

} // namespace
