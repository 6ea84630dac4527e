/*
 * Checks the support report that Diagnostic builds as a list of lines and saves as a text file on
 * the desktop. The tests fix the machine's facts, screens, permissions and installed bundles, then
 * compare whole sections of the report, mostly in French. lignes() gives the text alone, while
 * creer() also writes it and reveals the file. The file tests set or remove what creer() depends
 * on: the clock's day and the desktop folder.
 */
#include "SetupFixture.h"

#include "core/SystemInfo.h"
#include "setup/Diagnostic.h"
#include "texts/UiLanguage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

using namespace vl;

namespace {

// The part of the report from `heading` to the next empty line.
QStringList section(const QStringList& lines, const QString& heading) {
    // The heading must equal a whole line, so one that carries a count, such as the screens
    // heading, has to be given in full. A heading that is not found gives an empty list, on which
    // last() or an index would be invalid.
    const qsizetype start = lines.indexOf(heading);
    if (start < 0) return {};
    // A null QString compares equal to an empty one, so this finds the blank line that ends the
    // section. The last section has none and runs to the end of the list.
    qsizetype end = lines.indexOf(QString(), start);
    if (end < 0) end = lines.size();
    return lines.mid(start, end - start);
}

} // namespace

class DiagnosticTest : public SetupTest {
protected:
    DiagnosticTest() {
        facts.osVersion = QStringLiteral("Debian GNU/Linux 12");
        facts.machine = QStringLiteral("arm64");
        facts.processorCount = 10;
        // 16 × 1024³ bytes, which the report shows as 16 Go.
        facts.physicalMemory = 17'179'869'184ull;
        // One language more than the report prints: the expected line stops at es-ES, so de-DE
        // checks the limit of three.
        facts.languages = {QStringLiteral("fr-FR"), QStringLiteral("en-GB"), QStringLiteral("es-ES"),
                           QStringLiteral("de-DE")};
        // creer() needs this folder to exist; the test without a desktop removes it again.
        QDir().mkpath(env.folders().desktop);
    }
    SystemFacts facts;
    // Must follow facts, which it is built from. Both are initialised before the constructor body
    // fills in the values, so the expected report depends on facts being read later, not on a copy
    // taken here.
    ScopedSystemFacts installed{facts};
};

