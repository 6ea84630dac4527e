/*
 * Runs measurements from the command down to the stored delays, and checks what ends up in the
 * personal table, the messages, the alerts and the log. The ToolRunTest cases call lancer on a
 * patch directly; those of OneTrackTest start a step earlier, with a simulated Logic whose
 * warm-up, save and renaming are scripted callbacks, and CommandTest adds the confirmation and the
 * file panel in front. In most cases the tool is a scripted one that plays the plan stored in the
 * patch, while two run the real tool on the demo patch. Callbacks are set in services and followed
 * by install(), and syncWallTime() precedes the runs on the manual clock, because result files are
 * recognised by their date.
 */
#include "../logic/DriverFixture.h"
#include "MeasureTestEnv.h"

#include "delays/DelayTable.h"
#include "desktop/Application.h"
#include "desktop/OpenPanel.h"
#include "measure/ResultIntake.h"
#include "sim/LogicBuilder.h"
#include "sim/SimulatedLogic.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using namespace MesureTarnly;

// What the scripted tool does when it is given a patch: the result it writes, its exit status and
// the pieces of text it prints. A plan without the result key, as in one failure case, leaves no
// result file.
QJsonObject plan(QJsonObject result, int exit = 0, QJsonArray chunks = {}) {
    return {{QStringLiteral("result"), result},
            {QStringLiteral("exit"), exit},
            {QStringLiteral("chunks"), chunks}};
}

// Delays as the tool gives them, positive for a late sound, at CC1 64 and then at 110. They are
// stored with the sign turned: Long 35 and 20 become -35 and -20.
const QJsonObject cordes = resultat(QStringLiteral("Cordes"), {{"Long", 35, 20}, {"Pizz", 12, 8}});

class ToolRunTest : public MeasureTest {};

// Follows one successful run through all that it leaves: the count, the table's keys, the message,
// the alert, the tool's arguments and the log.
TEST_F(ToolRunTest, AResultIsStoredUnderTheTrackSetPatchAndInstrument) {
    QStringList lines;
    services.onToolLine = [&](const QString& line) { lines.append(line); };
    services.onSetPath = [](const QString&) {
        return std::optional<QString>(QStringLiteral("/sets/Jeu.plist"));
    };
    install();
    // The text comes in two chunks, the first holding two lines, so that the splitting of the
    // output is checked too.
    const QString patch =
        standInPatch(QStringLiteral("Violons patch"),
                     plan(cordes, 0, {QStringLiteral("début\nMesure Long\n"), QStringLiteral("Fin\n")}));
    ScopedAlerts alerts;
    const Resultat result = lancer(patch, QStringLiteral("Violons"), QStringLiteral("Jeu.plist"), true);
    EXPECT_EQ(result.n, 2);
    EXPECT_EQ(result.note, QStringLiteral("2 articulations measured"));
    // The same delays are filed under four names, so that a later lookup by any of them finds
    // them. The set loses its .plist ending, and QJsonObject returns its keys sorted.
    EXPECT_EQ(persoTable().keys(), (QStringList{"Cordes", "Jeu", "Violons", "Violons patch"}));
    EXPECT_EQ(delais.message(),
              QStringLiteral("Measured: 2 articulations for Violons. Delays applied to this track from "
                             "now on."));
    // Only the last line of the first chunk is reported; the log checked below keeps all three
    // lines.
    EXPECT_EQ(lines, (QStringList{"Mesure Long", "Fin"}));
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("Measurement done: 2 articulations"));
    EXPECT_EQ(alerts.shown()[0].informative,
              QStringLiteral(
                  "• Long : -35 ms (CC1 64) · -20 ms (CC1 110)\n• Pizz : -12 ms (CC1 64) · -8 ms (CC1 110)"));
    // The command line, in order, and the log of the run.
    EXPECT_EQ(
        QString::fromUtf8(readAll(dossierMesures() + QStringLiteral("/arguments.txt"))),
        QStringList({patch, dossierMesures(), "--auto", "--rapide", "--jeu=/sets/Jeu.plist"}).join('\n'));
    const QByteArray log = readAll(journal());
    EXPECT_TRUE(log.startsWith("=== ")) << log.constData();
    EXPECT_TRUE(log.contains(" · " + patch.toUtf8() + "\ndébut\nMesure Long\nFin\n")) << log.constData();
    EXPECT_FALSE(enCours());
}

