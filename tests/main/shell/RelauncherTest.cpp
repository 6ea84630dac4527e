/*
 * Checks that Relauncher reports, through a callback run by the test clock, whether the new
 * instance started, and that by default it targets the running program.
 */
#include "TestEnv.h"

#include "desktop/Relauncher.h"

#include <QCoreApplication>
#include <QDir>

using namespace vl;

using RelauncherTest = test::EnvTest;

// The last two programs fail differently: one path does not exist, the other exists but is a
// folder and cannot be executed.
TEST_F(RelauncherTest, ReportsOnTheClockWhetherTheNewInstanceStarted) {
    const struct {
        const char* name;
        QString program;
        bool started;
    } cases[] = {
        {"a program that starts", QStringLiteral("/bin/true"), true},
        {"no such program", QStringLiteral("/nonexistent/VelmorTarnly"), false},
        {"a folder", QDir::tempPath(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRelauncher relauncher(c.program, {QStringLiteral("--simulate")});
        std::optional<bool> reported;
        Relauncher::current().relaunch([&](bool started) { reported = started; });
        // The answer comes back later, never during the call.
        EXPECT_FALSE(reported.has_value());
        // Runs the pending work, including the callback, which must come before the optional is
        // read.
        env.clock().runAll();
        ASSERT_TRUE(reported.has_value());
        EXPECT_EQ(*reported, c.started);
        EXPECT_EQ(relauncher.relauncher().started(), c.started ? 1 : 0);
    }
}

TEST(RelauncherOwnTest, TheProgramRelaunchesItselfWithItsOwnArguments) {
    Relauncher own;
    EXPECT_EQ(own.program(), QCoreApplication::applicationFilePath());
    // The first argument is the program's own name, so it is left out.
    EXPECT_EQ(own.arguments(), QCoreApplication::arguments().mid(1));
}
