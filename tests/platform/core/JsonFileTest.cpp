/*
 * Checks how JSON files are written to disk and which status readJsonFile gives for a missing,
 * damaged or unreadable one. The paths lie under the appData folder of the test environment. A
 * file that is there but cannot be used is expected to be moved away, with its new place in
 * keptAside, so that defaults can then be written under the old name.
 */
#include "TestEnv.h"

#include "core/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

using namespace vl;

namespace {

using test::readAll;

void writeRaw(const QString& path, const QByteArray& bytes) {
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on.
    ASSERT_TRUE(test::writeAll(path, bytes));
}

} // namespace

class JsonFileTest : public test::EnvTest {
protected:
    QString path(const QString& name) const { return QDir(env.folders().appData()).filePath(name); }
};

TEST_F(JsonFileTest, WritesSortedPrettyJsonAndCreatesTheFolder) {
    const QString file = path(QStringLiteral("sub/store.json"));
    QJsonObject object{{QStringLiteral("zeta"), 1},
                       {QStringLiteral("alpha"), QStringLiteral("a")},
                       {QStringLiteral("mid"), QJsonArray{1, 2}}};
    ASSERT_TRUE(writeJsonFile(file, object));
    const QByteArray bytes = readAll(file);
    // The keys were given as zeta, alpha, mid, so this order can only come from sorting.
    EXPECT_LT(bytes.indexOf("\"alpha\""), bytes.indexOf("\"mid\""));
    EXPECT_LT(bytes.indexOf("\"mid\""), bytes.indexOf("\"zeta\""));
    EXPECT_TRUE(bytes.contains('\n'));

    const JsonLoad load = readJsonFile(file);
    ASSERT_EQ(load.status, JsonLoad::Ok);
    EXPECT_EQ(load.document.object(), object);
    // Nothing but the file itself is left in the folder (no temporary file).
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{QStringLiteral("store.json")});
}

TEST_F(JsonFileTest, MissingFileIsReportedAsMissing) {
    const JsonLoad load = readJsonFile(path(QStringLiteral("absent.json")));
    EXPECT_EQ(load.status, JsonLoad::Missing);
    EXPECT_TRUE(load.keptAside.isEmpty());
}

TEST_F(JsonFileTest, DamagedFileIsKeptAsideNotOverwritten) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", "{\"a\": [1, 2"},
        {"garbage", "\x01\x02 not json"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("%1.json").arg(QLatin1String(c.name)));
        ensureFolder(QFileInfo(file).path());
        writeRaw(file, c.bytes);
        const JsonLoad load = readJsonFile(file);
        EXPECT_EQ(load.status, JsonLoad::Damaged);
        ASSERT_FALSE(load.keptAside.isEmpty());
        EXPECT_EQ(readAll(load.keptAside), c.bytes);
        // The old name is free again: the damaged file was moved, not copied.
        EXPECT_FALSE(QFile::exists(file));
        // Writing the defaults now leaves the damaged copy alone.
        ASSERT_TRUE(writeJsonFile(file, QJsonObject{{QStringLiteral("fresh"), true}}));
        EXPECT_EQ(readAll(load.keptAside), c.bytes);
    }
}

TEST_F(JsonFileTest, UnreadableFileIsKeptAside) {
    // A folder in the file's place cannot be read as a file, whatever the rights of the test.
    const QString file = path(QStringLiteral("blocked.json"));
    ASSERT_TRUE(ensureFolder(file));
    const JsonLoad load = readJsonFile(file);
    EXPECT_EQ(load.status, JsonLoad::Unreadable);
    ASSERT_FALSE(load.keptAside.isEmpty());
    // Here the thing moved is the folder itself, so keptAside names a folder.
    EXPECT_TRUE(QFileInfo(load.keptAside).isDir());
    EXPECT_FALSE(QFileInfo::exists(file));
}
