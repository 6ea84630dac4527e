/*
 * Checks the functions that time and level a recorded note, using sounds built in memory whose
 * right answer follows from how they were made. The cases go from block alignment and period
 * correlation to the onset with its levels, then to the change from one pitch to another. Windows
 * are plain float samples with a rate, so index and rate give the expected milliseconds. Each test
 * builds its own input, and the random ones use fixed seeds so that they repeat exactly.
 */
#include "NoteMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace vl {
namespace {

std::vector<float> tone(double frequency, double rate, std::size_t n, double level = 0.5) {
    std::vector<float> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = float(level * std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    return w;
}

TEST(NoteMeasure, CaleAlignsOnTheNextBlockBoundary) {
    // The boundaries are origin + k * block. With origin 100, 1000 lies 900 past it, which rounds
    // up to two blocks of 512: 1124. A time already on a boundary stays, and 1125 goes on to 1636.
    // A block of 0, -512 or 5000 leaves the time as it is, while 4096 is still used.
    const struct {
        std::int64_t t, block, origin, expected;
    } cases[] = {
        {1000, 512, 100, 1124},  {1124, 512, 100, 1124},  {1125, 512, 100, 1636}, {1000, 0, 100, 1000},
        {1000, -512, 100, 1000}, {1000, 5000, 100, 1000}, {1000, 4096, 0, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " " << c.block << " " << c.origin);
        EXPECT_EQ(cale(c.t, c.block, c.origin), c.expected);
    }
}

TEST(NoteMeasure, CorrelationIsHighForAToneAtItsPeriodOnly) {
    const auto w = tone(440, 44100, 4096);
    // One period of 440 Hz is about 100.23 samples, so the lag need not be whole. The next check
    // uses the period of 554.37 Hz, about 79.5 samples, where the same tone no longer matches
    // itself.
    EXPECT_GT(corr(0, w, 44100.0 / 440), 0.99);
    EXPECT_LT(corr(0, w, 44100.0 / 554.37), 0.9);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-1, 1);
    std::vector<float> noise(4096);
    for (auto& x : noise)
        x = uniform(random);
    EXPECT_LT(std::fabs(corr(0, noise, 100.2)), 0.2);

    // A period too long for a frame, or silence, cannot be evaluated.
    EXPECT_EQ(corr(0, w, 1200), -1);
    EXPECT_EQ(corr(0, std::vector<float>(4096, 0.0f), 100), -1);
}

TEST(NoteMeasure, OnsetIsTheFirstSampleAtATenthOfThePeak) {
    const double r = 48000;
    {
        std::vector<float> w(size_t(1.52 * r), 0.0f);
        // The sound starts at sample 4800, 100 ms into the window at 48 kHz. The expected 80 ms
        // shows that index 0 stands 20 ms before the time from which the onset is counted.
        for (std::size_t i = 4800; i < w.size(); ++i)
            w[i] = 0.5f;
        w[4799] = 0.049f; // below a tenth of the peak
        const Onset o = analyseOnset(w, r);
        ASSERT_TRUE(o.ms);
        EXPECT_NEAR(*o.ms, 80.0, 1e-9);
        ASSERT_TRUE(o.niveaux);
        EXPECT_DOUBLE_EQ(o.niveaux->crete, -6.0);
        EXPECT_DOUBLE_EQ(o.niveaux->rms, -6.0);
        EXPECT_DOUBLE_EQ(o.niveaux->rms400, -6.0);
    }
    {
        // A sound present from the first sample has its onset at index 0, hence a negative time of
        // -20 ms.
        const Onset o = analyseOnset(std::vector<float>(1000, 0.3f), r);
        ASSERT_TRUE(o.ms);
        EXPECT_DOUBLE_EQ(*o.ms, -20.0);
    }
}

TEST(NoteMeasure, SilenceGivesNoOnsetAndNoLevels) {
    // A constant 0.0005 is its own peak, so a purely relative threshold would find an onset at
    // once. Levels this small must count as silence, whatever their sign.
    for (float level : {0.0f, 0.0005f, -0.0005f}) {
        SCOPED_TRACE(level);
        const Onset o = analyseOnset(std::vector<float>(48000, level), 48000);
        EXPECT_FALSE(o.ms);
        EXPECT_FALSE(o.niveaux);
    }
    EXPECT_FALSE(analyseOnset({}, 48000).ms);
}

TEST(NoteMeasure, LevelsNeedMoreThanSixtyFourSamplesAfterTheOnset) {
    const double r = 1000; // the analysed stretch ends at index 1020
    // From 956 to 1020 there are exactly 64 samples, too few for levels; starting at 955 gives 65.
    // The onset is found in both cases.
    for (const auto& [start, withLevels] : {std::pair{956, false}, std::pair{955, true}}) {
        SCOPED_TRACE(start);
        std::vector<float> w(1500, 0.0f);
        for (int i = start; i < 1500; ++i)
            w[std::size_t(i)] = 0.25f;
        const Onset o = analyseOnset(w, r);
        EXPECT_TRUE(o.ms);
        EXPECT_EQ(o.niveaux.has_value(), withLevels);
    }
}

TEST(NoteMeasure, LoudestFourHundredMillisecondsExceedTheWholeWhenTheSoundGrows) {
    const double r = 1000;
    std::vector<float> w(1500, 0.0f);
    for (int i = 20; i < 1500; ++i)
        w[std::size_t(i)] = i < 520 ? 0.05f : 0.5f;
    const Onset o = analyseOnset(w, r);
    ASSERT_TRUE(o.niveaux);
    // The stretch from 20 to 1020 holds 500 samples at 0.05 and 500 at 0.5, about -9 dB as a
    // whole. The loudest 400 fit inside the loud half and give -6.
    EXPECT_GT(o.niveaux->rms400, o.niveaux->rms);
    EXPECT_DOUBLE_EQ(o.niveaux->rms400, -6.0);
    EXPECT_DOUBLE_EQ(decibels(0), -180.0);
    EXPECT_DOUBLE_EQ(decibels(0.5), -6.0);
}

TEST(NoteMeasure, TransitionFindsWhenThePitchLetsGoAndHolds) {
    const double r = 48000;
    const int note = 67;
    const double f1 = 440 * std::pow(2.0, (note - 69) / 12.0),
                 f2 = 440 * std::pow(2.0, (note + 4 - 69) / 12.0);
    // Window from 100 ms before the second note; the pitch moves 60 ms after it.
    const std::size_t move = std::size_t(0.16 * r);
    std::vector<float> w(static_cast<std::size_t>(r));
    double phase = 0;
    // The phase is accumulated instead of computed from i, so the wave stays continuous where the
    // frequency changes and no click disturbs the correlation.
    for (std::size_t i = 0; i < w.size(); ++i) {
        w[i] = float(0.5 * std::sin(phase));
        phase += 2 * std::numbers::pi * (i < move ? f1 : f2) / r;
    }
    const Transition t = analyseTransition(w, r, note);
    ASSERT_TRUE(t.debut);
    ASSERT_TRUE(t.arrivee);
    EXPECT_NEAR(*t.debut, 60, 12);
    EXPECT_NEAR(*t.arrivee, 60, 12);
    EXPECT_LE(*t.debut, *t.arrivee);

    // A second pitch that never settles: a start, no arrival.
    std::vector<float> unsettledSound(w.begin(), w.begin() + std::ptrdiff_t(move));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    while (unsettledSound.size() < w.size())
        unsettledSound.push_back(uniform(random));
    const Transition unsettled = analyseTransition(unsettledSound, r, note);
    EXPECT_TRUE(unsettled.debut);
    EXPECT_FALSE(unsettled.arrivee);

    // Four frames or fewer: nothing.
    const Transition tooShort =
        analyseTransition(std::vector<float>(w.begin(), w.begin() + 1024 + 3 * 128 + 1), r, note);
    EXPECT_FALSE(tooShort.debut);
    EXPECT_FALSE(tooShort.arrivee);
}

} // namespace
} // namespace vl
