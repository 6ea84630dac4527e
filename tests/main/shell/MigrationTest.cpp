/*
 * Runs Migration::run against folders and settings laid out in the test environment, then checks
 * what was moved, deleted, copied or left alone. The fixture's helpers write the state an earlier
 * product would have left and read files back. Several tests run the migration twice, because
 * launches differ: obsolete caches are removed on each run, while settings are copied only until a
 * guard key has been set.
 */
#include "TestEnv.h"

#include "core/Defaults.h"
#include "desktop/DefaultsDomain.h"
#include "shell/Migration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace vl;

class MigrationTest : public test::EnvTest {
protected:
    QString appFolder() const { return env.folders().appData(); }
    QString earlierFolder() const {
        return QDir(env.folders().applicationSupport).filePath(QStringLiteral("VelmorShortCuts"));
    }
    // Creates the parent folders first, so a test can name a deep path in an empty environment. An
    // ASSERT that fails here ends the helper, not the calling test.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file and an empty one both give an empty array, so tests that care about existence
    // check it separately.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The earlier product's settings, as it kept them.
    void earlierSettings(const QVariantMap& values) {
        QDir().mkpath(env.folders().preferences);
        // The QSettings object writes its values out when it is destroyed at the end of this
        // helper, so they are in the file before the migration runs. Keys written by a previous
        // call stay there.
        QSettings settings(DefaultsDomain::pathOf(QStringLiteral("VelmorShortCuts")), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            settings.setValue(it.key(), it.value());
    }
};

// Goes through the four combinations of the two folders existing. Only the earlier folder standing
// alone is moved.
TEST_F(MigrationTest, TheEarlierFolderBecomesTheApplicationFolderOnlyWhenThereIsNone) {
    const struct {
        const char* name;
        bool appExists;
        bool earlierExists;
        bool moved;
    } cases[] = {
        {"only the earlier folder", false, true, true},
        {"both folders", true, true, false},
        {"only the application folder", true, false, false},
        {"neither", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders go first, so no case inherits what the previous one left.
        QDir(appFolder()).removeRecursively();
        QDir(earlierFolder()).removeRecursively();
        // The two folders hold different contents under the same file name, so the text read back
        // shows whose file survived.
        if (c.appExists) write(QDir(appFolder()).filePath(QStringLiteral("raccourcis.json")), "[\"mine\"]");
        if (c.earlierExists)
            write(QDir(earlierFolder()).filePath(QStringLiteral("raccourcis.json")), "[\"earlier\"]");

        Migration::run();

        // The earlier folder remains only if it was there and was not moved. With both folders
        // this gives true && !false, so it stays; with the earlier one alone it gives true &&
        // !true, so it is gone.
        EXPECT_EQ(QFileInfo::exists(earlierFolder()), c.earlierExists && !c.moved);
        const QByteArray shortcuts = read(QDir(appFolder()).filePath(QStringLiteral("raccourcis.json")));
        if (c.moved)
            EXPECT_EQ(shortcuts, "[\"earlier\"]");
        else if (c.appExists)
            EXPECT_EQ(shortcuts, "[\"mine\"]");
        else
            EXPECT_FALSE(QFileInfo::exists(appFolder()));
    }
}

TEST_F(MigrationTest, ObsoleteCachesGoAtEveryLaunchAndTheCurrentOneStays) {
    // Each cache is made as a folder with a file in it, so the removal has to be recursive.
    for (const char* cache : {"vignettes-verre", "vignettes-verre-2", "vignettes-verre-3"})
        write(QDir(appFolder()).filePath(QString::fromLatin1(cache) + QStringLiteral("/a.png")), "png");
    Migration::run();
    EXPECT_FALSE(QFileInfo::exists(QDir(appFolder()).filePath(QStringLiteral("vignettes-verre"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(appFolder()).filePath(QStringLiteral("vignettes-verre-2"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(appFolder()).filePath(QStringLiteral("vignettes-verre-3/a.png"))));

    // Later generations of the cache come back from an old copy of the program: gone again.
    write(QDir(appFolder()).filePath(QStringLiteral("vignettes-verre-2")), "a file this time");
    // The name now belongs to a file instead of a folder, and this is the second run: the cleaning
    // must handle both kinds and must not be limited to the first launch.
    Migration::run();
    EXPECT_FALSE(QFileInfo::exists(QDir(appFolder()).filePath(QStringLiteral("vignettes-verre-2"))));
}

// Removing a cache that is a link removes the link, never what it points to.
TEST_F(MigrationTest, ACacheThatIsALinkLosesOnlyTheLink) {
    const QString elsewhere = QDir(env.root()).filePath(QStringLiteral("Pictures/precious.png"));
    write(elsewhere, "precious");
    // The link is created directly inside the application folder, which has to exist by then.
    QDir().mkpath(appFolder());
    ASSERT_TRUE(QFile::link(QFileInfo(elsewhere).absolutePath(),
                            QDir(appFolder()).filePath(QStringLiteral("vignettes-verre"))));
    Migration::run();
    // isSymLink looks at the link itself, whereas an existence check would follow it to the
    // target.
    EXPECT_FALSE(QFileInfo(QDir(appFolder()).filePath(QStringLiteral("vignettes-verre"))).isSymLink());
    EXPECT_EQ(read(elsewhere), "precious");
}

TEST_F(MigrationTest, TheEarlierSettingsAreCopiedOnceWithoutOverwritingAny) {
    // Set before the run, so the key exists in both places: 300 here must win over the earlier
    // 220.
    env.defaults().setValue(QStringLiteral("panelWidth"), 300);
    // Covers each outcome: the first three keys must not be carried over, panelWidth is already
    // present, and collapsed and panelX are copied with their values.
    earlierSettings({{QStringLiteral("loginItemAsked"), true},
                     {QStringLiteral("NSWindow Frame editor"), QStringLiteral("0 0 960 700")},
                     {QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("fr")}},
                     {QStringLiteral("panelWidth"), 220},
                     {QStringLiteral("collapsed"), true},
                     {QStringLiteral("panelX"), 40.5}});
    Migration::run();

    Defaults& d = env.defaults();
    EXPECT_FALSE(d.contains(QStringLiteral("loginItemAsked")));
    EXPECT_FALSE(d.contains(QStringLiteral("NSWindow Frame editor")));
    EXPECT_FALSE(d.contains(QStringLiteral("AppleLanguages")));
    EXPECT_EQ(d.intValue(QStringLiteral("panelWidth")), 300);
    EXPECT_TRUE(d.boolValue(QStringLiteral("collapsed")));
    EXPECT_DOUBLE_EQ(d.doubleValue(QStringLiteral("panelX")), 40.5);
    // This key records that the copy took place, which is why the second run below copies nothing.
    EXPECT_TRUE(d.boolValue(QStringLiteral("migratedFromShortCuts")));

    // Settings the earlier product writes later are never copied.
    earlierSettings({{QStringLiteral("panelTop"), 700}});
    Migration::run();
    EXPECT_FALSE(d.contains(QStringLiteral("panelTop")));
}

TEST_F(MigrationTest, WithoutTheEarlierProductOnlyTheGuardIsSet) {
    Migration::run();
    EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("migratedFromShortCuts")));
    // Compares the complete list of keys, so any other value written by the migration would fail
    // here.
    EXPECT_EQ(DefaultsDomain::keys(env.defaults()), QStringList{QStringLiteral("migratedFromShortCuts")});

    // The earlier product installed afterwards: its settings stay its own.
    earlierSettings({{QStringLiteral("collapsed"), true}});
    // The guard was set although there was nothing to copy, so settings that turn up later are
    // left where they are.
    Migration::run();
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("collapsed")));
}