TEST(DiagnosticRectangle, BottomLeftOriginAndTruncation) {
    const struct {
        double x, y, w, h, mainHeight;
        const char* text;
    } cases[] = {
        {0, 0, 2560, 1440, 1440, "0,0 2560×1440"},
        {-1920, 0, 1920, 1080, 1440, "-1920,360 1920×1080"},
        {0, 25, 2560, 1415, 1440, "0,0 2560×1415"},
        {10.9, 20.7, 300.99, 200.5, 1000, "10,778 300×200"},
        {-0.5, 0, 1, 1, 10, "0,9 1×1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Diagnostic::rectangle(c.x, c.y, c.w, c.h, c.mainHeight), QString::fromUtf8(c.text));
    }
}

TEST_F(DiagnosticTest, AFixedMachineGivesItsSectionsLineByLine) {
    // The first screen is the main one, and its height of 1440 converts the other screen too: 1440
    // - 0 - 1200 = 240 for the second frame.
    workspace().setScreens(
        {{QStringLiteral("Studio Display"), {0, 0, 2560, 1440}, {0, 25, 2560, 1415}, 2.0},
         {QStringLiteral("DELL U2415"), {-1920, 0, 1920, 1200}, {-1920, 0, 1920, 1200}, 1.0}});
    ax::setProcessTrusted(false);
    ScreenCapture::setAccessGranted(true);
    logic(QStringLiteral("Logic Pro.app"), QStringLiteral("12.0.1"));
    // The same component is installed for the user and for the whole machine; the report keeps
    // both entries rather than merging them.
    component(QStringLiteral("Kontakt 7.component"), QStringLiteral("7.10.5"), /*user=*/true);
    component(QStringLiteral("Kontakt 7.component"), QStringLiteral("7.10.5"));
    component(QStringLiteral("AUDisplay.component"), std::nullopt);
    // This component and the .vst3 below are installed but must not appear in the expected list of
    // instruments.
    component(QStringLiteral("ChannelEQ.component"), QStringLiteral("1.0"));
    component(QStringLiteral("Omnisphere.vst3"), QStringLiteral("2.8"));
    UiLanguage::choose(QStringLiteral("fr"));

    const QStringList lines =
        Diagnostic::lignes({QStringLiteral("rackOn = true"), QStringLiteral("Logic : menus")});
    // Without an information list the name is the process's.
    EXPECT_EQ(lines[0],
              QCoreApplication::applicationName() + QStringLiteral(" — diagnostic pour le support"));
    // Only the label is checked, since this test does not set the clock.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Date : ")));
    // Skips the heading and the version line; the version has its own test at the end.
    EXPECT_EQ(section(lines, "APPLICATION").mid(2),
              (QStringList{QStringLiteral("  Emplacement : ") + Application::bundlePath(),
                           QStringLiteral("  Langue de l’appli : fr")}));
    EXPECT_EQ(section(lines, "SYSTÈME"), (QStringList{"SYSTÈME", "  macOS : Debian GNU/Linux 12",
                                                      "  Processeur : arm64, 10 cœurs, mémoire 16 Go",
                                                      "  Langues : fr-FR, en-GB, es-ES"}));
    EXPECT_EQ(
        section(lines, "ÉCRANS (2) · bureaux séparés par écran : non"),
        (QStringList{
            "ÉCRANS (2) · bureaux séparés par écran : non",
            "  principal : Studio Display · cadre 0,0 2560×1440 · zone utile 0,0 2560×1415 · ×2.0",
            "  écran 2 : DELL U2415 · cadre -1920,240 1920×1200 · zone utile -1920,240 1920×1200 · ×1.0"}));
    EXPECT_EQ(section(lines, "AUTORISATIONS"),
              (QStringList{"AUTORISATIONS", "  Accessibilité : NON", "  Enregistrement de l’écran : oui"}));
    const QString logicPath = QDir(env.folders().applications).filePath("Logic Pro.app");
    EXPECT_EQ(section(lines, "LOGIC PRO"), (QStringList{"LOGIC PRO", "  Logic Pro.app 12.0.1 — " + logicPath,
                                                        "  Ouvert maintenant : non"}));
    // AUDisplay comes first although it was installed after both Kontakt entries, so the list does
    // not follow installation order. Its missing version reads as a question mark.
    EXPECT_EQ(section(lines, "LECTEURS D’INSTRUMENTS (Audio Units)"),
              (QStringList{"LECTEURS D’INSTRUMENTS (Audio Units)", "  AUDisplay ?", "  Kontakt 7 7.10.5",
                           "  Kontakt 7 7.10.5"}));
    // The caller's lines come last, each indented by two spaces, under a heading that is left out
    // when there are none.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{"RÉGLAGES ET ÉTAT DE L’APPLI", "  rackOn = true", "  Logic : menus"}));
}

TEST_F(DiagnosticTest, WithoutLinesTheReportEndsWithTheInstruments) {
    const QStringList lines = Diagnostic::lignes({});
    EXPECT_EQ(lines.last(), QStringLiteral("  aucun trouvé"));
    EXPECT_FALSE(lines.contains(QStringLiteral("RÉGLAGES ET ÉTAT DE L’APPLI")));
    EXPECT_EQ(section(lines, "LOGIC PRO"),
              (QStringList{"LOGIC PRO", "  aucun Logic Pro trouvé", "  Ouvert maintenant : non"}));
}

TEST_F(DiagnosticTest, TheRunningLogicIsNamedByItsBundle) {
    const QString path = logic(QStringLiteral("Logic Pro.app"), QStringLiteral("12.0"));
    // Launched without a bundle location, so the report can only say yes; once the location is
    // set, the answer becomes the bundle's file name.
    const RunningApplication running = workspace().launch(QStringLiteral("com.apple.logic10"), "Logic Pro");
    EXPECT_EQ(section(Diagnostic::lignes({}), "LOGIC PRO").last(),
              QStringLiteral("  Ouvert maintenant : oui"));
    workspace().setBundleLocation(running.processIdentifier(), path);
    EXPECT_EQ(section(Diagnostic::lignes({}), "LOGIC PRO").last(),
              QStringLiteral("  Ouvert maintenant : Logic Pro.app"));
}

TEST_F(DiagnosticTest, AJournalAddsItsLastTwoHundredLines) {
    QStringList journal;
    for (int i = 1; i <= 250; ++i)
        journal.append(QStringLiteral("ligne %1").arg(i));
    const QString path = env.root() + "/trace.txt";
    // The file ends with a line break. If the empty piece after it counted as a line, the last 200
    // would start at ligne 52 and end with a blank; the expected range is 51 to 250.
    ASSERT_TRUE(test::writeAll(path, (journal.join('\n') + '\n').toUtf8()));
    const QStringList lines = Diagnostic::lignes({}, path);
    const qsizetype heading = lines.indexOf(QStringLiteral("JOURNAL (200 dernières lignes de trace.txt)"));
    // indexOf gives -1 when the heading is absent, and index 0 is the title line, so a real
    // heading is above 0.
    ASSERT_GT(heading, 0);
    EXPECT_EQ(lines.size() - heading - 1, 200);
    EXPECT_EQ(lines[heading + 1], QStringLiteral("  ligne 51"));
    EXPECT_EQ(lines.last(), QStringLiteral("  ligne 250"));
}

TEST_F(DiagnosticTest, TheFileIsNamedByTheUTCDayWrittenWholeAndRevealed) {
    // 00:30 in UTC+2 on 16 December is 22:30 UTC on the 15th.
    const QDateTime local(QDate(2026, 12, 16), QTime(0, 30), QTimeZone(2 * 3600));
    env.clock().setWallTime(static_cast<double>(local.toSecsSinceEpoch()));
    const auto path = Diagnostic::creer({QStringLiteral("un")});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, QDir(env.folders().desktop)
                         .filePath(QCoreApplication::applicationName() + " - diagnostic - 2026-12-15.txt"));
    const QString text = QString::fromUtf8(test::readAll(*path));
    // The report is built a second time for comparison. The simulated clock has not moved in
    // between, so the date does not differ.
    EXPECT_EQ(text, Diagnostic::lignes({QStringLiteral("un")}).join('\n'));
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_EQ(Reveal::requests().last(), QStringList{*path});

    // A second report the same day replaces the first.
    EXPECT_EQ(Diagnostic::creer({}), path);
    // This report was given no lines, so a settings heading still in the file would mean the old
    // text had survived.
    EXPECT_FALSE(QString::fromUtf8(test::readAll(*path)).contains(QStringLiteral("RÉGLAGES")));
}

TEST_F(DiagnosticTest, NoDesktopNoReportAndNothingRevealed) {
    QDir(env.folders().desktop).removeRecursively();
    // Counted beforehand and compared afterwards, so requests recorded earlier do not matter.
    const qsizetype before = Reveal::requests().size();
    EXPECT_FALSE(Diagnostic::creer({}).has_value());
    EXPECT_EQ(Reveal::requests().size(), before);
}

TEST_F(DiagnosticTest, TheBundlesInformationNamesTheProgramAndMissingValuesReadAsQuestionMarks) {
    // Only a version is written, so the value in brackets after it is missing and reads as a
    // question mark. The title now takes its name from the bundle instead of the process.
    ASSERT_TRUE(sim::writeBundle(Application::bundlePath(), QStringLiteral("1.4")));
    const QStringList lines = Diagnostic::lignes({});
    EXPECT_EQ(lines[0], QStringLiteral("VelmorTarnly — diagnostic pour le support"));
    EXPECT_EQ(section(lines, "APPLICATION")[1], QStringLiteral("  Version : 1.4 (?)"));
}
