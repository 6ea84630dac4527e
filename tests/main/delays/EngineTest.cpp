/*
 * Checks how the delay engine loads, stores and announces its switches and published values, when
 * it counts as the installed engine, and what its trace file holds. A test sets up the user
 * defaults or the developer folder, acts on an engine or on the trace functions, then looks at
 * signals, stored values or file contents. The application counter is static, so it outlives a
 * single engine and is compared by difference.
 */
#include "DelaysFixture.h"

#include "SignalCount.h"

#include "core/Trace.h"
#include "delays/DelayTrace.h"

#include <QDir>

namespace vl::test {
namespace {

// Built on EnvTest because DelaysTest constructs its own engine before a test body runs, too early
// for defaults set inside the test.
class Engine : public EnvTest {};

TEST_F(Engine, SwitchesStartFromTheUserDefaults) {
    struct Case {
        const char* name;
        std::optional<QVariant> autoRecord;
        std::optional<QVariant> autoMode;
        bool expectedRecord;
        bool expectedMode;
    };
    const Case cases[] = {
        {"absent", std::nullopt, std::nullopt, true, false},
        {"false and true", QVariant(false), QVariant(true), false, true},
        {"true and false", QVariant(true), QVariant(false), true, false},
        {"not a Boolean counts as on", QVariant(QStringLiteral("maybe")), std::nullopt, true, false},
        {"a number is not a Boolean", QVariant(0), std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are cleared first, or a value left by the previous row would pass for an
        // absent one.
        env.defaults().remove("delaisAutoRecord");
        env.defaults().remove("delaisAutoMode");
        if (c.autoRecord) env.defaults().setValue("delaisAutoRecord", *c.autoRecord);
        if (c.autoMode) env.defaults().setValue("delaisAutoMode", *c.autoMode);
        const Delais delais;
        EXPECT_EQ(delais.autoRecord(), c.expectedRecord);
        EXPECT_EQ(delais.autoMode(), c.expectedMode);
        EXPECT_TRUE(delais.index().isEmpty());
        EXPECT_TRUE(delais.message().isEmpty());
        EXPECT_FALSE(delais.regionVisible());
        EXPECT_TRUE(delais.currentTrack().isEmpty());
    }
}

TEST_F(Engine, TogglesAreStoredAndAnnouncedOnlyWhenTheyChange) {
    Delais delais;
    SignalCount record(&delais, &Delais::autoRecordChanged);
    SignalCount mode(&delais, &Delais::autoModeChanged);
    // Recording is already on by default, so this call changes nothing and must stay silent.
    delais.setAutoRecord(true);
    EXPECT_EQ(record.count(), 0);
    delais.setAutoRecord(false);
    delais.setAutoMode(true);
    EXPECT_EQ(record.count(), 1);
    EXPECT_EQ(mode.count(), 1);
    // Synced before the second engine is built, since that engine takes its switches from the
    // store.
    env.defaults().sync();

    const Delais next;
    EXPECT_FALSE(next.autoRecord()) << "a new launch starts with the stored value";
    EXPECT_TRUE(next.autoMode());
}

TEST_F(Engine, PublishedValuesAnnounceRealChanges) {
    Delais delais;
    SignalCount message(&delais, &Delais::messageChanged);
    SignalCount changed(&delais, &Delais::changed);
    delais.setMessage("a");
    delais.setMessage("a");
    delais.setCurrentTrack("Violins");
    delais.setRegionVisible(true);
    EXPECT_EQ(message.count(), 1);
    // The three are the first "a", the track and the region; the repeated "a" adds none.
    EXPECT_EQ(changed.count(), 3);
}

// Nothing is made behind the owner's back: without a scope there is no current engine.
TEST_F(Engine, TheInstalledEngineIsCurrentOnlyWhileItsScopeLasts) {
    Delais delais;
    {
        ScopedDelais installed(delais);
        EXPECT_EQ(&Delais::current(), &delais);
    }
    EXPECT_EQ(Installed<Delais>::find(), nullptr);
}

TEST_F(Engine, TracesAreWrittenOnlyWithTheDeveloperFolderButApplicationsAlwaysCount) {
    const QString trace = env.folders().developer() + "/diagnostic-delai.txt";
    const int before = Delais::finApplications;
    writeTrace(lcDelayTrace(), "ligne");
    DelayTrace::take({"a", "b"});
    EXPECT_FALSE(QFile::exists(trace));
    EXPECT_FALSE(QDir(env.folders().developer()).exists()) << "the folder is not created";
    EXPECT_EQ(Delais::finApplications, before + 1);

    // Creating the folder is what turns writing on for the calls that follow.
    ASSERT_TRUE(QDir().mkpath(env.folders().developer()));
    writeTrace(lcDelayTrace(), "première");
    writeTrace(lcDelayTrace(), "seconde");
    // A newline stands between the two lines and none follows the last.
    EXPECT_EQ(readAll(trace), QByteArray("première\nseconde").replace("è", "\xc3\xa8"));

    QStringList old;
    for (int i = 0; i < 500; ++i)
        old.append(QString::number(i));
    ASSERT_TRUE(writeAll(trace, old.join('\n').toUtf8()));
    DelayTrace::take({"x", "y"});
    EXPECT_EQ(Delais::finApplications, before + 2);
    const QStringList lines = QString::fromUtf8(readAll(trace)).split('\n');
    // Of the 500 old lines the last 200 stay (300 to 499); a blank line, a heading and the two new
    // lines make 204.
    ASSERT_EQ(lines.size(), 204);
    EXPECT_EQ(lines.first(), QStringLiteral("300"));
    EXPECT_EQ(lines[199], QStringLiteral("499"));
    EXPECT_EQ(lines[200], QString());
    EXPECT_TRUE(lines[201].startsWith(QStringLiteral("Délai de région — 20")));
    EXPECT_EQ(lines.mid(202), QStringList({"x", "y"}));
}

} // namespace
} // namespace vl::test
