/*
 * Checks the report log: lines passed to writeTrace under lcReportLog are held in memory and reach
 * a text file in blocks of 200, one at a time in immediate mode, or on demand through
 * KontaktLecture::vider. The tests send lines, then read the file back from disk, so they see just
 * what has been written at that moment. Tests that call setImmediat(true) must set it back to
 * false before they end. The last two tests cover PatchTrackMaker::reportDir and the folder the
 * log goes to.
 */
#include "logic/KontaktLecture.h"
#include "LogicTest.h"
#include "core/Trace.h"
#include "logic/PatchTrackMaker.h"

#include <QDir>
#include <QFile>

namespace vl {
namespace {

class KontaktLectureTest : public test::LogicTest {
protected:
    // The developer folder must exist before the first write: without it the log goes to the data
    // folder and path() would name the wrong file.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(env.folders().developer())); }
    QString path() const { return QDir(env.folders().developer()).filePath("renommage-kontakt.txt"); }
    // The file's lines, or nothing when there is no file.
    std::optional<QStringList> fileLines() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QString text = QString::fromUtf8(file.readAll());
        // An empty text is handled apart because split would turn it into a list of one empty
        // string, and size() would be 1 instead of 0.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    // Both ends are included: traceLines(1, 199) sends 199 lines.
    void traceLines(int from, int to) {
        for (int i = from; i <= to; ++i)
            writeTrace(lcReportLog(), QStringLiteral("ligne %1").arg(i));
    }
};

TEST_F(KontaktLectureTest, WritesEveryTwoHundredLines) {
    traceLines(1, 199);
    EXPECT_FALSE(fileLines());
    traceLines(200, 200);
    ASSERT_TRUE(fileLines());
    EXPECT_EQ(fileLines()->size(), 200);
    EXPECT_EQ(fileLines()->back(), QStringLiteral("ligne 200"));

    traceLines(201, 399); // 199 after the write
    EXPECT_EQ(fileLines()->size(), 200);
    KontaktLecture::vider();
    EXPECT_EQ(fileLines()->size(), 399);
    traceLines(400, 598); // the count starts again after `vider`
    EXPECT_EQ(fileLines()->size(), 399);
    traceLines(599, 599);
    EXPECT_EQ(fileLines()->size(), 599);
}

TEST_F(KontaktLectureTest, FileHoldsTheLinesAsTheyCameWithoutTrailingLineFeed) {
    writeTrace(lcReportLog(), QStringLiteral("« Piste 1 » → Cordes ✓"));
    // An empty message still counts as a line; it gives the two line feeds in a row in the
    // expected bytes.
    writeTrace(lcReportLog(), QString());
    writeTrace(lcReportLog(), QStringLiteral("fin"));
    KontaktLecture::vider();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QStringLiteral("« Piste 1 » → Cordes ✓\n\nfin").toUtf8());
}

TEST_F(KontaktLectureTest, ImmediateWritesEachLine) {
    KontaktLecture::setImmediat(true);
    writeTrace(lcReportLog(), QStringLiteral("a"));
    EXPECT_EQ(fileLines(), QStringList{QStringLiteral("a")});
    writeTrace(lcReportLog(), QStringLiteral("b"));
    EXPECT_EQ(fileLines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    KontaktLecture::setImmediat(false);
    // Back in block mode, "c" waits in memory, so the file keeps its two lines.
    writeTrace(lcReportLog(), QStringLiteral("c"));
    EXPECT_EQ(fileLines()->size(), 2);
}

// While immediate, lines are appended to the file written last; it grows to 200 lines past the
// 6000 kept, then is written whole again; after a failed write, the next line writes it whole.
TEST_F(KontaktLectureTest, ImmediateAppendsThenWritesWholeTwoHundredLinesPastTheLimit) {
    traceLines(1, 5990);
    KontaktLecture::setImmediat(true);
    traceLines(5991, 5991); // the 190 lines not yet written are appended with it
    EXPECT_EQ(fileLines()->size(), 5991);
    traceLines(5992, 6200);
    EXPECT_EQ(fileLines()->size(), 6200);
    EXPECT_EQ(fileLines()->front(), QStringLiteral("ligne 1"));
    EXPECT_EQ(fileLines()->back(), QStringLiteral("ligne 6200"));
    traceLines(6201, 6201);
    EXPECT_EQ(fileLines()->size(), 6000);
    // The whole rewrite keeps the last 6000 lines: 6201 - 6000 + 1 = 202.
    EXPECT_EQ(fileLines()->front(), QStringLiteral("ligne 202"));
    traceLines(6202, 6202);
    EXPECT_EQ(fileLines()->size(), 6001);
    EXPECT_EQ(fileLines()->back(), QStringLiteral("ligne 6202"));
    KontaktLecture::vider();
    EXPECT_EQ(fileLines()->size(), 6000);
    // `vider` writes the file whole even with no line waiting, which cuts the 6001 lines back to
    // 6000, from 203 to 6202.
    EXPECT_EQ(fileLines()->front(), QStringLiteral("ligne 203"));

    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkpath(path())); // a folder in the file's place: the append fails
    traceLines(6203, 6203);
    EXPECT_TRUE(QFileInfo(path()).isDir());
    ASSERT_TRUE(QDir(path()).removeRecursively());
    traceLines(6204, 6204);
    ASSERT_TRUE(fileLines());
    EXPECT_EQ(fileLines()->size(), 6000);
    EXPECT_EQ(fileLines()->back(), QStringLiteral("ligne 6204"));
    KontaktLecture::setImmediat(false);
}

TEST_F(KontaktLectureTest, KeepsTheLastSixThousandLines) {
    traceLines(1, 6500);
    ASSERT_EQ(fileLines()->size(), 6000); // written at line 6400
    // Blocks end at multiples of 200, so the last write before 6500 came at 6400: 6400 - 6000 + 1
    // = 401.
    EXPECT_EQ(fileLines()->front(), QStringLiteral("ligne 401"));
    KontaktLecture::vider();
    EXPECT_EQ(fileLines()->size(), 6000);
    EXPECT_EQ(fileLines()->front(), QStringLiteral("ligne 501"));
    EXPECT_EQ(fileLines()->back(), QStringLiteral("ligne 6500"));
}

TEST_F(KontaktLectureTest, ViderWithoutLinesWritesAnEmptyFile) {
    // Content from an earlier run must be replaced, even when there is nothing new to write.
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("lignes du lancement précédent");
    old.close();
    KontaktLecture::vider();
    EXPECT_EQ(QFile(path()).size(), 0);
}

TEST_F(KontaktLectureTest, FailedWriteLosesNoLine) {
    ASSERT_TRUE(QDir().mkpath(path())); // a folder in the file's place: the write fails
    traceLines(1, 200);
    EXPECT_TRUE(QFileInfo(path()).isDir());
    ASSERT_TRUE(QDir(path()).removeRecursively());
    traceLines(201, 201);
    // The line after a failed block write does not trigger a new attempt; all 201 lines wait in
    // memory until `vider`.
    EXPECT_FALSE(fileLines());
    KontaktLecture::vider();
    ASSERT_TRUE(fileLines());
    EXPECT_EQ(fileLines()->size(), 201);
    EXPECT_EQ(fileLines()->front(), QStringLiteral("ligne 1"));
}

using ReportDirTest = test::LogicTest;

TEST_F(ReportDirTest, DeveloperFolderWhenItExistsElseTheDataFolderCreated) {
    const QString data = env.folders().appData();
    EXPECT_FALSE(QDir(data).exists());
    // Asking for the folder also creates it, as the checks before and after show.
    EXPECT_EQ(PatchTrackMaker::reportDir(), data);
    EXPECT_TRUE(QDir(data).exists());
    EXPECT_TRUE(data.endsWith(QStringLiteral("/VelmorTarnly")));

    ASSERT_TRUE(QDir().mkpath(env.folders().developer()));
    // The developer folder wins although the data folder now exists too.
    EXPECT_EQ(PatchTrackMaker::reportDir(), env.folders().developer());
    EXPECT_TRUE(PatchTrackMaker::reportDir().endsWith(QStringLiteral("DEV APP QX/VelmorShortCuts")));
}

TEST_F(ReportDirTest, LogGoesToTheDataFolderWithoutDeveloperFolder) {
    writeTrace(lcReportLog(), QStringLiteral("x"));
    KontaktLecture::vider();
    QFile file(QDir(env.folders().appData()).filePath("renommage-kontakt.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("x"));
    EXPECT_FALSE(QDir(env.folders().developer()).exists());
}

} // namespace
} // namespace vl
