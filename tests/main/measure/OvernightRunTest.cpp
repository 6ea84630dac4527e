/*
 * Drives whole overnight runs through their control folder and checks what they leave: the log,
 * the handled entries, the result copies and Logic's tracks. A test writes "liste.txt", builds a
 * simulated Logic, then has a `RemesureNuit` listen; "go.txt" asks for the run and disappears once
 * it is taken. Time passes on a manual clock, so a run advances only while the test moves that
 * clock. Callbacks in the measurement services let a test change files, the selection or the
 * duration in the middle of a measurement.
 */
#include "../logic/DriverFixture.h"
#include "MeasureTestEnv.h"

#include "desktop/Application.h"
#include "logic/AutreAppli.h"
#include "measure/MesureLot.h"
#include "measure/OvernightRules.h"
#include "measure/RemesureNuit.h"
#include "patches/LibraryControls.h"
#include "patches/PatchLib.h"
#include "patches/TrackCreationEnvironment.h"
#include "rack/Rack.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using sim::Language;
using sim::LogicBuilder;

// Two rows, hence the "2 articulations" in the expected logs. The result copy is compared with
// this object's JSON byte for byte.
const QJsonObject cordes = resultat(QStringLiteral("Cordes"), {{"Long", 35, 20}, {"Pizz", 12, 8}});

// The overnight run against the simulated Logic: tracks are really created from packages through
// Logic's Library and deleted through its menu; the measurement saves a stand-in package that the
// stand-in tool, found beside the program, measures.
class OvernightTest : public DriverTest {
protected:
    OvernightTest() {
        // This cache is not a member of the fixture, so what an earlier test left there would
        // carry over to a new simulated Logic.
        LibraryControls::cachedField() = {};
        // An hour behind the machine: the tool's files, dated by the machine, always count as
        // written after a measurement started however far the manual clock runs.
        env.clock().setWallTime(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 3600);
        // Without bundled resources, the group a test later finds for "Horn" has to come from the
        // run itself.
        delais.setResources({}, {});
        delais.setArticulationSource(&set);
        services.delayEngine = &delais;
        services.setSource = &set;
        // Stands for saving the selected track as a package. `duringSave` runs before the package
        // is written, so a test's hook acts while the measurement is under way. The empty second
        // value means there is no error message.
        services.onSavePatch = [this](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
            saves.append(nom);
            if (duringSave) duringSave();
            co_return std::pair<std::optional<QString>, QString>{standInPatch(nom), QString()};
        };
        // The services are installed as a copy. The callback above reaches `saves`, `duringSave`
        // and `toolExit` through `this`, so changing those takes effect at once, whereas changing
        // a field of `services` needs another `install()`.
        services.install();
        toolBeside();
        // The folder has to exist before `ecouter`, or nothing is watched. This is an EXPECT
        // because an ASSERT returns from its function, which a constructor does not allow.
        EXPECT_TRUE(QDir().mkpath(RemesureNuit::dossier()));
    }
    // The installed copy points to `delais` and `set` and its callback holds `this`, so it is
    // withdrawn before the members go.
    ~OvernightTest() override {
        MesureTarnly::setServices(nullptr);
        Application::reset();
    }

    // To be called after a test replaces a callback in `services`.
    void install() { services.install(); }

    void toolBeside() {
        const QString bundle = env.root() + QStringLiteral("/bundle");
        ASSERT_TRUE(QDir().mkpath(bundle));
        // `QFile::copy` does not overwrite, and a test may call this again to restore the tool, so
        // the earlier copy is removed first.
        QFile::remove(bundle + QStringLiteral("/VelmorMesure"));
        ASSERT_TRUE(QFile::copy(test::builtPath("VL_STANDIN_EXE"), bundle + QStringLiteral("/VelmorMesure")));
        Application::setBundlePath(bundle);
    }

    // The temporary patch the measurement saves, which the stand-in tool reads its part from.
    QString standInPatch(const QString& name) {
        const QString path = env.root() + QStringLiteral("/saved/") + name + QStringLiteral(".patch");
        // `toolExit` is read at each save, so a test may set it at any time before the run. The
        // result is in the plan even when the exit code tells of a failure.
        QJsonObject plan{{QStringLiteral("result"), cordes}, {QStringLiteral("exit"), toolExit}};
        EXPECT_TRUE(writeAll(path + QStringLiteral("/standin.json"), QJsonDocument(plan).toJson()));
        return path;
    }

