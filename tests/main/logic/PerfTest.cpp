/*
 * Checks how slow work on the main thread is noted, against a clock that the tests move by hand.
 * Perf::measure keeps a labelled sample of a slow pass, while the timer begun by Perf::start
 * compares its real firing time with its 20 ms period and turns a long delay into a line of text.
 * That line names the recent samples, so tests run their passes before the tick that should report
 * them. The lines also reach a report on disk, provided the developer folder exists.
 */
#include "logic/Perf.h"
#include "LogicTest.h"
#include "logic/ScrollActivity.h"
#include "texts/DateText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vl {
namespace {

class PerfTest : public test::LogicTest {
protected:
    // A pass of main-thread work that holds the thread for `seconds`.
    void pass(const QString& label, double seconds) {
        Perf::measure(label, [&] { env.clock().block(seconds); });
    }
    // The main thread is held for `seconds`, then the sampling timer fires.
    void holdThenTick(double seconds) {
        env.clock().block(seconds);
        // A fatal assertion leaves only this helper: the calling test runs on and fails later on
        // its own checks.
        ASSERT_TRUE(env.clock().step());
    }
    // A report that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison.
    QString report() const {
        QFile file(QDir(env.folders().developer()).filePath("diagnostic-fluidite.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(PerfTest, MeasureRecordsPassesLongerThanEightMilliseconds) {
    struct Row {
        double seconds;
        bool recorded;
    };
    const Row rows[] = {{0.001, false}, {0.008, false}, {0.0081, true}, {0.25, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        // Each row needs its own session: the 8.1 ms sample would otherwise still be there and
        // make two for the 250 ms row.
        test::FreshLogicSession session;
        pass(QStringLiteral("boucle"), row.seconds);
        ASSERT_EQ(Perf::samples().size(), row.recorded ? 1u : 0u);
        if (row.recorded) {
            EXPECT_EQ(Perf::samples()[0].label, QStringLiteral("boucle"));
            EXPECT_NEAR(Perf::samples()[0].milliseconds, row.seconds * 1000, 1e-6);
            // The sample carries the time at which the pass ended, since the clock has not moved
            // after the hold.
            EXPECT_EQ(Perf::samples()[0].time, env.clock().now());
        }
    }
}

TEST_F(PerfTest, MeasureReturnsTheResultOfItsWork) {
    // This pass takes no time on the clock and leaves no sample, which is why the later count is 1
    // and not 2.
    EXPECT_EQ(Perf::measure(QStringLiteral("lecture"), [] { return 42; }), 42);
    const QString text = Perf::measure(QStringLiteral("liste"), [&] {
        env.clock().block(0.02);
        return QStringLiteral("ok");
    });
    EXPECT_EQ(text, QStringLiteral("ok"));
    ASSERT_EQ(Perf::samples().size(), 1u);
    EXPECT_EQ(Perf::samples()[0].label, QStringLiteral("liste"));
}

TEST_F(PerfTest, KeepsTheLastTwoHundredSlowPasses) {
    for (int i = 1; i <= 201; ++i)
        pass(QStringLiteral("p%1").arg(i), 0.01);
    const auto samples = Perf::samples();
    ASSERT_EQ(samples.size(), 200u);
    EXPECT_EQ(samples.front().label, QStringLiteral("p2"));
    EXPECT_EQ(samples.back().label, QStringLiteral("p201"));
}

TEST_F(PerfTest, TimerNotesBlocksOfMoreThanSixtyMilliseconds) {
    Perf::start();
    Perf::start(); // a second start adds no second timer
    EXPECT_EQ(env.clock().pending(), 1u);
    // The tick was due after 20 ms and comes after 80, so it is 60 ms late; the limit is strict,
    // and 81 ms gives the first line.
    holdThenTick(0.080); // lateness 60: no line
    EXPECT_TRUE(Perf::hitches().isEmpty());
    holdThenTick(0.081);
    ASSERT_EQ(Perf::hitches().size(), 1);
    const QString line = Perf::hitches()[0];
    EXPECT_TRUE(line.endsWith(QStringLiteral("  blocage 61 ms · tiroir=fermé défilement=non · "
                                             "rien de mesuré (Qt / affichage)")))
        << line.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  blocage"))
                    .match(line)
                    .hasMatch());
    EXPECT_TRUE(line.startsWith(timeWithMillis(env.clock().wallTime())));
    // The timer goes on firing every 20 ms without a line while nothing blocks.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(env.clock().step());
    EXPECT_EQ(Perf::hitches().size(), 1);
}

TEST_F(PerfTest, HitchNamesThePassesOfTheLastSixTenthsOfASecond) {
    Perf::setOpenCategory([] { return QStringLiteral("Cordes"); });
    Perf::start();
    // With the final 0.2 s hold, this pass ended 700.5 ms before the tick and is left out, while
    // the next one ended 498.5 ms before it and is named.
    pass(QStringLiteral("ancien"), 0.010); // 0.7 s before the hitch
    env.clock().block(0.19);
    pass(QStringLiteral("rack"), 0.012); // 0.5 s before
    env.clock().block(0.288);
    pass(QStringLiteral("boucle"), 0.0105); // 0.2 s before
    ScrollActivity::liveScrollStarted();
    holdThenTick(0.2);
    ASSERT_EQ(Perf::hitches().size(), 1);
    EXPECT_TRUE(Perf::hitches()[0].endsWith(
        QStringLiteral(" ms · tiroir=Cordes défilement=oui · rack 12 ms, boucle 10 ms")))
        << Perf::hitches()[0].toStdString();
}

TEST_F(PerfTest, ReportIsRewrittenAtMostEveryTwoSeconds) {
    ASSERT_TRUE(QDir().mkpath(env.folders().developer()));
    Perf::start();
    holdThenTick(0.5); // first hitch: written at once
    const QString header = QStringLiteral("Blocages du fil principal (> 60 ms) — ") +
                           dateDescription(env.clock().wallTime()) + QStringLiteral("\n\n");
    EXPECT_EQ(report(), header + Perf::hitches()[0]);

    holdThenTick(1.0); // 1 s after the write: not rewritten
    EXPECT_EQ(Perf::hitches().size(), 2);
    EXPECT_EQ(report().count(QStringLiteral("blocage")), 1);

    // The write catches up on the line that was held back: the file goes from one line to three.
    holdThenTick(1.1); // 2.1 s after the write
    EXPECT_EQ(report().count(QStringLiteral("blocage")), 3);
    EXPECT_TRUE(report().endsWith(Perf::hitches()[2])); // no line feed after the last line
}

TEST_F(PerfTest, NoDeveloperFolderNoReportButLinesKept) {
    Perf::start();
    // The lateness runs from 80 ms to 380 ms in steps of 1 ms. That makes 301 lines for 300
    // places, so the oldest one, 80 ms, is dropped and 81 ms comes first.
    for (int i = 0; i < 301; ++i)
        holdThenTick(0.1 + i * 0.001);
    EXPECT_FALSE(QDir(env.folders().developer()).exists());
    const QStringList hitches = Perf::hitches();
    ASSERT_EQ(hitches.size(), 300);
    EXPECT_TRUE(hitches.front().contains(QStringLiteral("blocage 81 ms"))) << hitches.front().toStdString();
    EXPECT_TRUE(hitches.back().contains(QStringLiteral("blocage 380 ms"))) << hitches.back().toStdString();
    // An explicit write does not create the folder either.
    Perf::write();
    EXPECT_FALSE(QDir(env.folders().developer()).exists());
}

} // namespace
} // namespace vl
