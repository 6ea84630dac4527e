/*
 * Checks that allocatedSize gives the disk space a regular file takes, not its length, and 0 for
 * anything else.
 */
#include "TestEnv.h"

#include "core/FileSize.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vl;

class FileSizeTest : public test::EnvTest {
protected:
    QString path(const QString& name) const { return QDir(env.root()).filePath(name); }
};

TEST_F(FileSizeTest, CountsAllocatedBlocksOfRegularFilesOnly) {
    ASSERT_TRUE(test::writeAll(path("data"), QByteArray(70000, 'z')));
    ASSERT_TRUE(test::writeAll(path("empty"), QByteArray()));
    ASSERT_TRUE(QDir(env.root()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(path("data"), path("link")));
    // A sparse file: a large length with one written byte at its end.
    {
        QFile sparse(path("sparse"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        // Seeking 64 MiB ahead before writing one byte leaves a gap that was never written, in a
        // file of 67,108,865 bytes.
        ASSERT_TRUE(sparse.seek(qint64(64) << 20));
        ASSERT_EQ(sparse.write("x", 1), 1);
    }

    const qint64 data = allocatedSize(path("data"));
    EXPECT_GE(data, 70000);
    // Space is counted in units of 512 bytes. As 70000 is not a multiple of that, the result must
    // lie above the length; how far above depends on the file system, hence the wide upper bound.
    EXPECT_EQ(data % 512, 0);
    EXPECT_LT(data, 70000 + 1024 * 1024);
    EXPECT_LT(allocatedSize(path("sparse")), qint64(1) << 20); // the hole takes no blocks

    struct Case {
        const char* why;
        const char* name;
    };
    // The link points at the file of 70000 bytes, so its 0 shows that links are not followed.
    const Case nothing[] = {
        {"empty file", "empty"}, {"folder", "folder"}, {"symbolic link", "link"}, {"missing", "missing"}};
    for (const Case& c : nothing) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(allocatedSize(path(c.name)), 0);
    }
}
