/*
 * Sets modification times to known values, then checks that they read back to the millisecond and
 * that the search for the newest file of a name picks by them. The second test keeps adding files
 * to one folder tree, each step newer than the last, so the order of its steps matters.
 */
#include "TestEnv.h"

#include "core/FileTimes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vl;

TEST(FileTimesTest, SetsTheModificationTimeOfFilesAndFolders) {
    test::TestEnv env;
    const QString file = QDir(env.root()).filePath("a/file");
    ASSERT_TRUE(test::writeAll(file, "x"));
    const QString folder = QFileInfo(file).absolutePath();
    struct Case {
        QString path;
        // The fractions used are exact in binary, so multiplying by 1000 gives whole milliseconds.
        // The folder is set twice, the second time to a far earlier moment.
        double seconds;
    } cases[] = {{file, 1'700'000'000.0}, {folder, 1'600'000'123.25}, {folder, 86400.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_TRUE(setModificationTime(c.path, c.seconds));
        const QFileInfo info(c.path);
        EXPECT_EQ(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch(),
                  qint64(c.seconds * 1000));
    }
    EXPECT_FALSE(setModificationTime(QDir(env.root()).filePath("missing"), 1.0));
}

TEST(FileTimesTest, NewestOfANameInTheSubfolders) {
    test::TestEnv env;
    const QString root = QDir(env.root()).filePath("Alternatives");
    auto data = [&](const char* folder) { return root + '/' + QString::fromUtf8(folder) + "/Data"; };
    EXPECT_FALSE(newestInSubfolders(root, "Data")); // no folder at all
    QDir().mkpath(root + "/empty");
    ASSERT_TRUE(test::writeAll(root + "/Data", "at the top: not in a sub-folder"));
    EXPECT_FALSE(newestInSubfolders(root, "Data"));

    // The newest is neither first nor last in the list and sits in a hidden folder, so it wins
    // only if hidden folders are searched and times are compared.
    struct Case {
        const char* folder;
        double seconds;
    } cases[] = {{"000", 1'700'000'000.0}, {".hidden", 1'700'000'000.5}, {"002", 1'600'000'000.0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(test::writeAll(data(c.folder), "x"));
        // Has to follow the write, which would itself set a new modification time.
        ASSERT_TRUE(setModificationTime(data(c.folder), c.seconds));
    }
    // Milliseconds count: the hidden folder's file is half a second newer.
    auto found = newestInSubfolders(root, "Data");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, data(".hidden"));
    EXPECT_EQ(found->modifiedMs, 1'700'000'000'500);

    // Among equal times, the sub-folder first by name, case ignored, whatever the listing's order.
    for (const char* folder : {"b", "A", "c"}) {
        ASSERT_TRUE(test::writeAll(data(folder), "x"));
        // Newer than the three files above, so only these three compete.
        ASSERT_TRUE(setModificationTime(data(folder), 1'750'000'000.0));
    }
    found = newestInSubfolders(root, "Data");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, data("A"));

    // A linked folder is followed; the link's own time does not count.
    const QString elsewhere = QDir(env.root()).filePath("elsewhere/Data");
    ASSERT_TRUE(test::writeAll(elsewhere, "x"));
    ASSERT_TRUE(setModificationTime(elsewhere, 1'800'000'000.0));
    ASSERT_TRUE(QFile::link(QFileInfo(elsewhere).absolutePath(), root + "/linked"));
    // The slash at the end of the root must not show up doubled in the path found. That path goes
    // through the link's name, not to the folder it points at.
    found = newestInSubfolders(root + '/', "Data");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, data("linked"));
    EXPECT_EQ(found->modifiedMs, 1'800'000'000'000);
    // A missing root gives an empty result, like a root without a match.
    EXPECT_FALSE(newestInSubfolders(QDir(env.root()).filePath("missing"), "Data"));
}
