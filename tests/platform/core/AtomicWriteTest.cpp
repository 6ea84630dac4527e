/*
 * Checks that a write is skipped when the file already holds the given bytes. The contents end up
 * the same either way, so each case first sets the modification time to a fixed past moment, then
 * looks whether that time survived the call.
 */
#include "TestEnv.h"

#include "core/AtomicWrite.h"
#include "core/FileTimes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vl;

namespace {

qint64 modified(const QString& path) {
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
}

} // namespace

TEST(AtomicWriteTest, IfChangedLeavesAFileHoldingTheSameBytesAndWritesAnyOther) {
    test::TestEnv env;
    const QString file = QDir(env.root()).filePath("script.lua");
    constexpr double old = 1'600'000'000.0;

    ASSERT_TRUE(writeAtomicallyIfChanged(file, "first"));
    EXPECT_EQ(test::readAll(file), "first") << "a missing file is written";

    struct Case {
        const char* name;
        QByteArray bytes;
        bool rewritten;
    } cases[] = {
        {"the same bytes", "first", false},
        {"other bytes of the same size", "fir5t", true},
        {"a longer text starting the same", "fir5t and more", true},
        {"a shorter one", "fir", true},
        {"nothing", "", true},
    };
    // The cases share one file and run in order, each compared with what the one before left:
    // "fir5t" meets "first", "fir" meets "fir5t and more".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setModificationTime(file, old));
        ASSERT_TRUE(writeAtomicallyIfChanged(file, c.bytes));
        EXPECT_EQ(test::readAll(file), c.bytes);
        EXPECT_EQ(modified(file) != qint64(old * 1000), c.rewritten);
    }
    EXPECT_FALSE(writeAtomicallyIfChanged(QDir(env.root()).filePath("missing/folder/file"), "x"));
}
