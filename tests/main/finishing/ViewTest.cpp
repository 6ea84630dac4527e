/*
 * Checks what the panel offers, what its answers do and how the real windows behave. Plain
 * functions choose the buttons and the question lines, FinitionVue shows them, executer() turns an
 * answer into a run, a done mark or nothing, and FinitionWindows holds the overlay and the panel.
 * The answers are tried against a simulated Logic. The tests of the question and the panel set the
 * record and the state on Finition directly, without a package.
 */
#include "FinishingFixture.h"

#include "finishing/FinishingWidgets.h"
#include "finishing/FinitionVue.h"
#include "finishing/FinitionWindows.h"
#include "texts/Texts.h"
#include "widgets/ElidedLine.h"

#include <QLabel>
#include <QScrollArea>

namespace vl::test {
namespace {

using sim::LogicBuilder;
using A = PanelAction;

// Makes a record in memory. Through i / 2 two neighbouring tracks share a family and a library, so
// 8 tracks give the libraries L0 to L3, and 25 tracks give L0 to L12 with a single track in the
// last.
Finition::Fiche ficheDe(int pistes, const QString& reserve, int vides,
                        std::optional<bool> sousPiles = std::nullopt) {
    Finition::Fiche f;
    // Has more digits than the panel prints, which is 3.14.
    f.duree = 3.14159;
    f.reserve = reserve;
    f.sousPiles = sousPiles;
    for (int i = 0; i < vides; ++i)
        f.vides.append(QStringLiteral("V%1").arg(i));
    for (int i = 0; i < pistes; ++i)
        f.pistes.append({QStringLiteral("T%1").arg(i), QStringLiteral("F%1").arg(i / 2), "Ed",
                         QStringLiteral("L%1").arg(i / 2)});
    return f;
}

// isVisibleTo() tells whether a label would show if w were shown. The view can therefore be read
// without opening it, while isVisible() would be false for its labels.
QStringList textes(const QWidget& w) {
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (l->isVisibleTo(&w)) out.append(l->text());
    return out;
}

QList<BoutonTarnly*> boutons(const QWidget& w) {
    QList<BoutonTarnly*> out;
    for (BoutonTarnly* b : w.findChildren<BoutonTarnly*>())
        if (b->isVisibleTo(&w)) out.append(b);
    return out;
}

class ViewTest : public FinishingTest {};

TEST(PanelButtonsTest, ButtonsBySituation) {
    struct Row {
        const char* why;
        bool termine, reserve, piles;
        QList<PanelButton> boutons;
    };
    // A finished run outweighs the other two flags and leaves only Close. The reserve question is
    // asked even when no stacks are planned. With nothing to do, Close carries garderDossier and
    // not fermer: that starts a run, which marks the record done, while fermer leaves the record
    // as it is.
    const Row rows[] = {
        {"finished", true, true, true, {{"Close", A::fermer, true, false}}},
        {"reserve question",
         false,
         true,
         false,
         {{"Later", A::fermer, false, true},
          {"I’ll delete it myself", A::garderDossier, false, true},
          {"Delete it", A::deleteAndGroup, true, true}}},
        {"stacks planned",
         false,
         false,
         true,
         {{"Later", A::fermer, false, true},
          {"No thanks", A::marquerFait, false, true},
          {"Group them", A::grouper, true, true}}},
        {"nothing to do", false, false, false, {{"Close", A::garderDossier, true, false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(panelButtons(row.termine, row.reserve, row.piles), row.boutons);
    }
}

TEST_F(ViewTest, AnswersDoWhatTheyShow) {
    const QByteArray withoutReserve = record({{"A", "S", "V", "L"}, {"B", "S", "V", "L"}}, {}, 0);
    const QByteArray withReserve = record({{"A", "S", "V", "L"}, {"B", "S", "V", "L"}}, "Réserve", 2);
    struct Row {
        const char* why;
        QByteArray record;
        A action;
        bool runs;
        bool done;
        bool reserveKept;
    };
    // A reserve named with no empty tracks listed: no question was asked about it.
    const QByteArray reserveWithoutEmpties =
        record({{"A", "S", "V", "L"}, {"B", "S", "V", "L"}}, "Réserve", 0);
    // fermer changes nothing, marquerFait writes the done mark without a run, and the other three
    // start one. grouper must leave the folder in place, because the question it answers did not
    // mention the reserve.
    const Row rows[] = {
        {"later", withReserve, A::fermer, false, false, true},
        {"no thanks", withoutReserve, A::marquerFait, false, true, true},
        {"group them keeps an unasked reserve", reserveWithoutEmpties, A::grouper, true, true, true},
        {"delete it", withReserve, A::deleteAndGroup, true, true, false},
        {"I'll delete it myself", withReserve, A::garderDossier, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        ScopedInput input;
        Finition f;
        CountedWindows w;
        f.setWindows(&w);
        const QString package = paquet(QStringLiteral("%1.logicx").arg(row.why));
        auto logic = LogicBuilder()
                         .track("A")
                         .track("B")
                         .stack("Réserve", 2)
                         .projectPath(package)
                         .packageFile(Finition::ficheNom, row.record)
                         .build();
        f.verifier();
        executer(f, row.action);
        // A run has begun by the time executer() returns. For the answers that start none, the
        // wait below ends at once.
        EXPECT_EQ(f.occupe(), row.runs);
        ASSERT_TRUE(env.clock().runUntil([&] { return !f.occupe(); }));
        EXPECT_EQ(finishing::decoderFiche(fiche(package))->fait, row.done);
        // The tracks of the reserve end with “Réserve 2”, so that name on the last track means the
        // folder was kept. Once it is deleted, the last track is B.
        EXPECT_EQ(logic->model().tracks().tracks().back().name == QStringLiteral("Réserve 2"),
                  row.reserveKept);
    }
}

TEST_F(ViewTest, QuestionLines) {
    const QString conseil =
        tr("Tarnly first waits until Logic has loaded the instruments. Do not touch the mouse or "
           "the keyboard while it works.");
    struct Row {
        const char* why;
        Finition::Fiche fiche;
        QStringList lignes;
    };
    // The reserve is asked about only when it has a name and empty tracks are listed; the second
    // and third rows each lack one of the two and get the question about stacks instead. Two
    // tracks share a library, so 8 tracks make 4 stacks and 6 make 3. With sousPiles set no stacks
    // are proposed, and only the advice remains.
    const Row rows[] = {
        {"reserve and 4 stacks",
         ficheDe(8, "Réserve", 12),
         {tr("A “%@” folder with %lld empty tracks was added at the bottom of the project. Do you want "
             "Tarnly to "
             "delete it?",
             QStringLiteral("Réserve"), qint64(12)),
          trCount("Tarnly will also group the tracks into one stack per library (%lld stacks).", qint64(4),
                  qint64(4)),
          conseil}},
        {"reserve named without empty tracks",
         ficheDe(6, "Réserve", 0),
         {trCount("Do you want Tarnly to group the tracks into one stack per library (%lld stacks)?",
                  qint64(3), qint64(3)),
          conseil}},
        {"empty reserve name",
         ficheDe(6, "", 3),
         {trCount("Do you want Tarnly to group the tracks into one stack per library (%lld stacks)?",
                  qint64(3), qint64(3)),
          conseil}},
        {"sub-stacks, no reserve", ficheDe(6, "", 0, true), {conseil}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        finition.setFiche(row.fiche);
        EXPECT_EQ(questionLines(finition), row.lignes);
    }
    EXPECT_EQ(familyLine("Strings", 5), QStringLiteral("Strings  ·  5"));
    EXPECT_EQ(bankLine("Spitfire", 3), QStringLiteral("    Spitfire — 3"));
}

TEST_F(ViewTest, PanelShowsTheRecordThenTheResult) {
    FinitionVue vue(finition);
    // With 25 tracks the family F0 has two and the last library, L12, has one, which is what the
    // lines below count on.
    finition.setFiche(ficheDe(25, "Réserve", 12));
    const QStringList offre = textes(vue);
    EXPECT_TRUE(offre.contains(trCount("%lld tracks created and ready", qint64(25), qint64(25))));
    EXPECT_TRUE(offre.contains(tr("Project written by VelmorTemplate in %@ s", QStringLiteral("3.14"))));
    EXPECT_TRUE(offre.contains(familyLine("F0", 2)));
    EXPECT_TRUE(offre.contains(bankLine("L12", 1)));
    QStringList titles;
    for (BoutonTarnly* b : boutons(vue))
        titles.append(b->text());
    EXPECT_EQ(titles, (QStringList{tr("Later"), tr("I’ll delete it myself"), tr("Delete it")}));
    // The library list scrolls beyond 250 points.
    const auto* defilement = vue.findChild<QScrollArea*>();
    ASSERT_TRUE(defilement);
    EXPECT_LE(defilement->parentWidget()->height(), 250);

    // The buttons are disabled while a run goes on, so the panel takes no second answer.
    finition.setOccupe(true);
    for (BoutonTarnly* b : boutons(vue))
        EXPECT_FALSE(b->isEnabled());

    // The result is put together by hand, without a run. The details hold the log's own French
    // line and the problems hold the translated sentence; only the sentence may reach the panel.
    finition.setOccupe(false);
    finition.setReussi(false);
    finition.setDetails({"bloc introuvable : L1 [\"A\"]"});
    finition.setProblems({tr("The tracks of “%@” were not found in the project.", QStringLiteral("L1"))});
    finition.setEtape("summary");
    finition.setTermine(true);
    const QStringList resultat = textes(vue);
    EXPECT_TRUE(resultat.contains(tr("Something did not work")));
    EXPECT_TRUE(
        resultat.contains(QStringLiteral("• ") +
                          tr("The tracks of “%@” were not found in the project.", QStringLiteral("L1"))));
    EXPECT_FALSE(resultat.contains(QStringLiteral("• bloc introuvable : L1 [\"A\"]")))
        << "the log's line stays in the log";
    EXPECT_TRUE(resultat.contains(tr("Nothing else was changed. Full log: finition.txt (Tarnly’s folder).")));
    EXPECT_FALSE(resultat.contains(offre.last()));
    const QList<BoutonTarnly*> end = boutons(vue);
    ASSERT_EQ(end.size(), 1);
    EXPECT_EQ(end.first()->text(), tr("Close"));
    EXPECT_TRUE(end.first()->principal());

    // The finished panel follows the change: the heading turns to success and the line that points
    // to the log goes away.
    finition.setReussi(true);
    const QStringList succes = textes(vue);
    EXPECT_TRUE(succes.contains(tr("Success!")));
    EXPECT_FALSE(succes.contains(tr("Nothing else was changed. Full log: finition.txt (Tarnly’s folder).")));
}

TEST_F(ViewTest, OverlayIsClickThroughAndFollowsTheStep) {
    FinitionWindows realWindows(finition);
    realWindows.showWarning();
    QWidget* overlay = realWindows.avertissement();
    ASSERT_TRUE(overlay);
    // The overlay stays above Logic while the run operates it, so clicks must pass through, and
    // showing it must not take the focus away.
    EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(overlay->size(), QSize(560, 150));
    // The step changes after the overlay is up, so its line has to follow etape() and not just
    // read it once.
    finition.setEtape(QStringLiteral("Stack 1/2: L2"));
    const auto* ligne = overlay->findChild<ElidedLine*>();
    ASSERT_TRUE(ligne);
    EXPECT_EQ(ligne->text(), QStringLiteral("Stack 1/2: L2"));
    realWindows.hideWarning();
    EXPECT_FALSE(overlay->isVisible());

    realWindows.montrerPanneau();
    QWidget* panneau = realWindows.panneau();
    ASSERT_TRUE(panneau);
    EXPECT_EQ(panneau->size(), QSize(480, 520));
    EXPECT_EQ(panneau->windowTitle(), tr("New project"));
    // A second call must reuse the panel that exists and not build another.
    realWindows.montrerPanneau();
    EXPECT_EQ(realWindows.panneau(), panneau);
}

} // namespace
} // namespace vl::test