    // A user patch package that Logic's Library lists; its entry in "liste.txt".
    QString userPatch(const QString& entry) {
        // The package is a folder, made with its parent banks. The entry is returned so that a
        // test can build the list's text from the same call.
        QDir().mkpath(MesureLot::racinePatches() + QLatin1Char('/') + entry);
        return entry;
    }

    // Logic with "Piano" and "Bass", "Piano" selected, the Library shown; deleting a track asks first.
    static LogicBuilder logic(Language language = Language::en) {
        LogicBuilder b;
        // Tracks are numbered from 1, so {1} selects "Piano".
        b.language(language).track(QStringLiteral("Piano")).track(QStringLiteral("Bass")).selected({1});
        b.library({}).on(QStringLiteral("library")).on(QStringLiteral("inspector"));
        return b;
    }

    // This and `write` are static so that hooks without captures can call them.
    static QString in(const QString& name) { return RemesureNuit::dossier() + QLatin1Char('/') + name; }
    static void write(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(writeAll(in(name), bytes));
    }

    // The log's messages, without their dates; every line is checked to carry one.
    static QStringList etat() {
        QStringList out;
        const QString text = QString::fromUtf8(readAll(in(QStringLiteral("etat.txt"))));
        const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ  "));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            EXPECT_TRUE(dated.match(line).hasMatch()) << line.toStdString();
            // The date takes 20 characters, as in "2026-03-04T05:06:07Z", and two spaces follow,
            // so the message starts at 22. Its own indent, as in "  → ok", is kept.
            out.append(line.mid(22));
        }
        return out;
    }

    // Compares the whole log, so an extra, missing or misplaced line fails. Joining the lines into
    // one string makes a failure readable.
    static void expectStateLines(const QStringList& expected) {
        EXPECT_EQ(etat().join(QLatin1Char('\n')).toStdString(),
                  expected.join(QLatin1Char('\n')).toStdString());
    }

    static QStringList names(sim::SimulatedLogic& l) {
        QStringList out;
        for (const auto& t : l.model().tracks().tracks())
            out.append(t.name);
        return out;
    }

    // Starts listening, asks for a run and runs the clock until it has ended.
    void runOnce(RemesureNuit& nuit) {
        nuit.ecouter();
        write(QStringLiteral("go.txt"), "");
        // The request's disappearance shows that the run was taken up. Without this first wait,
        // the second would succeed at once, since `enCours` is false before a run as well as after
        // it.
        ASSERT_TRUE(
            env.clock().runUntil([] { return !QFileInfo::exists(in(QStringLiteral("go.txt"))); }, 100'000));
        ASSERT_TRUE(env.clock().runUntil([&] { return !nuit.enCours(); }));
    }

    // Every file under the home folder outside the control folder, the tool's output folder and the
    // places a measurement and a track creation keep their logs.
    QStringList filesOutside() const {
        QStringList out;
        // The journal is a file and matches by equality; the folders match with a closing slash,
        // so that a neighbour whose name merely begins the same is still reported.
        const QStringList allowed{RemesureNuit::dossier(), MesureTarnly::dossierMesures(),
                                  env.folders().developer(), MesureTarnly::journal(), env.root() + "/saved"};
        QDirIterator it(env.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            bool inside = false;
            for (const QString& a : allowed)
                inside = inside || path == a || path.startsWith(a + QLatin1Char('/'));
            if (!inside) out.append(path);
        }
        // `QDirIterator` promises no order, and two such lists are compared with each other.
        out.sort();
        return out;
    }

    Rack m_rack;
    // Members are destroyed in reverse order, so each scoped installer has to follow the object it
    // installs: it then withdraws it while it still exists.
    ScopedRack m_rackInstalled{m_rack};
    TrackCreationEnvironment m_environment;
    ScopedTrackCreationEnvironment m_scoped{m_environment};
    TrackSet set;
    Delais delais;
    ScopedDelais delaisScope{delais};
    StandInMeasureServices services;
    PatchLib library;
    // The names given to `onSavePatch`, in order: one for each measurement that reached the save.
    QStringList saves;
    std::function<void()> duringSave;
    int toolExit = 0;
    MesureTarnly::Measuring measuring;
    MesureTarnly::ScopedMeasuring measuringScope{measuring};
};

// The log and the files must come out the same whatever language Logic is in. An entry already
// done is left out of the log but keeps its place in the count, so the numbers go from [1/3] to
// [3/3].
TEST_F(OvernightTest, AListIsMeasuredOneTrackAtATimeAndEntriesDoneAreSkipped) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        FreshLogicSession session;
        LibraryControls::cachedField() = {};
        // Otherwise the previous language's "faits.txt" would mark all three entries as done.
        QDir(RemesureNuit::dossier()).removeRecursively();
        QDir().mkpath(RemesureNuit::dossier());
        saves.clear();
        // The list mixes a comment, a blank line and spaces around "Strings/Viola.patch", which
        // must still match the clean line in "faits.txt".
        write(QStringLiteral("liste.txt"),
              ("# tonight\n" + userPatch("Strings/Orchestra/Cello.patch") + "\n  " +
               userPatch("Strings/Viola.patch") + "  \n\n" + userPatch("Brass/Horn.patch") + "\n")
                  .toUtf8());
        auto l = logic(language).build();
        write(QStringLiteral("faits.txt"), "Strings/Viola.patch\n");
        RemesureNuit nuit(library);
        // Starts at -1 so that a hook that never ran cannot pass for a count of 0.
        int busyDuringRun = -1;
        duringSave = [&] { busyDuringRun = AutreAppli::occupe(); };
        runOnce(nuit);
        expectStateLines((QStringList{
            "DÉBUT 3 patches (1 déjà faits)", "[1/3] Strings/Orchestra/Cello.patch — création de la piste",
            "  mesure : 2 articulations — 2 articulations measured", "  → ok",
            "[3/3] Brass/Horn.patch — création de la piste",
            "  mesure : 2 articulations — 2 articulations measured", "  → ok", "FIN"}));
        // New entries are appended in the order they end, after the line that was there before the
        // run.
        EXPECT_EQ(QString::fromUtf8(readAll(in(QStringLiteral("faits.txt")))),
                  QStringLiteral("Strings/Viola.patch\nStrings/Orchestra/Cello.patch\nBrass/Horn.patch\n"));
        // Each track was measured under its own name and deleted again: the user's tracks remain.
        EXPECT_EQ(saves.size(), 2);
        EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass"}));
        // `delais` lives through all the languages, so a single group also shows that measuring
        // "Horn" again adds no second one.
        EXPECT_EQ(delais.groupes(QStringLiteral("Horn"), QString()).size(), 1);
        EXPECT_EQ(readAll(in(QStringLiteral("resultats/Strings__Orchestra__Cello.patch.json"))),
                  QJsonDocument(cordes).toJson());
        EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("resultats/Brass__Horn.patch.json"))));
        EXPECT_FALSE(QFileInfo::exists(in(QStringLiteral("go.txt"))));
        // The run reports itself busy while it measures and gives that up at its end.
        EXPECT_EQ(busyDuringRun, 1);
        EXPECT_EQ(AutreAppli::occupe(), 0);
        EXPECT_FALSE(MesureTarnly::enCours());
    }
}

