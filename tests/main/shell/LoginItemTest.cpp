/*
 * Tests starting the program at login through a desktop entry in the autostart folder. Registering
 * writes the entry, the status is worked out from the file's content, and unregistering removes
 * it. The Exec line is built by a function of its own, which quotes each argument and returns an
 * empty string for one that cannot be written; registration then has to fail without leaving a
 * file.
 */
#include "TestEnv.h"

#include "desktop/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vl;

using LoginItemTest = test::EnvTest;

TEST_F(LoginItemTest, TheEntryStartsTheProgramAndCanBeRemoved) {
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::notRegistered);
    ASSERT_TRUE(LoginItem::registerApp(QStringLiteral("/opt/Velmor/VelmorTarnly")));
    EXPECT_EQ(LoginItem::entryPath(),
              QDir(env.folders().preferences).filePath(QStringLiteral("autostart/velmortarnly.desktop")));
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::enabled);
    QFile entry(LoginItem::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The line break before each key makes sure it stands at the start of a line and is not the
    // tail of another one.
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/Velmor/VelmorTarnly\"\n")));
    entry.close();

    EXPECT_TRUE(LoginItem::unregisterApp());
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::notRegistered);
    // Removing what is not there is not a failure.
    EXPECT_TRUE(LoginItem::unregisterApp());
}

// The entry is written by hand here, as a desktop's settings might leave it. A file that exists
// but is switched off must read as not registered, whatever the letter case of the value or the
// spaces around the equals sign.
TEST_F(LoginItemTest, AnEntryTheDesktopWasToldToSkipIsNotEnabled) {
    const struct {
        const char* name;
        const char* extra;
        LoginItem::Status status;
    } cases[] = {
        {"plain", "", LoginItem::Status::enabled},
        {"hidden", "Hidden=true\n", LoginItem::Status::notRegistered},
        {"hidden, other case", "Hidden = True\n", LoginItem::Status::notRegistered},
        {"not hidden", "Hidden=false\n", LoginItem::Status::enabled},
        {"disabled", "X-GNOME-Autostart-enabled=false\n", LoginItem::Status::notRegistered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing has been registered in this test, so the autostart folder may not exist yet.
        QDir().mkpath(QFileInfo(LoginItem::entryPath()).absolutePath());
        QFile entry(LoginItem::entryPath());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(QByteArray("[Desktop Entry]\nType=Application\nExec=VelmorTarnly\n") + c.extra);
        // Closing flushes the text to disk before status() reads the file.
        entry.close();
        EXPECT_EQ(LoginItem::status(), c.status);
    }
}

// Two layers of escaping add up. Inside the quotes, a quote, backtick, dollar sign or backslash
// gets a backslash; then each backslash is doubled, as in any string value of an entry. So a quote
// ends up behind two backslashes, and one backslash becomes four. A percent sign is doubled
// because it would otherwise start a field code such as %f.
TEST(LoginItemExecTest, EveryArgumentIsQuotedAndEscaped) {
    const struct {
        const char* program;
        QStringList arguments;
        const char* exec;
    } cases[] = {
        {"/usr/bin/VelmorTarnly", {}, R"("/usr/bin/VelmorTarnly")"},
        {"/home/anne/Mes Applis/VelmorTarnly",
         {QStringLiteral("--simulate")},
         R"("/home/anne/Mes Applis/VelmorTarnly" "--simulate")"},
        {"/tmp/a\"b", {}, R"("/tmp/a\\"b")"},
        {"/tmp/$HOME`x`", {}, R"("/tmp/\\$HOME\\`x\\`")"},
        {"/tmp/back\\slash", {}, R"("/tmp/back\\\\slash")"},
        {"/tmp/100%", {QStringLiteral("%f")}, R"("/tmp/100%%" "%%f")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(LoginItem::execLine(QString::fromUtf8(c.program), c.arguments), QString::fromUtf8(c.exec));
    }
}

// A line break would end the Exec line early and let the rest pass for another key. Both the
// program path and the arguments are checked, for line feed and carriage return, before anything
// is written.
TEST_F(LoginItemTest, APathThatAnEntryCannotCarryIsRefused) {
    EXPECT_EQ(LoginItem::execLine(QStringLiteral("/tmp/two\nlines"), {}), QString());
    EXPECT_FALSE(LoginItem::registerApp(QStringLiteral("/tmp/two\nlines")));
    EXPECT_FALSE(LoginItem::registerApp(QStringLiteral("/tmp/VelmorTarnly"), {QStringLiteral("a\rb")}));
    EXPECT_FALSE(QFileInfo::exists(LoginItem::entryPath()));
}