// A bad exit status counts as a failure even with a complete result, and a good status does not
// make up for a missing or unusable one.
TEST_F(ToolRunTest, FailuresStoreNothing) {
    struct Case {
        const char* name;
        QJsonObject plan;
    };
    const Case cases[] = {
        {"status 2", plan(cordes, 2)},
        {"no result file", QJsonObject{{QStringLiteral("exit"), 0}}},
        {"result without measures", plan(QJsonObject{{QStringLiteral("patch"), QStringLiteral("X")}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of an earlier run within the last second would be taken as this run's.
        QDir(dossierMesures()).removeRecursively();
        ScopedAlerts alerts;
        const Resultat result =
            lancer(standInPatch(QString::fromLatin1(c.name), c.plan), QStringLiteral("Violons"));
        EXPECT_EQ(result.n, 0);
        EXPECT_EQ(result.note, QStringLiteral("Measurement failed: details in ") + journal());
        EXPECT_EQ(delais.message(), result.note);
        // These runs are not asked to show anything, so the failure appears in the note and the
        // panel's message alone.
        EXPECT_TRUE(alerts.shown().isEmpty());
        EXPECT_FALSE(QFile::exists(fichierPerso()));
    }
}

// Neither a missing path nor a folder can be run as a program. The failure comes back directly
// from the call, with a reason in the note, and the earlier message in the panel stays.
TEST_F(ToolRunTest, AToolThatCannotStartReturnsAtOnce) {
    delais.setMessage(QStringLiteral("before"));
    const QString patch = standInPatch(QStringLiteral("P"), plan(cordes));
    for (const QString& tool : {env.root() + QStringLiteral("/missing"), env.root()}) {
        SCOPED_TRACE(tool.toStdString());
        ScopedAlerts alerts;
        const Resultat silent = lancer(patch, QStringLiteral("Violons"), {}, false, tool);
        EXPECT_EQ(silent.n, 0);
        EXPECT_FALSE(silent.note.isEmpty());
        EXPECT_TRUE(alerts.shown().isEmpty());
        EXPECT_EQ(delais.message(), QStringLiteral("before"));
        // The same failure with alerts asked for: now the user is told, once.
        lancer(patch, QStringLiteral("Violons"), {}, true, tool);
        ASSERT_EQ(alerts.shown().size(), 1);
        EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("The measurement could not start."));
    }
}

// The tool is made to hang, so the run stays open for as long as the test needs to try a second
// one and then stop it.
TEST_F(ToolRunTest, StopEndsTheRunAsAFailureAndASecondRunIsRefused) {
    QJsonObject hanging = plan(cordes);
    hanging.insert(QStringLiteral("hang"), true);
    const QString patch = standInPatch(QStringLiteral("P"), hanging);
    TaskScope scope;
    auto first = scope.spawn(
        MesureTarnly::lancer(test::builtPath("VL_STANDIN_EXE"), patch, QStringLiteral("A"), {}, false));
    // Spawning only schedules the work; the flag has to be up before a second run can be refused.
    ASSERT_TRUE(env.clock().runUntil([] { return enCours(); }));
    EXPECT_EQ(delais.message(), QStringLiteral("Measuring A… (about 1 min)"));
    const Resultat second = lancer(patch, QStringLiteral("B"));
    EXPECT_EQ(second.n, 0);
    EXPECT_EQ(second.note, QStringLiteral("A measurement is already running."));
    // Stopping takes the same path as a tool that failed: the usual note, nothing stored, and the
    // flag down so that another run can begin.
    arreter();
    ASSERT_TRUE(env.clock().runUntil([&] { return first->done; }));
    EXPECT_EQ(first->result->n, 0);
    EXPECT_EQ(first->result->note, QStringLiteral("Measurement failed: details in ") + journal());
    EXPECT_FALSE(enCours());
    EXPECT_FALSE(QFile::exists(fichierPerso()));
}

TEST_F(ToolRunTest, ASuspiciousResultIsStoredOnlyWhenKept) {
    // Five articulations, each with the same delay at both CC1 values: 30 and 30, 31 and 31. The
    // intake treats such a result as suspicious and does not store it without an answer.
    const QJsonObject flat =
        resultat(QStringLiteral("Velmor mesure 12"),
                 {{"A", 30, 30}, {"B", 31, 31}, {"C", 35, 35}, {"D", 40, 40}, {"E", 44, 44}});
    struct Case {
        const char* name;
        bool afficher;
        // The index of the button pressed in the two-button question: 1 keeps the result, 0
        // discards it. The unattended case also carries 1, which shows that without alerts a yes
        // is not assumed.
        int button;
        int stored;
    };
    const Case cases[] = {{"unattended", false, 1, 0}, {"discarded", true, 0, 0}, {"kept", true, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table of the previous case would make the file checks below meaningless.
        QFile::remove(fichierPerso());
        ScopedAlerts alerts([&](const Alert& alert) { return alert.buttons.size() == 2 ? c.button : 0; });
        const Resultat result = lancer(standInPatch(QStringLiteral("Velmor mesure 12"), plan(flat)),
                                       QStringLiteral("Violons"), {}, c.afficher);
        EXPECT_EQ(result.n, c.stored);
        if (c.stored) {
            // The temporary patch's name is never a key; the instrument takes the track's name.
            EXPECT_EQ(persoTable().keys(), QStringList{"Violons"});
            // The result calls its instrument by the temporary patch's name, so the track's name
            // takes its place, and no path is stored to a patch that will be deleted.
            const QJsonObject groupe = persoTable().value(QStringLiteral("Violons"))[0].toObject();
            EXPECT_EQ(groupe.value(QStringLiteral("instrument")).toString(), QStringLiteral("Violons"));
            EXPECT_FALSE(groupe.contains(QStringLiteral("chemin")));
        } else {
            EXPECT_TRUE(result.note.startsWith(QStringLiteral("Suspicious measurement for “Violons”")));
            EXPECT_FALSE(QFile::exists(fichierPerso()));
        }
    }
}

TEST_F(ToolRunTest, AMeasurementThatCannotBeStoredSaysSo) {
    // A folder where the table file belongs makes the write fail while the measurement itself
    // succeeds.
    ASSERT_TRUE(QDir().mkpath(fichierPerso()));
    ScopedAlerts alerts;
    const Resultat result =
        lancer(standInPatch(QStringLiteral("P"), plan(cordes)), QStringLiteral("Violons"));
    EXPECT_EQ(result.n, 0);
    EXPECT_EQ(result.note,
              QStringLiteral("The delays were measured but could not be stored: ") + fichierPerso());
    EXPECT_EQ(delais.message(), result.note);
}

// A copy of the demo patch in the test's home.
QString demoPatch(const QString& root) {
    const QString patch = root + QStringLiteral("/Cordes Demo.patch");
    QDir().mkpath(patch);
    // Copies the files lying directly in the package, including hidden ones; subfolders are left
    // out. The tests measure this copy, so the demo in the build stays as it is.
    for (const QString& name : QDir(test::builtPath("VL_DEMO_PATCH")).entryList(QDir::Files | QDir::Hidden))
        QFile::copy(test::builtPath("VL_DEMO_PATCH") + QLatin1Char('/') + name,
                    patch + QLatin1Char('/') + name);
    return patch;
}

// The expected figures come from the tool's own result file and not from constants: this test is
// about nothing being lost or changed between that file and the table.
TEST_F(ToolRunTest, TheRealToolMeasuresTheDemoPatch) {
    const QString patch = demoPatch(env.root());
    ASSERT_TRUE(QFile::exists(patch + QStringLiteral("/#Root.cst")));
    const Resultat result =
        lancer(patch, QStringLiteral("Violons"), {}, false, test::builtPath("VL_MESURE_EXE"));
    ASSERT_GT(result.n, 0) << readAll(journal()).constData();
    // What was stored is what the tool's own result file says.
    const QString file = pickResult(lister(dossierMesures()), QDateTime::fromSecsSinceEpoch(0));
    const std::optional<DelaiGroupe> measured = groupe(file);
    ASSERT_TRUE(measured);
    EXPECT_EQ(result.n, measured->articulations.size());
    const QList<DelaiGroupe> stored = delais.groupes(QStringLiteral("Violons"), QString());
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.front().articulations, measured->articulations);
    // The run's log: its heading, then what the tool wrote, whole.
    const QString log = QString::fromUtf8(readAll(journal()));
    EXPECT_TRUE(log.startsWith(QStringLiteral("=== "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" · ") + patch + QStringLiteral("\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Plugin chargé"))) << log.toStdString();
}

// ---- One track ----

// The simulated Logic shows track 4, "Violons", selected; the Delays panel last showed another.
class OneTrackTest : public MeasureTestOn<DriverTest> {
protected:
    // The panel's track, “Violons I”, differs from the selected “Violons” on purpose: a
    // measurement that took its track from the panel would be caught by the names checked in the
    // tests.
    OneTrackTest() {
        startLogic(QStringLiteral("12.0.1"));
        delais.setCurrentTrack(QStringLiteral("Violons I"));
        set.name = QStringLiteral("Jeu.plist");
        set.items = {{1, QStringLiteral("Long")}, {2, QStringLiteral("Pizz")}};
        services.onWarmUp = [this]() -> Task<void> {
            // Keeps the message as it stood during the warm-up, since later steps replace it.
            warmed.append(delais.message());
            co_return;
        };
        services.onSavePatch = [this](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
            // The prefix tells the two ways of saving apart: “library:” for older Logic, “window:”
            // for 13. The tests compare these texts to see which way was taken and with what
            // arguments.
            saves.append(QStringLiteral("library:") + nom);
            using Answer = std::pair<std::optional<QString>, QString>;
            // The second half of the pair carries the reason for a failure, which the final note
            // repeats.
            if (!saveWorks)
                co_return Answer{std::nullopt, QStringLiteral("The Library's Save… button was not found.")};
            co_return Answer{standInPatch(nom, toolPlan), QString()};
        };
        services.onSaveForMeasure = [this](QString nom, QString piste,
                                           std::optional<int> index) -> Task<std::optional<QString>> {
            // For track 4 this reads window:Violons:Violons:4; a missing index is written as -1.
            saves.append(QStringLiteral("window:%1:%2:%3").arg(nom, piste).arg(index.value_or(-1)));
            if (!saveWorks) co_return std::nullopt;
            // A filled savedAs plays a Logic that gives the saved patch another name than the one
            // asked for.
            co_return standInPatch(savedAs.isEmpty() ? nom : savedAs, toolPlan);
        };
        services.onRename = [this](QString nom, std::optional<int> index) -> Task<bool> {
            // Written as name#number, so that a name given back to the wrong track would show.
            renamed.append(nom + QStringLiteral("#") + QString::number(index.value_or(-1)));
            co_return true;
        };
        install();
    }

    // A new Logic process of that version, whose version the measurement reads afresh.
    void startLogic(const QString& version) {
        // The previous process quits before the next is built, so that two are not running at
        // once. The first call, from the constructor, has none to quit.
        if (logic) logic->quit();
        sim::LogicBuilder builder;
        builder.track(QStringLiteral("Violons I"))
            .track(QStringLiteral("Violons II"))
            .track(QStringLiteral("Altos"))
            .track(QStringLiteral("Violons"))
            .selected({4})
            .version(env.root() + QStringLiteral("/Applications/Logic Pro.app"), version);
        logic = builder.build();
    }

    void select(const QList<int>& numbers) {
        // The model is shared with the simulated Logic, so its mutex is held while the selection
        // changes.
        std::lock_guard guard(logic->model().mutex());
        logic->model().tracks().setSelection(numbers);
    }

    // Runs the whole procedure to its end with no alerts. Without an index the measurement relies
    // on the selection, track 4 unless a test changed it.
    Resultat measure(std::optional<int> index = std::nullopt) {
        syncWallTime();
        return test::run(env.clock(), mesurerPisteCourante(test::builtPath("VL_STANDIN_EXE"), false,
                                                           std::nullopt, index, std::nullopt));
    }

    std::unique_ptr<sim::SimulatedLogic> logic;
    // Read when the save is called, so a test can change it, or the two fields below, without
    // installing the services again.
    QJsonObject toolPlan = plan(cordes);
    bool saveWorks = true;
    QString savedAs;
    QStringList warmed, saves, renamed;
};

// Older Logic saves whatever track is selected and names it after the patch, so the name used is a
// temporary one and has to disappear from the disk, the track and the table.
TEST_F(OneTrackTest, OlderLogicSavesATemporaryPatchAndDeletesIt) {
    const Resultat result = measure();
    EXPECT_EQ(result.n, 2);
    EXPECT_EQ(warmed, QStringList{"Playing each articulation once on “Violons”…"});
    ASSERT_EQ(saves.size(), 1);
    EXPECT_TRUE(saves[0].startsWith(QStringLiteral("library:Velmor mesure "))) << saves[0].toStdString();
    // Logic named the track after the temporary patch: that track gets its own name back.
    EXPECT_EQ(renamed, QStringList{"Violons#4"});
    EXPECT_TRUE(QDir(env.root() + QStringLiteral("/patches"))
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .isEmpty());
    // Three keys where a chosen patch gives four: the temporary name is left out.
    EXPECT_EQ(persoTable().keys(), (QStringList{"Cordes", "Jeu", "Violons"}));
    EXPECT_FALSE(enCours());
}

TEST_F(OneTrackTest, Logic13SavesUnderTheTrackNameAndGivesItsNameBack) {
    startLogic(QStringLiteral("13.0"));
    struct Case {
        const char* name;
        QString savedAs;
        QStringList renamed;
    };
    // With savedAs empty the patch keeps the track's name and no renaming is needed. When Logic
    // answers “Violons 2” instead, the measurement must notice the difference and give track 4 its
    // name back.
    const Case cases[] = {{"same name", {}, {}},
                          {"renamed by Logic", QStringLiteral("Violons 2"), {"Violons#4"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saves.clear();
        renamed.clear();
        savedAs = c.savedAs;
        EXPECT_EQ(measure(4).n, 2);
        EXPECT_EQ(saves, QStringList{"window:Violons:Violons:4"});
        EXPECT_EQ(renamed, c.renamed);
        EXPECT_FALSE(QFileInfo::exists(env.root() + QStringLiteral("/patches/Violons.patch")));
    }
}

// Nothing is saved, measured or renamed unless Logic shows one selected track, and older Logic
// (which saves the selected track) must still show that one when it saves.
TEST_F(OneTrackTest, WithoutTheTrackLogicShowsNothingIsWritten) {
    struct Case {
        const char* name;
        bool logic13;
        QList<int> selected;
        // The selection made while the warm-up plays, between the start of the measurement and the
        // save; empty leaves the selection alone.
        QList<int> duringWarmUp;
        QString note;
    };
    const QString none = QStringLiteral(
        "Logic shows no single selected track: nothing was measured. Select the track to measure, then "
        "measure again.");
    const QString moved = QStringLiteral(
        "“Violons” is no longer the track selected in Logic: nothing was measured. Select it and measure "
        "again.");
    const Case cases[] = {
        {"no track selected", false, {}, {}, none},
        {"several tracks selected", true, {2, 4}, {}, none},
        {"older Logic, another track selected before the save", false, {4}, {3}, moved},
        {"older Logic, a second track selected before the save", false, {4}, {3, 4}, moved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new Logic with track 4 selected, and select() below then sets the
        // case's own starting selection.
        startLogic(c.logic13 ? QStringLiteral("13.0") : QStringLiteral("12.0.1"));
        // Copied for the callback, which outlives this pass of the loop inside services.
        const QList<int> warmUp = c.duringWarmUp;
        services.onWarmUp = [this, warmUp]() -> Task<void> {
            if (!warmUp.isEmpty()) select(warmUp);
            co_return;
        };
        install();
        select(c.selected);
        saves.clear();
        const Resultat result = measure();
        EXPECT_EQ(result.n, 0);
        EXPECT_EQ(result.note, c.note);
        EXPECT_EQ(delais.message(), c.note);
        // The order matters as much as the refusal: the check comes before the save, so there is
        // no patch to delete and no name to give back.
        EXPECT_TRUE(saves.isEmpty());
        EXPECT_TRUE(renamed.isEmpty());
        EXPECT_FALSE(QFile::exists(fichierPerso()));
        EXPECT_FALSE(enCours());
    }
}

// Alerts are on here: the alert has the short sentence as its title, while the returned note adds
// the reason given by the save. The missing log shows that the tool was not started.
TEST_F(OneTrackTest, AFailedSaveRunsNoTool) {
    saveWorks = false;
    ScopedAlerts alerts;
    syncWallTime();
    const Resultat result =
        test::run(env.clock(), mesurerPisteCourante(test::builtPath("VL_STANDIN_EXE"), true, std::nullopt,
                                                    std::nullopt, std::nullopt));
    EXPECT_EQ(result.n, 0);
    EXPECT_EQ(
        result.note,
        QStringLiteral("The temporary patch could not be saved: The Library's Save… button was not found."));
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("The temporary patch could not be saved."));
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_FALSE(enCours());
}

TEST_F(OneTrackTest, TheTemporaryPatchGoesEvenWhenTheToolFails) {
    // The save succeeds and only the tool fails, with status 3, so a package exists that must
    // still be deleted.
    toolPlan = plan(cordes, 3);
    EXPECT_EQ(measure().n, 0);
    EXPECT_TRUE(QDir(env.root() + QStringLiteral("/patches"))
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .isEmpty());
}

TEST_F(OneTrackTest, TheFlagIsHeldFromTheSaveToTheEnd) {
    // Seen by the save and by the tool's start: no second measurement may drive Logic meanwhile.
    QList<bool> seen;
    // The fixture's callback is copied first; the new one notes the flag and then hands over to
    // that copy. Capturing it by reference to the service would make it call itself.
    auto save = services.onSavePatch;
    services.onSavePatch = [&, save](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
        seen.append(enCours());
        co_return co_await save(nom);
    };
    install();
    ScopedAlerts alerts;
    syncWallTime();
    TaskScope scope;
    auto running = scope.spawn(mesurerPisteCourante(test::builtPath("VL_STANDIN_EXE"), false, std::nullopt,
                                                    std::nullopt, std::nullopt));
    // Waits until the save has been reached, so that the command below comes in the middle of the
    // procedure and not before it.
    ASSERT_TRUE(env.clock().runUntil([&] { return !seen.isEmpty(); }));
    demarrer();
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("A measurement is already running."));
    ASSERT_TRUE(env.clock().runUntil([&] { return running->done; }));
    // One entry, true: the save ran once, with the flag already up, and the refused command caused
    // no second save.
    EXPECT_EQ(seen, QList<bool>{true});
    EXPECT_EQ(running->result->n, 2);
    EXPECT_FALSE(enCours());
}

// The shipped table follows the measuring convention (a sound that starts late is negative): its
// rows of the demo patch are what the tool measures on it, and the engine writes them as they stand.
TEST_F(ToolRunTest, TheShippedTableHoldsWhatTheToolMeasuresOnTheDemoPatch) {
    const Resultat result =
        lancer(demoPatch(env.root()), QStringLiteral("Violons"), {}, false, test::builtPath("VL_MESURE_EXE"));
    ASSERT_GT(result.n, 0) << readAll(journal()).constData();
    const std::optional<DelaiGroupe> measured =
        groupe(pickResult(lister(dossierMesures()), QDateTime::fromSecsSinceEpoch(0)));
    ASSERT_TRUE(measured);

    // The table is read from the program's resources, so this checks the data as shipped and not a
    // copy in the sources.
    QFile file(QStringLiteral(":/delais/delais-patches.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TableDecoding shipped = decodeTable(file.readAll());
    ASSERT_TRUE(shipped.ok) << shipped.error.where.toStdString();
    // The demo must have one group under its exact name; with more, it would not be clear which
    // rows to compare.
    const QList<DelaiGroupe>* groups = shipped.table.exact(QStringLiteral("Cordes Demo"));
    ASSERT_TRUE(groups && groups->size() == 1);
    const QList<DelaiArticulation>& rows = groups->front().articulations;
    // Equal sizes together with the search by name below rule out an articulation missing on
    // either side, provided names are not repeated.
    ASSERT_EQ(rows.size(), measured->articulations.size());
    for (const DelaiArticulation& row : rows) {
        SCOPED_TRACE(row.nom.toStdString());
        const auto found = std::find_if(measured->articulations.begin(), measured->articulations.end(),
                                        [&](const DelaiArticulation& m) { return m.nom == row.nom; });
        ASSERT_NE(found, measured->articulations.end());
        ASSERT_TRUE(row.m64 && row.m110 && found->m64 && found->m110);
        EXPECT_NEAR(double(*row.m64), double(*found->m64), 1.0);
        EXPECT_NEAR(double(*row.m110), double(*found->m110), 1.0);
        // The general delay is the one at CC1 64, and it must be negative: all the demo's
        // articulations start late.
        EXPECT_EQ(row.ms, *row.m64);
        EXPECT_LT(row.ms, 0);
    }
}

// The set is taken as a whole when the measurement starts: saving the patch makes Logic redraw its
// inspector, and the listener may have lost the track's set by the time the tool starts.
TEST_F(OneTrackTest, TheSetAskedForIsTheOneMeasuredAndStored) {
    services.onSetPath = [](const QString& jeu) -> std::optional<QString> {
        return QStringLiteral("/sets/") + jeu;
    };
    auto save = services.onSavePatch;
    services.onSavePatch = [this, save](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
        // Empties the set in the middle of the save, as if the listener had lost it. A measurement
        // that read the set again afterwards would start the tool without --jeu and accept any
        // names.
        set.name.clear();
        set.items.clear();
        co_return co_await save(nom);
    };
    install();
    struct Case {
        const char* why;
        QJsonObject result;
        int stored;
        const char* note;
    };
    const Case cases[] = {
        {"the set's articulations", cordes, 2, "2 articulations measured"},
        {"one articulation named after the temporary patch",
         resultat(QStringLiteral("Velmor mesure 472965"), {{"Velmor mesure 472965", 0, 0}}), 0,
         "“Violons” was measured without its articulation set “Jeu”: nothing was stored. Measure it again."},
        {"an articulation the set does not have",
         resultat(QStringLiteral("Cordes"), {{"Long", 35, 20}, {"Tremolo", 50, 40}}), 0,
         "“Violons” was measured without its articulation set “Jeu”: nothing was stored. Measure it again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(fichierPerso());
        // The save of the previous case emptied the set, so it is filled again before each
        // measurement.
        set.name = QStringLiteral("Jeu.plist");
        set.items = {{1, QStringLiteral("Long")}, {2, QStringLiteral("Pizz")}};
        toolPlan = plan(c.result);
        const Resultat result = measure();
        EXPECT_EQ(result.n, c.stored);
        EXPECT_EQ(result.note, QString::fromUtf8(c.note));
        EXPECT_EQ(delais.message().startsWith(QStringLiteral("“Violons” was measured")), c.stored == 0);
        // The argument is still there although the set was empty by the time the tool started, so
        // it comes from what was taken at the beginning. It is checked for refused results too.
        EXPECT_TRUE(QString::fromUtf8(readAll(dossierMesures() + QStringLiteral("/arguments.txt")))
                        .endsWith(QStringLiteral("\n--jeu=/sets/Jeu.plist")));
        EXPECT_EQ(persoTable().isEmpty(), c.stored == 0);
    }
}

// A result answers when its articulations all belong to the set, compared exactly: Long and Pizz
// fit a set of Long, Pizz and Trem, while “long” does not fit Long. With no set known, ordinary
// names pass, but a lone articulation named after the patch is refused, since that is what a
// measurement without a set produces. The set has the last word: “Cordes” in a patch called Cordes
// passes when the set has it.
TEST(ResultFileTest, AResultAnswersTheSetItWasAskedFor) {
    struct Case {
        const char* why;
        QStringList measured;
        QStringList set;
        bool answers;
        // The patch's name matters only to the last two cases; the others take this default.
        QString patch = QStringLiteral("Cordes");
    };
    const Case cases[] = {
        {"the set's articulations", {"Long", "Pizz"}, {"Long", "Pizz", "Trem"}, true},
        {"one the set does not have", {"Long", "Legato"}, {"Long", "Pizz"}, false},
        {"names differ in case", {"long"}, {"Long"}, false},
        {"the set unknown", {"Long"}, {}, true},
        {"named after the temporary patch", {"Velmor mesure 472965"}, {}, false},
        {"named after the hidden temporary patch", {"~Velmor 12"}, {"Long"}, false},
        // A patch saved under the track's name and measured without a set.
        {"named after the patch itself", {"Inst 5"}, {}, false, QStringLiteral("Inst 5")},
        {"a set whose articulation is the patch's name", {"Cordes"}, {"Cordes"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DelaiGroupe groupe;
        groupe.instrument = c.patch;
        for (const QString& nom : c.measured)
            groupe.articulations.append(DelaiArticulation{nom, -10, {}, -10, {}, {}, {}});
        EXPECT_EQ(answersSet(groupe, c.set), c.answers);
    }
}

// Only the temporary patches of an interrupted measurement go, wherever they were filed.
TEST_F(ToolRunTest, LeftoverTemporaryPatchesAndOnlyThemAreRemoved) {
    const QString root = env.folders().inHome(QStringLiteral("Music/Audio Music Apps/Patches/Instrument"));
    const QString outside = env.root() + QStringLiteral("/elsewhere/Velmor mesure 7.patch");
    ASSERT_TRUE(QDir().mkpath(outside));
    struct Case {
        QString path;
        bool removed;
    };
    // A name qualifies with a number of up to six digits and nothing after it, in the main folder
    // or below: 472965 goes, while seven digits, no number or a word after the number stay.
    const Case cases[] = {
        {QStringLiteral("Velmor mesure 472965.patch"), true},
        {QStringLiteral("Cordes/Velmor mesure 1.patch"), true},
        {QStringLiteral("Velmor mesure.patch"), false},
        {QStringLiteral("Velmor mesure 1234567.patch"), false},
        {QStringLiteral("Velmor mesure 12 copie.patch"), false},
        {QStringLiteral("Mes cordes.patch"), false},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(writeAll(root + QLatin1Char('/') + c.path + QStringLiteral("/#Root.cst"), "state"));
    // A link to a temporary patch elsewhere is not followed, and a file of that name is no package.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/Velmor mesure 8.patch")));
    ASSERT_TRUE(writeAll(root + QStringLiteral("/Velmor mesure 9.patch"), "not a package"));
    // Called once for all the cases, so that the folders to keep lie beside those to remove, as
    // they would in a user's library.
    removeLeftoverPatches();
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(root + QLatin1Char('/') + c.path), !c.removed) << c.path.toStdString();
    // The trailing dot makes the path exist only if it is still a folder, so the link's target has
    // not been removed or replaced.
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/.")));
    // isSymLink looks at the link itself, whereas exists() would follow it to the target.
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Velmor mesure 8.patch")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Velmor mesure 9.patch")));
}

// ---- The command ----

class CommandTest : public OneTrackTest {
protected:
    CommandTest() {
        // Points the bundle at a folder named “none”, so that a tool lying beside the test program
        // is not found by chance.
        Application::setBundlePath(QFileInfo(test::builtPath("VL_STANDIN_EXE")).absolutePath() + "/none");
    }
    // The bundle path belongs to the whole process and would otherwise carry over into later
    // tests.
    ~CommandTest() override { Application::reset(); }

    // Gives the command a bundle with the scripted tool under the name it looks for.
    void toolBeside() {
        const QString bundle = env.root() + QStringLiteral("/bundle");
        ASSERT_TRUE(QDir().mkpath(bundle));
        ASSERT_TRUE(QFile::copy(test::builtPath("VL_STANDIN_EXE"), bundle + QStringLiteral("/VelmorMesure")));
        Application::setBundlePath(bundle);
    }
};

TEST_F(CommandTest, WithoutTheToolNothingStarts) {
    // Checked first, before the copy below exists in the test's home.
    EXPECT_FALSE(outil());
    ScopedAlerts alerts;
    demarrer();
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("The measuring tool is missing."));
    // A developer's copy in the home folder is found.
    const QString developer =
        env.folders().inHome(QStringLiteral("DEV APP QX/VelmorPatch/outils/VelmorMesure"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(developer).absolutePath()));
    ASSERT_TRUE(QFile::copy(test::builtPath("VL_STANDIN_EXE"), developer));
    EXPECT_EQ(outil(), developer);
}

// The confirmation names the track Logic shows selected when the command runs, whatever the Delays
// panel last showed; without one selected track the command says so and starts nothing.
TEST_F(CommandTest, TheConfirmationNamesTheTrackLogicShows) {
    toolBeside();
    struct Case {
        const char* name;
        QList<int> selected;
        QString set;
        QString title, tail;
    };
    // The same Logic serves all three cases; only the selection and the set change. In the second
    // the panel still holds “Violons I”, yet the title must say “Altos”.
    const Case cases[] = {
        {"a track with a set",
         {4},
         QStringLiteral("Jeu.plist"),
         QStringLiteral("Measure the delays of “Violons”"),
         QStringLiteral("Articulation set: Jeu.plist")},
        {"another track, no set",
         {3},
         QString(),
         QStringLiteral("Measure the delays of “Altos”"),
         QStringLiteral("No articulation set read on this track yet.")},
        {"no track selected",
         {},
         QStringLiteral("Jeu.plist"),
         QStringLiteral("Which track should be measured?"),
         QStringLiteral("Select the track to measure, then measure again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        set.name = c.set;
        // The answer is a button's index, 2 being Cancel in the three-button confirmation.
        ScopedAlerts alerts([](const Alert&) { return 2; });
        demarrer();
        // The command reads the selection from Logic first, so the alert comes some time after
        // demarrer() has returned.
        ASSERT_TRUE(env.clock().runUntil([&] { return !alerts.shown().isEmpty(); }));
        ASSERT_EQ(alerts.shown().size(), 1);
        EXPECT_EQ(alerts.shown()[0].message, c.title);
        EXPECT_TRUE(alerts.shown()[0].informative.endsWith(c.tail))
            << alerts.shown()[0].informative.toStdString();
        if (alerts.shown()[0].buttons.size() == 3) {
            EXPECT_TRUE(alerts.shown()[0].informative.contains(QStringLiteral("about 1 min")));
            EXPECT_EQ(alerts.shown()[0].buttons,
                      (QStringList{"Measure", "Choose a patch myself…", "Cancel"}));
        }
        // Cancel starts nothing.
        env.clock().runAll();
        EXPECT_TRUE(saves.isEmpty());
        EXPECT_FALSE(enCours());
    }
}

TEST_F(CommandTest, MeasureRunsTheProcedure) {
    toolBeside();
    // Button 0 is Measure in the confirmation, and it also closes the alert at the end.
    ScopedAlerts alerts([](const Alert&) { return 0; });
    syncWallTime();
    demarrer();
    // The flag is also down before the measurement begins, so the wait asks for a save as well;
    // without it the wait could end at once.
    ASSERT_TRUE(env.clock().runUntil([&] { return !enCours() && !saves.isEmpty(); }));
    EXPECT_EQ(persoTable().keys(), (QStringList{"Cordes", "Jeu", "Violons"}));
}

// Covers the confirmation's second button, which leaves Logic aside and measures a patch picked in
// the file panel.
TEST_F(CommandTest, AChosenPatchIsMeasuredAndKept) {
    toolBeside();
    const QString chosen = standInPatch(QStringLiteral("Mes cordes"), plan(cordes));
    const QString noState = env.root() + QStringLiteral("/patches/Vide.patch");
    // A folder with the right ending but no state file inside, so it passes the panel and is
    // refused afterwards.
    ASSERT_TRUE(QDir().mkpath(noState));
    struct Case {
        const char* name;
        // What the panel returns at each request, in order; once the list is used up, the panel is
        // cancelled.
        QStringList answers;
        // The refusal shown in each request. The text file gives two entries: an empty one at
        // first, then the reason when the panel opens again.
        QStringList refusals;
        QString alert;
        bool measured;
    };
    const Case cases[] = {
        {"cancelled", {}, {""}, {}, false},
        {"a text file is refused in the panel",
         {env.root() + "/notes.txt"},
         {"", "Choose a Logic patch (.patch file)."},
         {},
         false},
        {"capitals pass the panel but are no patch",
         {env.root() + "/Cordes.PATCH"},
         {""},
         QStringLiteral("This is not a Logic patch."),
         false},
        {"no plug-in state", {noState}, {""}, QStringLiteral("This is not a Logic patch."), false},
        {"a patch", {chosen}, {""}, QStringLiteral("Measurement done: 2 articulations"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fichierPerso());
        syncWallTime();
        QStringList refusals;
        QStringList answers = c.answers;
        // Runs each time the panel would open: it notes the refusal, checks the starting folder
        // and takes the next answer.
        OpenPanel::setResponder([&](const OpenRequest& request) -> std::optional<QString> {
            refusals.append(request.refusal);
            EXPECT_EQ(request.startFolder,
                      env.folders().inHome(QStringLiteral("Music/Audio Music Apps/Patches/Instrument")));
            if (answers.isEmpty()) return std::nullopt;
            return answers.takeFirst();
        });
        // Button 1 of the three-button confirmation is the choice of a patch; other alerts are
        // closed with 0.
        ScopedAlerts alerts([](const Alert& alert) { return alert.buttons.size() == 3 ? 1 : 0; });
        demarrer();
        ASSERT_TRUE(env.clock().runUntil([&] { return !enCours(); }));
        env.clock().runAll();
        // The responder refers to variables of this pass of the loop, so it is removed before they
        // go.
        OpenPanel::setResponder({});
        EXPECT_EQ(refusals, c.refusals);
        // The confirmation is always there, and a second alert follows when the choice is refused
        // or measured. Cancelling the panel adds none, nor does the text file, refused inside the
        // panel itself.
        EXPECT_EQ(alerts.shown().size(), c.alert.isEmpty() ? 1 : 2);
        if (!c.alert.isEmpty()) {
            EXPECT_EQ(alerts.shown().back().message, c.alert);
        }
        EXPECT_EQ(QFile::exists(fichierPerso()), c.measured);
        // A chosen patch needs neither the warm-up nor a save.
        EXPECT_TRUE(saves.isEmpty());
        EXPECT_TRUE(warmed.isEmpty());
    }
    // Unlike a temporary patch, this one belongs to the user and must still be there after the
    // measurement.
    EXPECT_TRUE(QFileInfo::exists(chosen));
}

} // namespace
} // namespace vl::test
