/*
 * Drives whole finishing runs against a simulated Logic and checks the tracks left behind, the
 * texts shown, the log and the record in the package. A test puts a record into a package, lets
 * verifier() pick it up, starts the run with finaliser() and advances the clock until occupe()
 * turns false. The run waits for an idle Logic, deletes the reserve if asked, reads the track
 * headers, then stacks the tracks of each library that has more than one. At its end the record is
 * marked done, even after a failure.
 */
#include "FinishingFixture.h"

#include "texts/Texts.h"

namespace vl::test {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::TrackKind;

// L1 = [A, B] and L2 = [C, D], a lone E, a reserve folder of three empty tracks.
const QList<QStringList> pistes{{"A", "Strings", "V", "L1"},
                                {"B", "Strings", "V", "L1"},
                                {"C", "Brass", "W", "L2"},
                                {"D", "Brass", "W", "L2"},
                                {"E", "Keys", "W", "L3"}};

class RunTest : public FinishingTest {
protected:
    // Logic with the tracks of the record, the reserve at the bottom, and the project offered.
    std::unique_ptr<sim::SimulatedLogic> offer(LogicBuilder b, const QByteArray& bytes) {
        // The package path and the record must be set before build(); verifier() then finds the
        // record in the project that Logic has open. The caller has to keep the returned pointer,
        // because dropping it ends the simulated Logic.
        b.projectPath(paquet()).packageFile(Finition::ficheNom, bytes);
        auto logic = b.build();
        finition.verifier();
        return logic;
    }
    static LogicBuilder projet(Language l = Language::en) {
        LogicBuilder b;
        b.language(l).track("A").track("B").track("C").track("D").track("E").stack("Réserve", 3);
        return b;
    }
};

TEST_F(RunTest, DeletesTheReserveAndBuildsStacksFromTheLast) {
    for (Language l : sim::allLanguages) {
        SCOPED_TRACE(int(l));
        FreshLogicSession session;
        ScopedInput input;
        Finition f;
        CountedWindows w;
        f.setWindows(&w);
        const QString package = paquet(QStringLiteral("Film %1.logicx").arg(int(l)));
        auto logic = LogicBuilder(projet(l))
                         .projectPath(package)
                         .packageFile(Finition::ficheNom, record(pistes, "Réserve", 3))
                         .build();
        f.verifier();
        QStringList steps;
        // Connected after verifier(), so the list holds only the steps from finaliser() on.
        QObject::connect(&f, &Finition::etapeChanged, [&] { steps.append(f.etape()); });
        f.finaliser(true);
        // finaliser() only starts the run: the panel is hidden and the warning shown before it
        // returns, and the rest happens as the clock advances.
        EXPECT_TRUE(f.occupe());
        EXPECT_EQ(w.panelHidden, 1);
        EXPECT_EQ(w.avertissement, 1);
        ASSERT_TRUE(env.clock().runUntil([&] { return !f.occupe(); }));

        QStringList names;
        for (const sim::Track& t : logic->model().tracks().tracks())
            names.append(t.name);
        // L3 has the single track E and gets no stack. Working from the last library up, the row
        // added for L2 shifts nothing above it, so A and B are still where their headers were
        // read.
        EXPECT_EQ(names, (QStringList{"L1", "A", "B", "L2", "C", "D", "E"}));
        // track() counts from 1, so 4 is the row of the stack L2, which has index 3 in the list of
        // names.
        EXPECT_EQ(logic->model().tracks().track(4).kind, TrackKind::summingStack);
        EXPECT_TRUE(f.reussi());
        EXPECT_TRUE(f.termine());
        EXPECT_TRUE(f.details().isEmpty());
        EXPECT_EQ(f.etape(), tr("“%@” deleted", QStringLiteral("Réserve")) + QStringLiteral(" · ") +
                                 trCount("%lld stack(s) by library", qint64(2), qint64(2)));
        EXPECT_TRUE(steps.contains(tr("Stack %lld/%lld: %@", qint64(1), qint64(2), QStringLiteral("L2"))));
        EXPECT_LT(steps.indexOf(tr("Stack %lld/%lld: %@", qint64(1), qint64(2), QStringLiteral("L2"))),
                  steps.indexOf(tr("Stack %lld/%lld: %@", qint64(2), qint64(2), QStringLiteral("L1"))));
        // Five headers, A to E: the reserve is gone before they are read, and one reading serves
        // both stacks.
        EXPECT_EQ(f.journal(), (QStringList{"Logic libre après 3 s (processeur 2 %)",
                                            "pile réserve « Réserve » : supprimée", "en-têtes lus : 5",
                                            "renommage par le menu « L2 » : true",
                                            "pile « L2 » (2 pistes) : créée, renommée true",
                                            "renommage par le menu « L1 » : true",
                                            "pile « L1 » (2 pistes) : créée, renommée true"}));
        // The file holds this run alone; lines from the run of an earlier language must not remain
        // in it.
        EXPECT_EQ(logFileText(), f.journal().join('\n'));
        const auto written = finishing::decoderFiche(fiche(package));
        ASSERT_TRUE(written);
        EXPECT_TRUE(written->fait);
        EXPECT_EQ(w.avertissementCache, 1);
        // Shown once with the offer and once more with the result.
        EXPECT_EQ(w.panneau, 2);
    }
}

TEST_F(RunTest, OutcomesAndSummaries) {
    struct Row {
        const char* why;
        LogicBuilder logic;
        QByteArray record;
        bool deleteReserve;
        bool reussi;
        QStringList resume;
        QStringList lastLines;
    };
    const QString introuvable = QStringLiteral(R"(bloc introuvable : L1 ["A", "B"])");
    // The last argument of record() sets sousPiles; with it no stacks by library are built and the
    // summary leaves them out. With the tracks in the order B, A the block A, B is not found, but
    // L2 is stacked all the same. That missing block is logged before the first rename, so the
    // blocks are looked up before a stack is made.
    Row rows[] = {
        {"keep the folder: stacks only",
         projet(),
         record(pistes, "Réserve", 3),
         false,
         true,
         {trCount("%lld stack(s) by library", qint64(2), qint64(2))},
         {}},
        {"reserve only (sub-stacks)",
         projet(),
         record(pistes, "Réserve", 3, false, true),
         true,
         true,
         {tr("“%@” deleted", QStringLiteral("Réserve"))},
         {}},
        {"no reserve named: none deleted",
         projet(),
         record(pistes),
         true,
         true,
         {trCount("%lld stack(s) by library", qint64(2), qint64(2))},
         {}},
        {"a stack not found",
         LogicBuilder().track("B").track("A").track("C").track("D").track("E"),
         record(pistes),
         true,
         false,
         {trCount("%lld stack(s) by library", qint64(1), qint64(1))},
         {"en-têtes lus : 5", introuvable, "renommage par le menu « L2 » : true",
          "pile « L2 » (2 pistes) : créée, renommée true"}},
        {"reserve not found",
         LogicBuilder().track("A").track("B").track("C").track("D").track("E"),
         record(pistes, "Réserve", 3, false, true),
         true,
         false,
         {tr("“%@” not deleted (see finition.txt)", QStringLiteral("Réserve"))},
         {"pile réserve « Réserve » introuvable"}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        ScopedInput input;
        Finition f;
        const QString package = paquet(QStringLiteral("%1.logicx").arg(row.why));
        auto logic = row.logic.projectPath(package).packageFile(Finition::ficheNom, row.record).build();
        f.verifier();
        ASSERT_TRUE(f.fiche());
        f.finaliser(row.deleteReserve);
        ASSERT_TRUE(env.clock().runUntil([&] { return !f.occupe(); }));
        EXPECT_EQ(f.reussi(), row.reussi);
        EXPECT_EQ(f.etape(), row.resume.join(QStringLiteral(" · ")));
        // Only as many last lines as the row lists are compared, so earlier ones, such as the wait
        // for Logic, play no part.
        if (!row.reussi) {
            EXPECT_EQ(f.details().mid(f.details().size() - row.lastLines.size()), row.lastLines);
        } else {
            EXPECT_TRUE(f.problems().isEmpty());
        }
        EXPECT_TRUE(finishing::decoderFiche(fiche(package))->fait);
    }
}

TEST_F(RunTest, LogicNotRunningFailsAndMarksDone) {
    { auto logic = offer(projet(), record(pistes, "Réserve", 3)); }
    // The simulated Logic ended with the block above, but verifier() had already read the record,
    // so the run still starts. It reads no headers and reports both libraries of two tracks as
    // missing.
    finition.finaliser(true);
    finish();
    EXPECT_FALSE(finition.reussi());
    EXPECT_EQ(finition.etape(), tr("“%@” not deleted (see finition.txt)", QStringLiteral("Réserve")) +
                                    QStringLiteral(" · ") +
                                    trCount("%lld stack(s) by library", qint64(0), qint64(0)));
    EXPECT_EQ(finition.details(), (QStringList{"en-têtes lus : 0", R"(bloc introuvable : L1 ["A", "B"])",
                                               R"(bloc introuvable : L2 ["C", "D"])"}));
    // The panel tells what failed in the UI language; the log keeps the run's lines.
    EXPECT_EQ(finition.problems(),
              (QStringList{tr("The tracks of “%@” were not found in the project.", QStringLiteral("L1")),
                           tr("The tracks of “%@” were not found in the project.", QStringLiteral("L2"))}));
    EXPECT_TRUE(finishing::decoderFiche(fiche(paquet()))->fait);
}

TEST_F(RunTest, GuardsAgainstASecondRunAndMissingRecord) {
    finition.finaliser(true);
    // Without a record finaliser() starts nothing and does not even show the warning.
    EXPECT_FALSE(finition.occupe());
    EXPECT_EQ(windows.avertissement, 0);

    auto logic = offer(projet(), record(pistes, "Réserve", 3));
    finition.finaliser(false);
    finition.finaliser(true);
    // The second call is dropped while the first one runs: there is one warning, and its true does
    // not replace the earlier false.
    EXPECT_EQ(windows.avertissement, 1);
    // Passes while it runs change nothing.
    logic->model().setProjectPath(QString());
    // The project path is empty now, yet vus() must still hold the package after two passes,
    // because a run is going on.
    finition.verifier();
    finition.verifier();
    EXPECT_EQ(finition.vus(), QSet<QString>{paquet()});
    finish();
    // The run kept the folder, as first asked.
    EXPECT_EQ(logic->model().tracks().tracks().back().name, QStringLiteral("Réserve 3"));
}

TEST_F(RunTest, DetailsHoldTheLastTenLines) {
    QList<QStringList> many;
    // The comma makes both appends one loop body, so each pass adds a pair such as T0a and T0b for
    // library L0. That gives 12 libraries of two tracks, none of them in a Logic that holds only
    // X.
    for (int i = 0; i < 12; ++i)
        many.append(
            {QStringLiteral("T%1a").arg(i), QStringLiteral("F%1").arg(i), "V", QStringLiteral("L%1").arg(i)}),
            many.append({QStringLiteral("T%1b").arg(i), QStringLiteral("F%1").arg(i), "V",
                         QStringLiteral("L%1").arg(i)});
    auto logic = offer(LogicBuilder().track("X"), record(many));
    finition.finaliser(true);
    finish();
    // One line for the wait, one for the headers and 12 for the missing blocks make 14, and mid(4)
    // leaves the last ten. The record names no reserve, so finaliser(true) logs nothing about one.
    EXPECT_EQ(finition.journal().size(), 14);
    EXPECT_EQ(finition.details(), finition.journal().mid(4));
}

} // namespace
} // namespace vl::test
