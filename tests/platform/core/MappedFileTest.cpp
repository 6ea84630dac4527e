#include "TestEnv.h"

#include "core/FileSync.h"
#include "core/MappedFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vl;

class MappedFileTest : public test::EnvTest {
protected:
    QString path(const QString& name) const { return QDir(env.root()).filePath(name); }
};

TEST_F(MappedFileTest, MapsTheBytesOfARegularFile) {
    const QByteArray bytes = QByteArray("head\0tail", 9) + QByteArray(70000, 'z');
    ASSERT_TRUE(test::writeAll(path("data"), bytes));
    MappedFile file(path("data"));
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.error(), QFileDevice::NoError);
    EXPECT_EQ(file.bytes(), QByteArrayView(bytes));
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.bytes().isEmpty());
}

// What is not a readable regular file is refused at once; opening a FIFO must not wait for a
// writer.
TEST_F(MappedFileTest, RefusesWhatIsNotARegularFile) {
    ASSERT_TRUE(test::writeAll(path("empty"), {}));
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("fifo"), path("link to fifo")));
    struct Case {
        const char* name;
        QFileDevice::FileError error;
    };
    const Case cases[] = {
        {"empty", QFileDevice::NoError},          // nothing to map, but not a failure
        {"missing", QFileDevice::OpenError},      //
        {"folder", QFileDevice::OpenError},       // readable, but a folder
        {"fifo", QFileDevice::OpenError},         // would block a plain open
        {"link to fifo", QFileDevice::OpenError}, // the link is followed, the FIFO refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MappedFile file(path(QString::fromLatin1(c.name)));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.error(), c.error);
        EXPECT_TRUE(file.bytes().isEmpty());
    }
}

// A sparse file far larger than memory maps without reading it; touching one page reads one page.
TEST_F(MappedFileTest, MapsALargeSparseFile) {
    constexpr qint64 size = 3LL * 1024 * 1024 * 1024;
    QFile sparse(path("sparse"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_EQ(sparse.write("start"), 5);
    ASSERT_TRUE(sparse.resize(size));
    sparse.close();
    const MappedFile file(path("sparse"));
    ASSERT_TRUE(file.isOpen());
    ASSERT_EQ(file.bytes().size(), size);
    EXPECT_EQ(file.bytes().first(5), "start");
    EXPECT_EQ(file.bytes()[size - 1], '\0');
}

TEST_F(MappedFileTest, SyncsOpenFilesAndExistingFolders) {
    QFile file(path("synced"));
    EXPECT_FALSE(syncFile(file)); // not open
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("pending"), 7);
    EXPECT_TRUE(syncFile(file));
    EXPECT_EQ(test::readAll(path("synced")), "pending"); // the write buffer went out first
    file.close();
    EXPECT_TRUE(syncDirectory(env.root()));
    EXPECT_FALSE(syncDirectory(path("no such folder")));
    EXPECT_FALSE(syncDirectory(path("synced"))); // a file, not a folder
}