// Both kinds of failure count as handled: "echec-mesure", when the tool fails, and
// "echec-creation", when Logic's Library lacks the patch. The run goes on to the next entry after
// each.
TEST_F(OvernightTest, FailuresAreMarkedAndNotRetried) {
    // Only "Cello" gets a package; "Missing" is listed without one, so its creation has to fail.
    write(QStringLiteral("liste.txt"),
          (userPatch("Strings/Cello.patch") + "\nStrings/Missing.patch\n").toUtf8());
    auto l = logic().build();
    toolExit = 3;
    RemesureNuit nuit(library);
    runOnce(nuit);
    expectStateLines(
        {"DÉBUT 2 patches (0 déjà faits)", "[1/2] Strings/Cello.patch — création de la piste",
         "  mesure : 0 articulations — Measurement failed: details in " + MesureTarnly::journal(),
         "  → echec-mesure", "[2/2] Strings/Missing.patch — création de la piste",
         "  ÉCHEC création : “Missing” was not found in Logic's Library (empty track removed).",
         "  → echec-creation", "FIN"});
    const QStringList first = etat();
    EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass"}));
    // The failed measurement's result file is kept all the same.
    EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("resultats/Strings__Cello.patch.json"))));

    // A second run skips both.
    write(QStringLiteral("go.txt"), "");
    // The first run logs 8 lines, so this waits for at least 10, the start and end of the second
    // run. `nuit` is still listening, so `ecouter` is not called again.
    ASSERT_TRUE(env.clock().runUntil([&] { return etat().size() > first.size() + 1; }, 100'000));
    ASSERT_TRUE(env.clock().runUntil([&] { return !nuit.enCours(); }));
    EXPECT_EQ(etat().mid(first.size()), (QStringList{"DÉBUT 2 patches (2 déjà faits)", "FIN"}))
        << etat().join('\n').toStdString();
}

// Guards the deletion: after a measurement of minutes the selection may have moved, and an older
// track of the same name must never be deleted in the new track's place.
TEST_F(OvernightTest, OnlyTheNewTrackExactlySelectedIsDeleted) {
    struct Case {
        const char* name;
        // What the save selects: the track of the number it was given, or the first of the name.
        bool honoursNumber;
        QStringList tracksAfter;
        bool kept;
    };
    // The new "Cello" is track 3, behind "Cello" 1 and "Bass" 2. If the save leaves track 1
    // selected, nothing is deleted and both namesakes remain.
    const Case cases[] = {
        {"the new track is selected", true, {"Cello", "Bass"}, false},
        {"the older namesake is selected", false, {"Cello", "Bass", "Cello"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLogicSession session;
        LibraryControls::cachedField() = {};
        QDir(RemesureNuit::dossier()).removeRecursively();
        QDir().mkpath(RemesureNuit::dossier());
        LogicBuilder b;
        b.language(Language::en).track(QStringLiteral("Cello")).track(QStringLiteral("Bass")).selected({2});
        b.library({}).on(QStringLiteral("library")).on(QStringLiteral("inspector"));
        b.version(env.root() + QStringLiteral("/Applications/Logic Pro.app"), QStringLiteral("13.0"));
        write(QStringLiteral("liste.txt"), userPatch("Strings/Cello.patch").toUtf8());
        auto l = b.build();
        QList<std::optional<int>> indexes;
        // Replaces the quiet save so that the test decides which track is selected when the
        // measurement ends, and records the number it was given.
        services.onSaveForMeasure = [&, this](QString nom, QString piste,
                                              std::optional<int> index) -> Task<std::optional<QString>> {
            indexes.append(index);
            int number = 0;
            // The loop stops at the first track of that name, number 1 here. Only a save that
            // honours the number moves on to 3.
            for (int n = 1; n <= l->model().tracks().count() && !number; ++n)
                if (l->model().tracks().track(n).name == piste) number = n;
            if (c.honoursNumber && index) number = *index;
            l->model().tracks().select(number);
            co_return standInPatch(nom);
        };
        // The callback was set after the fixture installed its copy, so the services have to be
        // installed again.
        install();
        RemesureNuit nuit(library);
        runOnce(nuit);
        // One save took place, and it was given the new track's number, not just its name.
        EXPECT_EQ(indexes, QList<std::optional<int>>{3});
        EXPECT_EQ(names(*l), c.tracksAfter);
        EXPECT_EQ(etat().contains(QStringLiteral("  (piste non supprimée)")), c.kept);
        // Keeping the track does not make the entry a failure: the measurement itself succeeded.
        EXPECT_EQ(etat().contains(QStringLiteral("  → ok")), true);
    }
}

TEST_F(OvernightTest, RunsThatEndEarly) {
    struct Case {
        const char* name;
        bool logic;
        bool tool;
        bool stop;
        QStringList etat;
    };
    // A missing tool ends the run before it starts, with neither "DÉBUT" nor "FIN". The stop
    // request and Logic's absence are noticed after "DÉBUT" but before the first entry, so no
    // track is created.
    const Case cases[] = {
        {"no tool", true, false, false, {"ERREUR outil de mesure absent"}},
        {"stop.txt", true, true, true, {"DÉBUT 2 patches (0 déjà faits)", "ARRÊT demandé", "FIN"}},
        {"Logic closed",
         false,
         true,
         false,
         {"DÉBUT 2 patches (0 déjà faits)", "ERREUR Logic fermé — arrêt", "FIN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLogicSession session;
        QDir(RemesureNuit::dossier()).removeRecursively();
        QDir().mkpath(RemesureNuit::dossier());
        if (!c.tool) Application::setBundlePath(env.root() + QStringLiteral("/nowhere"));
        // Declared outside the condition so that the simulated Logic lives until the end of the
        // case; it stays null when Logic is closed.
        std::unique_ptr<sim::SimulatedLogic> l;
        if (c.logic) l = logic().build();
        write(QStringLiteral("liste.txt"), "A/One.patch\nA/Two.patch\n");
        if (c.stop) write(QStringLiteral("stop.txt"), "");
        RemesureNuit nuit(library);
        runOnce(nuit);
        expectStateLines(c.etat);
        // No entry is marked as handled, so a later run would still take both.
        EXPECT_FALSE(QFileInfo::exists(in(QStringLiteral("faits.txt"))));
        EXPECT_FALSE(QFileInfo::exists(in(QStringLiteral("go.txt"))));
        // The stop request is the controller's to remove.
        EXPECT_EQ(QFileInfo::exists(in(QStringLiteral("stop.txt"))), c.stop);
        // The results folder is made only once the tool has been found.
        EXPECT_EQ(QFileInfo::exists(in(QStringLiteral("resultats"))), c.tool);
        EXPECT_EQ(AutreAppli::occupe(), 0);
        if (l) {
            EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass"}));
        }
        // The bundle path outlasts the case, so the "no tool" setting is undone before the next
        // one.
        toolBeside();
    }
}

// The stop is looked for between entries: "Cello" is still measured, logged and deleted, and
// "Viola" is never begun.
TEST_F(OvernightTest, AStopWrittenDuringAMeasurementEndsTheRunAfterThatEntry) {
    write(QStringLiteral("liste.txt"),
          (userPatch("S/Cello.patch") + "\n" + userPatch("S/Viola.patch")).toUtf8());
    auto l = logic().build();
    duringSave = [] { write(QStringLiteral("stop.txt"), ""); };
    RemesureNuit nuit(library);
    runOnce(nuit);
    expectStateLines((QStringList{
        "DÉBUT 2 patches (0 déjà faits)", "[1/2] S/Cello.patch — création de la piste",
        "  mesure : 2 articulations — 2 articulations measured", "  → ok", "ARRÊT demandé", "FIN"}));
    EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass"}));
}

// `ecouter` looks for the folder once, when it is called. A folder made afterwards goes unnoticed
// until the next call, even with a request waiting in it.
TEST_F(OvernightTest, TheFolderIsWatchedOnlyWhenItExistsAtLaunch) {
    QDir(RemesureNuit::dossier()).removeRecursively();
    auto l = logic().build();
    RemesureNuit nuit(library);
    nuit.ecouter();
    ASSERT_TRUE(QDir().mkpath(RemesureNuit::dossier()));
    write(QStringLiteral("liste.txt"), "A/One.patch\n");
    write(QStringLiteral("go.txt"), "");
    env.clock().advance(60);
    EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("go.txt"))));
    EXPECT_FALSE(QFileInfo::exists(in(QStringLiteral("etat.txt"))));
    EXPECT_FALSE(nuit.enCours());

    // Listening now, the request is taken at the next firing, not before.
    nuit.ecouter();
    // The first check comes ten seconds after `ecouter`: nothing at 9.5, and the request is taken
    // at 10.
    env.clock().advance(9.5);
    EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("go.txt"))));
    env.clock().advance(0.5);
    EXPECT_FALSE(QFileInfo::exists(in(QStringLiteral("go.txt"))));
}

