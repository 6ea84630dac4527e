/*
 * These tests check the text report gathered for support: the application's settings, the menus of
 * Logic, its track headers and the texts of its focused window. Most of them call
 * SupportDiagnostic directly against a simulated Logic and read the returned lines, finding a
 * block by its heading and its end by the next empty line. The last one runs the menu command in a
 * launched application and reads the file it writes.
 */
#include "ShellFixture.h"

#include "core/Defaults.h"
#include "shell/SupportDiagnostic.h"

#include <QRegularExpression>
#include <QSet>

using namespace vl;

using SupportDiagnosticTest = ShellTest;

TEST_F(SupportDiagnosticTest, TheSettingsBlockKeepsEightySortedKeysAndCutsLongValues) {
    // Numbers are padded to two digits, so that sorting the keys as text agrees with their numeric
    // order.
    for (int i = 0; i < 85; ++i)
        env.defaults().setValue(QStringLiteral("cle%1").arg(i, 2, 10, QLatin1Char('0')), i);
    for (const char* key : {"NSWindow Frame", "AppleLanguages", "com.apple.something"})
        env.defaults().setValue(QString::fromLatin1(key), 1);
    // The two lengths sit on either side of the limit: 120 characters pass unchanged, while 121
    // are cut to 120 and followed by an ellipsis.
    env.defaults().setValue(QStringLiteral("a120"), QString(120, QLatin1Char('x')));
    env.defaults().setValue(QStringLiteral("a121"), QString(121, QLatin1Char('y')));
    env.defaults().setValue(QStringLiteral("aListe"),
                            QStringList{QStringLiteral("un"), QStringLiteral("deux")});

    const QStringList lines = SupportDiagnostic::reglages();
    ASSERT_EQ(lines.size(), 80);
    EXPECT_EQ(lines[0], QStringLiteral("a120 = ") + QString(120, QLatin1Char('x')));
    EXPECT_EQ(lines[1], QStringLiteral("a121 = ") + QString(120, QLatin1Char('y')) + QStringLiteral("…"));
    EXPECT_EQ(lines[2], QStringLiteral("aListe = (un, deux)"));
    EXPECT_EQ(lines[3], QStringLiteral("cle00 = 0"));
    EXPECT_EQ(lines[79], QStringLiteral("cle76 = 76"));
    for (const QString& line : lines) {
        EXPECT_FALSE(line.startsWith(QLatin1String("NS")) || line.startsWith(QLatin1String("Apple")) ||
                     line.startsWith(QLatin1String("com.apple")))
            << line.toStdString();
    }
}

TEST_F(SupportDiagnosticTest, WithoutLogicTheReportHoldsTheSettingsOnly) {
    env.defaults().setValue(QStringLiteral("rackOn"), false);
    EXPECT_EQ(SupportDiagnostic::collecter(), QStringList{QStringLiteral("rackOn = false")});
}

TEST_F(SupportDiagnosticTest, LogicsMenusAreCountedAndListedUpToThreeThousand) {
    startLogic(sim::LogicBuilder().recentProjects(3000));
    // The expected total comes from walking the simulated menus, since they hold more than the
    // 3000 recent projects. It must exceed 3000, or the limit would not be reached.
    const qsizetype total = LogicAX::walk(logic->pid()).size();
    ASSERT_GT(total, 3000);
    const QStringList lines = SupportDiagnostic::collecter();
    // The heading gives the full total even though the list below it stops at 3000.
    const qsizetype heading = lines.indexOf(QStringLiteral("MENUS DE LOGIC (%1)").arg(total));
    ASSERT_GE(heading, 1);
    EXPECT_EQ(lines[heading - 1], QString());
    EXPECT_EQ(lines[heading + 1],
              QStringLiteral("  ") + LogicAX::walk(logic->pid())[0].path.join(QStringLiteral(" ▸ ")));
    const qsizetype next = lines.indexOf(QString(), heading + 1);
    EXPECT_EQ(next - heading - 1, 3000);
}

