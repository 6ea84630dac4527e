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