TEST_F(OvernightTest, ARequestWaitsWhileSomethingElseMeasures) {
    write(QStringLiteral("liste.txt"), userPatch("S/Cello.patch").toUtf8());
    auto l = logic().build();
    MesureLot batch;
    // Makes the batch look busy without running one; the call with false below frees it.
    batch.showState({}, {}, true, 0, {});
    RemesureNuit nuit(library);
    nuit.setBatch(&batch);
    nuit.ecouter();
    write(QStringLiteral("go.txt"), "");
    // Long enough for the checks at 10, 20 and 30 seconds, each of which must leave the request in
    // place.
    env.clock().advance(35);
    EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("go.txt"))));
    EXPECT_FALSE(nuit.enCours());
    batch.showState({}, {}, false, 0, {});

    // A one-track measurement holds its flag from the save on: the request waits for its end too.
    services.onSavePatch = [this](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
        // The save outlasts the 40 seconds advanced below, so the checks in between fall inside
        // the measurement.
        co_await sleep(60);
        co_return std::pair<std::optional<QString>, QString>{standInPatch(nom), QString()};
    };
    install();
    TaskScope scope;
    auto menu = scope.spawn(MesureTarnly::mesurerPisteCourante(
        test::builtPath("VL_STANDIN_EXE"), false, QStringLiteral("Piano"), std::nullopt, std::nullopt));
    env.clock().advance(40);
    EXPECT_TRUE(MesureTarnly::enCours());
    EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("go.txt"))));
    EXPECT_FALSE(nuit.enCours());
    // Waits for both, as the run can start only at a check that follows the end of the
    // measurement.
    ASSERT_TRUE(env.clock().runUntil([&] { return menu->done && nuit.enCours(); }));
    EXPECT_FALSE(QFileInfo::exists(in(QStringLiteral("go.txt"))));
}