TEST_F(SupportDiagnosticTest, TheFocusedWindowGivesItsTrackHeadersAndItsTextsOnce) {
    startLogic();
    const QStringList lines = SupportDiagnostic::collecter();
    const qsizetype headers = lines.indexOf(
        QRegularExpression(QStringLiteral("^EN-TÊTES DE PISTES \\(\\d+, \\d+ éléments parcourus\\)$")));
    ASSERT_GE(headers, 0) << lines.join(QLatin1Char('\n')).toStdString();
    const qsizetype texts =
        lines.indexOf(QRegularExpression(QStringLiteral("^FENÊTRE ACTIVE DE LOGIC \\(\\d+ textes\\)$")));
    ASSERT_GT(texts, headers);
    // The window's texts are the last block, so the rest of the report belongs to it and its size
    // must equal the count in the heading.
    const QStringList windowTexts = lines.mid(texts + 1);
    EXPECT_EQ(lines[texts], QStringLiteral("FENÊTRE ACTIVE DE LOGIC (%1 textes)").arg(windowTexts.size()));
    ASSERT_FALSE(windowTexts.isEmpty());
    EXPECT_EQ(windowTexts[0], QStringLiteral("  AXWindow | Untitled - Tracks"));
    // A text met twice is written once, for the first node that shows it.
    QSet<QString> seen;
    for (const QString& line : windowTexts) {
        // Drops the role and keeps what follows the first " | ", so the same text shown by two
        // different kinds of element still counts as a repeat.
        const QString text = line.section(QStringLiteral(" | "), 1);
        EXPECT_FALSE(seen.contains(text)) << line.toStdString();
        seen.insert(text);
    }
}

TEST_F(SupportDiagnosticTest, WithoutAFocusedWindowTheReportStopsAfterTheMenus) {
    startLogic();
    // With its main window minimised, Logic still runs but has no focused window. The menus must
    // still be reported in full, without the two window blocks.
    logic->model().setMinimized(logic->model().mainWindow(), true);
    const QStringList lines = SupportDiagnostic::collecter();
    EXPECT_TRUE(
        lines.contains(QStringLiteral("MENUS DE LOGIC (%1)").arg(LogicAX::walk(logic->pid()).size())));
    EXPECT_FALSE(lines.filter(QStringLiteral("EN-TÊTES DE PISTES")).size());
    EXPECT_FALSE(lines.filter(QStringLiteral("FENÊTRE ACTIVE DE LOGIC")).size());
}

TEST_F(SupportDiagnosticTest, AtMostFortyTrackHeadersAreListed) {
    startLogic(
        sim::LogicBuilder().tracks(50, QStringLiteral("Cordes")).trackOptions([](sim::TracksOptions& o) {
            o.overscan = 100000;
        }));
    const QStringList lines = SupportDiagnostic::collecter();
    const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("^EN-TÊTES DE PISTES .*")));
    ASSERT_GE(heading, 0);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^EN-TÊTES DE PISTES \\((\\d+), (\\d+) éléments parcourus\\)$"))
            .match(lines[heading]);
    ASSERT_TRUE(m.hasMatch()) << lines[heading].toStdString();
    EXPECT_EQ(m.captured(1).toInt(), 40);
    // The second number counts the elements visited on the way, so it is larger than the 40
    // headers listed.
    EXPECT_GT(m.captured(2).toInt(), 40);
    const QStringList items = lines.mid(heading + 1, 40);
    for (const QString& item : items)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^  AXLayoutItem \\| desc « .* » \\| titre « .* » \\| "
                                                      "(sélectionnée|non|pas d’attribut)$"))
                        .match(item)
                        .hasMatch())
            << item.toStdString();
    // The closing quote is part of the search, so "Cordes 10" to "Cordes 19" do not match.
    EXPECT_TRUE(items.filter(QStringLiteral("“Cordes 1”")).size() == 1);
    // The 40 headers fill heading + 1 to heading + 40, so the next line must be the empty one that
    // ends the block.
    EXPECT_EQ(lines[heading + 41], QString());
}

TEST_F(SupportDiagnosticTest, TheMenuRowWritesTheReportWithTheShellsLines) {
    env.defaults().setValue(QStringLiteral("rackOn"), false);
    // Creates the test's desktop folder, where the report is expected, before the command runs.
    QDir().mkpath(env.folders().desktop);
    AppDelegate& app = launch();
    ASSERT_TRUE(app.perform(QStringLiteral("creerDiagnostic")));
    const QStringList reports =
        QDir(env.folders().desktop).entryList({QStringLiteral("* - diagnostic - *.txt")});
    ASSERT_EQ(reports.size(), 1);
    const QString text =
        QString::fromUtf8(vl::test::readAll(QDir(env.folders().desktop).filePath(reports.first())));
    // The line breaks around the heading make it match a whole line. The setting must come after
    // it, indented by two spaces, whereas collecter() returns the same line without indentation.
    const qsizetype heading = text.indexOf(QStringLiteral("\nRÉGLAGES ET ÉTAT DE L’APPLI\n"));
    ASSERT_GT(heading, 0);
    EXPECT_GT(text.indexOf(QStringLiteral("\n  rackOn = false\n")), heading);
    EXPECT_EQ(Reveal::requests().last(), QStringList{QDir(env.folders().desktop).filePath(reports.first())});
}
