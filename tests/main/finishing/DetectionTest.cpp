/*
 * Checks when Finition offers to finish the open project, and what becomes of the project's record
 * afterwards. A call to verifier looks at the open package, shows the panel if its record is
 * readable and unfinished, and remembers the package in vus so that the next pass leaves it alone.
 * CountedWindows counts the panels and warnings, which is how a repeated offer is noticed. Other
 * tests cover the timer that repeats the passes, the rewriting of the record once done, and the
 * journal file.
 */
#include "FinishingFixture.h"

#include "ax/Trust.h"
#include "delays/Delais.h"
#include "logic/AutreAppli.h"
#include "logic/RecordState.h"

#include <QDirIterator>

namespace vl::test {
namespace {

using sim::LogicBuilder;

// Each row is name, family, vendor and bank. Three tracks belong to L1 but only A and B are
// adjacent, so the plan holds a single stack, A and B.
const QList<QStringList> quatre{{"A", "Strings", "V1", "L1"},
                                {"B", "Strings", "V1", "L1"},
                                {"C", "Brass", "V2", "L2"},
                                {"D", "Strings", "V1", "L1"}};

class DetectionTest : public FinishingTest {};

TEST_F(DetectionTest, OnlyAnUnfinishedReadableRecordIsOffered) {
    struct Row {
        const char* why;
        std::optional<QByteArray> bytes; // nothing: no record
        bool offered;
    };
    // A record that can't be decoded, such as one with version 1.5, is treated like a missing one:
    // no panel and no fiche, but the package is still remembered.
    const Row rows[] = {
        {"unfinished", record(quatre, "Réserve", 4), true},
        {"no reserve nor sub-stacks", record(quatre), true},
        {"finished", record(quatre, "Réserve", 4, true), false},
        {"no record", std::nullopt, false},
        {"unreadable", QByteArray("{\"version\": 1.5}"), false},
        {"not JSON", QByteArray("\x00\xff", 2), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        const QString package = paquet(QStringLiteral("%1.logicx").arg(row.why));
        LogicBuilder builder;
        // Gives the package a file even in the row that has no record.
        builder.projectPath(package).packageFile(QStringLiteral("Audio Files/.keep"), {});
        if (row.bytes) builder.packageFile(Finition::ficheNom, *row.bytes);
        auto logic = builder.build();
        Finition f;
        CountedWindows w;
        // Has to come before verifier, or the panel would not be counted in w.
        f.setWindows(&w);
        f.verifier();
        EXPECT_EQ(w.panneau, row.offered ? 1 : 0);
        EXPECT_EQ(f.fiche().has_value(), row.offered);
        EXPECT_EQ(f.projet().value_or(QString()), row.offered ? package : QString());
        // Remembered either way, so the next pass reads nothing.
        EXPECT_EQ(f.vus(), QSet<QString>{package});
        f.verifier();
        EXPECT_EQ(w.panneau, row.offered ? 1 : 0);
    }
}

TEST_F(DetectionTest, OfferedAgainAfterAnotherProjectOrNone) {
    const QString a = paquet(QStringLiteral("A.logicx")), b = paquet(QStringLiteral("B.logicx"));
    // packageFile goes into the package named by the projectPath before it, so both projects get
    // an unfinished record.
    auto logic = LogicBuilder()
                     .projectPath(b)
                     .packageFile(Finition::ficheNom, record(quatre))
                     .projectPath(a)
                     .packageFile(Finition::ficheNom, record(quatre))
                     .build();
    auto& model = logic->model();
    struct Step {
        QString open; // empty: no project
        int offers;   // panels shown so far
    };
    // Only the last project is remembered. Going from A to B and back offers A again (1, 2, 3),
    // and a pass with no project open forgets it, so A is offered a fourth time. Staying on the
    // same project adds nothing.
    const Step steps[] = {{a, 1}, {a, 1}, {b, 2}, {a, 3}, {{}, 3}, {a, 4}, {a, 4}};
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        model.setProjectPath(step.open);
        finition.verifier();
        EXPECT_EQ(windows.panneau, step.offers);
        EXPECT_EQ(finition.vus().size(), step.open.isEmpty() ? 0 : 1);
    }
    EXPECT_EQ(finition.projet(), a);
}

TEST_F(DetectionTest, PassesWaitWhileSomethingElseHoldsLogic) {
    auto logic = LogicBuilder().projectPath(paquet()).packageFile(Finition::ficheNom, record(quatre)).build();
    struct Row {
        const char* why;
        std::function<void()> set, reset;
    };
    const Row rows[] = {
        {"recording", [] { RecordState::current().set(true); }, [] { RecordState::current().set(false); }},
        {"an automation runs", [] { AutreAppli::setOccupe(1); }, [] { AutreAppli::setOccupe(0); }},
        {"not trusted", [] { ax::setProcessTrusted(false); }, [] { ax::setProcessTrusted(true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        row.set();
        finition.verifier();
        // These states are shared by the whole process, so each is put back before the checks and
        // the next row.
        row.reset();
        EXPECT_EQ(windows.panneau, 0);
        // A pass that is held back must not remember the package either, or the last pass below
        // would find it already seen and never offer it.
        EXPECT_TRUE(finition.vus().isEmpty());
    }
    finition.verifier();
    EXPECT_EQ(windows.panneau, 1);
}

TEST_F(DetectionTest, TimerPassesEveryThreeSecondsOnce) {
    auto logic = LogicBuilder().build();
    // A pass asks Logic for its open project: the requests Logic answers count the passes.
    const sim::LogicAccessibility& ax = logic->accessibility();
    finition.verifier();
    int before = ax.requests();
    finition.verifier();
    // The cost is measured on the second pass, after the package state has settled, and serves as
    // the unit for the counts below.
    const int perPass = ax.requests() - before;
    ASSERT_GT(perPass, 0);
    // from is fixed when the lambda is created, so the two passes above don't count. Dividing as
    // double makes a partial pass show up as a fraction instead of being rounded away.
    const auto passes = [&, from = ax.requests()] { return (ax.requests() - from) / double(perPass); };
    finition.demarrer();
    // The second start must not add another timer, which would double the counts below.
    finition.demarrer();
    // The checks fall at 2.9, 3.1 and 9.1 seconds. Passes are due at 3, 6 and 9, which gives 0, 1
    // and 3, and none at the start itself.
    env.clock().advance(2.9);
    EXPECT_EQ(passes(), 0);
    env.clock().advance(0.2);
    EXPECT_EQ(passes(), 1);
    env.clock().advance(6);
    EXPECT_EQ(passes(), 3);
}

TEST_F(DetectionTest, MarkingDoneRewritesTheRecordAtomically) {
    const QString package = paquet();
    auto logic =
        LogicBuilder().projectPath(package).packageFile(Finition::ficheNom, record(quatre, "R", 2)).build();
    finition.verifier();
    ASSERT_TRUE(finition.fiche());
    finition.marquerFait();
    EXPECT_TRUE(finition.fiche()->fait);
    const QByteArray written = fiche(package);
    EXPECT_FALSE(written.contains('\n'));
    const QJsonObject o = QJsonDocument::fromJson(written).object();
    EXPECT_EQ(o.size(), 8); // seven required fields and the reserve; the extra key is gone
    EXPECT_TRUE(o.value("fait").toBool());
    EXPECT_EQ(o.value("reserve").toString(), QStringLiteral("R"));
    // Nothing left beside it.
    QStringList files;
    // Hidden files and subfolders are searched too, so a temporary file with a dotted name would
    // be found.
    for (QDirIterator it(package, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files.append(QFileInfo(it.next()).fileName());
    EXPECT_EQ(files, QStringList{Finition::ficheNom});
}

TEST_F(DetectionTest, KeepingTheFolderMarksDoneOrBuildsTheStacks) {
    struct Row {
        const char* why;
        std::optional<bool> sousPiles;
        bool runs;
    };
    // Without the sub-stacks key, A and B still have to be stacked, so a run starts and a warning
    // is shown. With sub-stacks there is nothing to build, and the record is marked done at once.
    const Row rows[] = {{"stacks planned", std::nullopt, true}, {"sub-stacks", true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        const QString package = paquet(QStringLiteral("%1.logicx").arg(row.why));
        auto logic = LogicBuilder()
                         .projectPath(package)
                         .packageFile(Finition::ficheNom, record(quatre, "R", 2, false, row.sousPiles))
                         .build();
        Finition f;
        CountedWindows w;
        f.setWindows(&w);
        f.verifier();
        f.garderDossier();
        EXPECT_EQ(f.occupe(), row.runs);
        EXPECT_EQ(w.avertissement, row.runs ? 1 : 0);
        if (!row.runs) {
            EXPECT_TRUE(finishing::decoderFiche(fiche(package))->fait);
            EXPECT_EQ(w.panelHidden, 1);
        }
        // Waits for the run to end in the first row and returns at once in the second. Both must
        // end with the record marked done on disk.
        ASSERT_TRUE(env.clock().runUntil([&] { return !f.occupe(); }));
        EXPECT_TRUE(finishing::decoderFiche(fiche(package))->fait);
    }
}

TEST_F(DetectionTest, JournalIsWrittenWholeAndReplaced) {
    finition.journaliser(QStringLiteral("un"));
    finition.journaliser(QStringLiteral("deux — é"));
    // Lines are joined by a newline with none after the last, and accents and dashes must survive
    // the writing.
    EXPECT_EQ(logFileText(), QStringLiteral("un\ndeux — é"));
}

} // namespace
} // namespace vl::test