TEST_F(OvernightTest, ARequestDuringARunWaitsForItsEnd) {
    write(QStringLiteral("liste.txt"), userPatch("S/Cello.patch").toUtf8());
    auto l = logic().build();
    // By the time of the save the first request has been taken, so this one is new. It must
    // survive the run instead of being removed with it.
    duringSave = [] { write(QStringLiteral("go.txt"), ""); };
    RemesureNuit nuit(library);
    runOnce(nuit);
    EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("go.txt"))));
    // The next run reads the files afresh: the entry is done now.
    ASSERT_TRUE(
        env.clock().runUntil([] { return !QFileInfo::exists(in(QStringLiteral("go.txt"))); }, 100'000));
    ASSERT_TRUE(env.clock().runUntil([&] { return !nuit.enCours(); }));
    // The first run logs four lines before its "FIN": the start, the creation, the measurement and
    // the result. The slice therefore begins with that "FIN".
    EXPECT_EQ(etat().mid(4), (QStringList{"FIN", "DÉBUT 1 patches (1 déjà faits)", "FIN"}))
        << etat().join('\n').toStdString();
}

TEST_F(OvernightTest, BadControlFilesAreReadAsTheyCanBe) {
    // One byte over the limit, the smallest size that must be refused.
    const QByteArray huge(OvernightRules::maxSize + 1, 'a');
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QStringList etat;
    };
    // A control file that cannot be read is named in a warning and then counts as empty, and the
    // run still goes on to "FIN". An entry outside the patch folder fails at creation, before any
    // track is made.
    const Case cases[] = {
        {"empty list",
         [] { write(QStringLiteral("liste.txt"), ""); },
         {"DÉBUT 0 patches (0 déjà faits)", "FIN"}},
        {"no list", [] {}, {"DÉBUT 0 patches (0 déjà faits)", "FIN"}},
        {"list not UTF-8",
         [] { write(QStringLiteral("liste.txt"), "S/Violons \xE9.patch\n"); },
         {"ATTENTION liste.txt ignoré (pas en UTF-8)", "DÉBUT 0 patches (0 déjà faits)", "FIN"}},
        {"list too large",
         [&] { write(QStringLiteral("liste.txt"), huge); },
         {"ATTENTION liste.txt ignoré (plus de 16 Mo)", "DÉBUT 0 patches (0 déjà faits)", "FIN"}},
        {"list is a folder",
         [] { QDir().mkpath(in(QStringLiteral("liste.txt"))); },
         {"ATTENTION liste.txt ignoré (pas un fichier)", "DÉBUT 0 patches (0 déjà faits)", "FIN"}},
        {"handled entries not UTF-8",
         [] {
             write(QStringLiteral("liste.txt"), "../Out.patch\n");
             // The byte \xFF never occurs in UTF-8, so the whole file is ignored and the entry it
             // names is tried after all.
             write(QStringLiteral("faits.txt"), "\xFF\xFE../Out.patch\n");
         },
         {"ATTENTION faits.txt ignoré (pas en UTF-8)", "DÉBUT 1 patches (0 déjà faits)",
          "[1/1] ../Out.patch — création de la piste",
          "  ÉCHEC création : The entry is not a patch inside the instrument patch folder.",
          "  → echec-creation", "FIN"}},
        {"entries out of the patch folder",
         [] { write(QStringLiteral("liste.txt"), "../../Out.patch\nA/../../Out.patch\n/../x.patch\n"); },
         {"DÉBUT 3 patches (0 déjà faits)", "[1/3] ../../Out.patch — création de la piste",
          "  ÉCHEC création : The entry is not a patch inside the instrument patch folder.",
          "  → echec-creation", "[2/3] A/../../Out.patch — création de la piste",
          "  ÉCHEC création : The entry is not a patch inside the instrument patch folder.",
          "  → echec-creation", "[3/3] /../x.patch — création de la piste",
          "  ÉCHEC création : The entry is not a patch inside the instrument patch folder.",
          "  → echec-creation", "FIN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLogicSession session;
        QDir(RemesureNuit::dossier()).removeRecursively();
        QDir().mkpath(RemesureNuit::dossier());
        auto l = logic().build();
        c.prepare();
        // Taken after the case has prepared its files, so any difference afterwards comes from the
        // run.
        const QStringList before = filesOutside();
        RemesureNuit nuit(library);
        runOnce(nuit);
        expectStateLines(c.etat);
        EXPECT_EQ(filesOutside(), before);
        EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass"}));
    }
}

// The list is held in memory once the run has started, so losing the folder stops neither the
// measurements nor the deletions. Writing the log or a result must not bring the folder back.
TEST_F(OvernightTest, AControlFolderRemovedDuringARunIsNotMadeAgain) {
    write(QStringLiteral("liste.txt"),
          (userPatch("S/Cello.patch") + "\n" + userPatch("S/Viola.patch")).toUtf8());
    auto l = logic().build();
    // Runs at both saves; at the second there is nothing left to remove.
    duringSave = [] { QDir(RemesureNuit::dossier()).removeRecursively(); };
    RemesureNuit nuit(library);
    runOnce(nuit);
    EXPECT_FALSE(QFileInfo::exists(RemesureNuit::dossier()));
    // Both entries were measured, as the list was read at the start; the tracks went again.
    EXPECT_EQ(saves.size(), 2);
    EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass"}));
    EXPECT_EQ(AutreAppli::occupe(), 0);
}

// The results folder, the log and the handled entries are links to places outside. The measurement
// still takes place, but nothing may be written at the links' targets.
TEST_F(OvernightTest, LinkedControlItemsAreNotWrittenThrough) {
    const QString outside = env.root() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(writeAll(outside + QStringLiteral("/etat.txt"), "mine\n"));
    ASSERT_TRUE(QFile::link(outside, in(QStringLiteral("resultats"))));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/etat.txt"), in(QStringLiteral("etat.txt"))));
    // The target does not exist: writing through this link would create it, which the listing at
    // the end would show.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/faits.txt"), in(QStringLiteral("faits.txt"))));
    write(QStringLiteral("liste.txt"), userPatch("S/Cello.patch").toUtf8());
    auto l = logic().build();
    RemesureNuit nuit(library);
    runOnce(nuit);
    EXPECT_EQ(saves.size(), 1);
    // Only the file made by the test is there: no result copy and no "faits.txt" came through the
    // links.
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{"etat.txt"});
    EXPECT_EQ(readAll(outside + QStringLiteral("/etat.txt")), QByteArray("mine\n"));
}

} // namespace
} // namespace vl::test
