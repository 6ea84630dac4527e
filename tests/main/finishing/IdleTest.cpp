/*
 * Checks how the finishing waits for Logic to go idle before it starts its work. Two readings of
 * processor time give a load, which is judged together with the time a probe took to answer. The
 * wait ends after six calm samples in a row, gives up after four minutes, and returns at once when
 * no Logic is there. It runs on the simulated clock, so the tests can compare the seconds exactly.
 */
#include "FinishingFixture.h"

#include "finishing/LogicIdle.h"
#include "texts/Texts.h"

#include <limits>

namespace vl::test {
namespace {

using sim::LogicBuilder;

TEST(IdleRuleTest, LoadAndCalm) {
    struct Row {
        const char* why;
        std::uint64_t avant, after;
        double dt, sonde;
        double charge;
        bool calme;
    };
    constexpr std::uint64_t s = 1'000'000'000;
    // Load is processor time over elapsed time, in percent: 0.01 s spent in 0.5 s gives 2. Both
    // limits are exclusive, so 34.9 % is calm while 35 %, or a probe of 0.15 s, is not. An
    // interval of zero gives a load of 0 instead of a division by zero.
    const Row rows[] = {
        {"idle", 10 * s, 10 * s + s / 100, 0.5, 0.01, 2, true},
        {"just below", 0, std::uint64_t(0.1745 * s), 0.5, 0.149, 34.9, true},
        {"35 % exactly", 0, 35 * s / 200, 0.5, 0.0, 35, false},
        {"0.15 s exactly", 0, 0, 0.5, 0.15, 0, false},
        {"slow probe, no load", 0, 0, 0.5, 0.2, 0, false},
        {"no time passed", 5 * s, 9 * s, 0, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const double c = LogicIdle::charge(row.avant, row.after, row.dt);
        EXPECT_NEAR(c, row.charge, 1e-6);
        EXPECT_EQ(LogicIdle::calme(c, row.sonde), row.calme);
    }
    // A failed reading (0) after a real one wraps around to an enormous load.
    const double wrapped = LogicIdle::charge(40 * s, 0, 0.5);
    // In unsigned nanoseconds, 0 minus 40 s is about 1.8e19, some 3.7e12 percent over half a
    // second, so a failed reading counts as busy.
    EXPECT_GT(wrapped, 1e10);
    EXPECT_FALSE(LogicIdle::calme(wrapped, 0));
}

class IdleTest : public FinishingTest {
protected:
    void attendre() { run(finition.attendreLogicLibre()); }
    double debut = 0;
    void SetUp() override { debut = env.clock().now(); }
    double ecoule() { return env.clock().now() - debut; }
};

TEST_F(IdleTest, AnIdleLogicIsLetGoAfterSixSamples) {
    // The simulated Logic lives as long as this pointer, so it has to be held through the wait.
    auto logic = LogicBuilder().tracks(3).build();
    attendre();
    EXPECT_DOUBLE_EQ(ecoule(), 3.0);
    EXPECT_EQ(finition.journal(), QStringList{QStringLiteral("Logic libre après 3 s (processeur 2 %)")});
    EXPECT_EQ(finition.etape(),
              tr("Waiting for Logic to finish loading the instruments… (%lld s)", qint64(3)));
    EXPECT_EQ(logFileText(), finition.journal().first());
}

TEST_F(IdleTest, CalmSamplesMustFollowEachOther) {
    struct Row {
        const char* why;
        std::function<void(sim::SimulatedLogic&)> arrange;
        double seconds;
        QString line;
    };
    // Samples fall every half second. With Logic busy from 2.6 s, those at 0.5 to 2.5 s are calm,
    // the one at 3.0 s is not, and the count starts over: 3.5 to 6.0 s makes six. The reading that
    // fails at 2.5 s leads to 6 s too, so the sample at 3.0 s, measured from that 0, does not
    // count either.
    const Row rows[] = {
        {"loading for 10 s", [](sim::SimulatedLogic& l) { l.model().load().busyFor(10, 80); }, 13.0,
         QStringLiteral("Logic libre après 13 s (processeur 2 %)")},
        {"five calm, one busy, six calm",
         [this](sim::SimulatedLogic& l) {
             env.clock().schedule(2.6, [&l] { l.model().load().busyFor(0.5, 90); });
         },
         6.0, QStringLiteral("Logic libre après 6 s (processeur 2 %)")},
        {"a failed reading",
         [this](sim::SimulatedLogic& l) {
             env.clock().schedule(2.2, [&l] { l.model().load().setFailing(true); });
             env.clock().schedule(2.7, [&l] { l.model().load().setFailing(false); });
         },
         6.0, QStringLiteral("Logic libre après 6 s (processeur 2 %)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        Finition f;
        auto logic = LogicBuilder().tracks(2).build();
        const double start = env.clock().now();
        row.arrange(*logic);
        test::run(env.clock(), f.attendreLogicLibre());
        EXPECT_DOUBLE_EQ(env.clock().now() - start, row.seconds);
        EXPECT_EQ(f.journal(), QStringList{row.line});
    }
}

TEST_F(IdleTest, ABusyOrSlowLogicIsLetGoAfterFourMinutes) {
    struct Row {
        const char* why;
        sim::LogicBuilder builder;
    };
    // A probe that takes 0.2 s is over the 0.15 s limit, so the second Logic is not calm however
    // low its load.
    Row rows[] = {
        {"busy", LogicBuilder().load(60)},
        {"slow to answer", LogicBuilder().latency(0.2, ax::attr::kTitle)},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        Finition f;
        auto logic = row.builder.build();
        const double start = env.clock().now();
        test::run(env.clock(), f.attendreLogicLibre());
        EXPECT_GE(env.clock().now() - start, 240.0);
        EXPECT_LT(env.clock().now() - start, 241.0);
        EXPECT_EQ(f.journal(),
                  QStringList{QStringLiteral("Logic toujours occupé après 4 min : on continue quand même")});
    }
}

TEST_F(IdleTest, WithoutLogicNothingIsSampled) {
    finition.setEtape(QStringLiteral("waiting"));
    attendre();
    // The wait returns without moving the clock, and the step text set above is not overwritten.
    EXPECT_EQ(ecoule(), 0.0);
    EXPECT_TRUE(finition.journal().isEmpty());
    EXPECT_EQ(finition.etape(), QStringLiteral("waiting"));
}

} // namespace
} // namespace vl::test
