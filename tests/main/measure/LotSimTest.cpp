#include "../articulations/ArtSetFixture.h"
#include "BuiltPath.h"
#include "LogicTest.h"
#include "MeasureTestEnv.h"

#include "articulations/Articulations.h"
#include "core/Bundle.h"
#include "core/Plist.h"
#include "delays/Delais.h"
#include "delays/InspectorWatcher.h"
#include "desktop/Alerts.h"
#include "input/InProcessInput.h"
#include "logic/AutreAppli.h"
#include "logic/RecordState.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"
#include "midi/InProcessMidi.h"
#include "rack/Rack.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include "desktop/Application.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vl::test {
namespace {

const QString ownID = QStringLiteral("com.dorlinquest.velmortarnly");

// The batch window's model against the simulated Logic on the manual clock, with the real rack,
// listener and delay engine. The Delays panel's part is played by `panneau`: every second it
// follows the selected track and asks the engine for a read, as the panel does.
class LotTest : public LogicTest {
protected:
    // The set and the delay table are written before their reader is asked for them, and the
    // services are filled in before install. Tests that change a hook later call install again.
    LotTest() {
        Bundle::setIdentifier(ownID);
        writeSet(QStringLiteral("Strings.plist"), stringsSet());
        articulations = std::make_unique<Articulations>(midi.midi(), ArtListener::Hooks{});
        delais.setResources({}, {});
        delais.setListener(&listener());
        // Jobs that save patches wait while this state is true, so a value left by another test
        // must not remain.
        RecordState::current().set(false);
        // The violins have a table that lacks most of the set's articulations.
        writeAll(
            env.folders().appData() + QStringLiteral("/delais.json"),
            R"({"Violons":[{"banque":"B","instrument":"Violons","articulations":[{"nom":"Legato","ms":100}]}]})");
        // Legato alone has a delay, 100 ms, out of the three named articulations of the set. That
        // is why the violins come out as partial and ticked.
        delais.reloadIfNeeded();
        services.delayEngine = &delais;
        services.setSource = &listener();
        services.onSetPath = [this](const QString& jeu) { return listener().cheminJeu(jeu); };
        services.onToolLine = [this](const QString& line) { lot.setLigneOutil(line); };
        services.install();
        lot.setServices(std::make_shared<BatchServices>(*this));
        program = InProcessWorkspace::current().launch(ownID, QStringLiteral("VelmorTarnly"),
                                                       std::int32_t(QCoreApplication::applicationPid()));
        MesureLot::cacheJeux().clear();
    }
    // The tick holds this fixture, so it is cancelled before the members go. The services, the
    // identifier and the index are reached from outside the fixture and are put back for the next
    // test.
    ~LotTest() override {
        if (m_poll) env.clock().cancel(m_poll);
        MesureTarnly::setServices(nullptr);
        Bundle::setIdentifier({});
        MesureLot::cacheJeux().clear();
    }

    ArtListener& listener() { return articulations->listener(); }

    // The batch window's links: the rack as shown, the listener's set files, a Library refresh
    // counted, and the overnight run as the test sets it.
    class BatchServices final : public BatchMeasureServices {
    public:
        explicit BatchServices(LotTest& test) : m_test(test) {}
        bool rack() const override { return m_test.rackShown; }
        QString trackName() const override { return m_test.rack.trackName(); }
        std::optional<QString> selectedTrackName() const override { return m_test.rack.selectedTrackName(); }
        std::optional<QString> cheminJeu(const QString& jeu) const override {
            return m_test.listener().cheminJeu(jeu);
        }
        // A false answer makes the closing phase ask the user to open another Library category and
        // come back; the count shows whether a refresh was asked for at all.
        Task<bool> rafraichirBibliotheque() override {
            ++m_test.refreshes;
            co_return m_test.refreshWorks;
        }
        // While this is true the model turns down a reading, a measuring run and a patch job
        // alike.
        bool otherMeasure() const override { return m_test.nightRunning; }

    private:
        LotTest& m_test;
    };

    // Violons (the strings set, saved with three articulations), Altos (no set), Cors (a set whose
    // file is not on this machine); all three selected.
    sim::LogicBuilder scene(const QString& package = {}, const QList<int>& selection = {1, 2, 3}) {
        sim::LogicBuilder b;
        b.version(env.root() + QStringLiteral("/Logic Pro.app"), logicVersion);
        // Without a path the project has never been saved and the analysis has to select the
        // tracks in Logic one by one; with one it can read the saved file.
        if (!package.isEmpty()) b.projectPath(package).savesTracks();
        // The stored names give the counts read from the file, three for Violons and two for Cors.
        // No file is written here for the set "Cuivres", so its row is marked as absent.
        b.track(QStringLiteral("Violons"))
            .track(QStringLiteral("Altos"))
            .track(QStringLiteral("Cors"))
            .selected(selection)
            .inspectorScene(sim::InspectorScene{})
            .trackSet(QStringLiteral("Violons"), QStringLiteral("Strings"))
            .trackArticulations(
                QStringLiteral("Violons"),
                {QStringLiteral("Legato"), QStringLiteral("Staccato"), QStringLiteral("Pizzicato")})
            .trackSet(QStringLiteral("Cors"), QStringLiteral("Cuivres"))
            .trackArticulations(QStringLiteral("Cors"), {QStringLiteral("Long"), QStringLiteral("Court")});
        return b;
    }
    void start(const sim::LogicBuilder& builder) {
        logic = builder.build();
        logic->activate();
        panneau();
    }
    // A tick schedules the next one at its end, which keeps a second between them on the manual
    // clock.
    void panneau() {
        m_poll = env.clock().schedule(1.0, [this] {
            // This tick has fired, so its handle is no longer one to cancel.
            m_poll = 0;
            const QString track = rack.selectedTrackName().value_or(QString());
            // On a new track the engine gets the name first, then the listener moves, and
            // pisteChangee comes last, when both are on the same track. Polling is for a track
            // that has stayed the same since the last tick.
            if (track != delais.currentTrack()) {
                delais.setCurrentTrack(track);
                listener().changerPiste(track);
                delais.pisteChangee();
            } else {
                delais.poll();
            }
            panneau();
        });
    }
    QString package() const { return env.root() + QStringLiteral("/Projet.logicx"); }
    // Logic saves the project as it is now.
    void save() {
        // The file takes the state of this moment, so a later rename makes it out of date. The two
        // seconds also let the panel's timer tick.
        logic->model().projectFiles().save();
        env.clock().advance(2);
    }
    int saves() const {
        int n = 0;
        for (const QString& e : logic->model().events())
            if (e.startsWith(QStringLiteral("saved "))) ++n;
        return n;
    }
    void analyse() { run(env.clock(), lot.analyser()); }

    // Members are built from here down and destroyed in reverse, so the scoped workspace, input
    // and MIDI are in place before the objects below and go after them. The articulations need the
    // MIDI, and are made in the constructor.
    ScopedWorkspace workspace;
    ScopedInput input;
    ScopedMidi midi;
    std::unique_ptr<Articulations> articulations;
    Delais delais;
    ScopedDelais delaisScope{delais};
    Rack rack;
    const ScopedRack rackInstalled{rack};
    bool rackShown = true;
    bool nightRunning = false;
    bool refreshWorks = true;
    int refreshes = 0;
    StandInMeasureServices services;
    MesureLot lot;
    // The version the next simulated Logic reports.
    QString logicVersion = QStringLiteral("12.0.1");
    std::unique_ptr<sim::SimulatedLogic> logic;
    RunningApplication program;
    MesureTarnly::Measuring measuring;
    MesureTarnly::ScopedMeasuring measuringScope{measuring};

private:
    std::uint64_t m_poll = 0;
};

// One expected row. Of the delay state it holds the case alone, so which articulations lack a
// delay is not compared.
struct Attendu {
    const char* nom;
    int index;
    const char* jeu;
    int nArt;
    bool absent;
    EtatArticulations::Cas cas;
    bool coche;
};

void comparer(const QList<MesureLot::Piste>& pistes, const std::vector<Attendu>& attendus) {
    // The assertion comes before the loop, which goes by the expected length and would otherwise
    // read past a shorter list. It ends this function, not the calling test.
    ASSERT_EQ(pistes.size(), qsizetype(attendus.size()));
    for (std::size_t i = 0; i < attendus.size(); ++i) {
        const Attendu& a = attendus[i];
        const MesureLot::Piste& p = pistes[qsizetype(i)];
        SCOPED_TRACE(a.nom);
        // The id equals the position in the list, which is what lets row find a row by its id.
        EXPECT_EQ(p.id, int(i));
        EXPECT_EQ(p.nom, QString::fromUtf8(a.nom));
        EXPECT_EQ(p.index, a.index);
        EXPECT_EQ(p.jeu, QString::fromUtf8(a.jeu));
        EXPECT_EQ(p.nArt, a.nArt);
        EXPECT_EQ(p.jeuAbsent, a.absent);
        EXPECT_EQ(p.etat.cas, a.cas);
        EXPECT_EQ(p.coche, a.coche);
        EXPECT_TRUE(p.resultat.isEmpty());
        EXPECT_FALSE(p.ok.has_value());
    }
}

using Cas = EtatArticulations::Cas;

TEST_F(LotTest, ACurrentFileGivesEveryRowWithoutSavingOrSelecting) {
    start(scene(package()));
    save();
    lot.setSeulementSelection(false);
    const int before = saves();
    const QStringList selected = logic->model().events();
    analyse();
    // Violons has one delay out of three, Altos no set and Cors a set without a table: partial, no
    // set, unknown. The first and the last are ticked, which gives the two tracks without complete
    // delays in the phase.
    comparer(lot.pistes(), {{"Violons", 1, "Strings", 3, false, Cas::partiel, true},
                            {"Altos", 2, "", 0, false, Cas::aucunJeu, false},
                            {"Cors", 3, "Cuivres", 2, true, Cas::inconnu, true}});
    EXPECT_EQ(saves(), before);
    EXPECT_EQ(lot.phase(), QStringLiteral("3 tracks read, 2 without complete delays."));
    EXPECT_FALSE(lot.occupe());
    EXPECT_EQ(AutreAppli::occupe(), 0);
    // No track was clicked: the selection is as it was.
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(logic->model().tracks().track(n).selected);
}

TEST_F(LotTest, ATrackRenamedSinceTheSaveMakesTheAnalysisSaveFirst) {
    start(scene(package()));
    save();
    // Header 2 no longer matches the saved name. Read as it stands, the file would give "Altos",
    // so the job saves once and then reads.
    logic->model().tracks().rename(2, QStringLiteral("Altos div"));
    lot.setSeulementSelection(false);
    const int before = saves();
    analyse();
    EXPECT_EQ(saves(), before + 1);
    comparer(lot.pistes(), {{"Violons", 1, "Strings", 3, false, Cas::partiel, true},
                            {"Altos div", 2, "", 0, false, Cas::aucunJeu, false},
                            {"Cors", 3, "Cuivres", 2, true, Cas::inconnu, true}});
}

TEST_F(LotTest, ANeverSavedProjectIsReadTrackByTrackFromLogic) {
    start(scene());
    analyse();
    ASSERT_EQ(lot.pistes().size(), 3);
    // Read from Logic: the set the listener holds once the track is selected, no instrument, and
    // a set's missing file is not looked for.
    const MesureLot::Piste& violons = lot.pistes()[0];
    EXPECT_EQ(violons.jeu, QStringLiteral("Strings"));
    // The strings set's named articulations (its fourth has no name).
    EXPECT_EQ(violons.nArt, 3);
    EXPECT_TRUE(violons.coche);
    EXPECT_TRUE(violons.instrument.isEmpty());
    const MesureLot::Piste& altos = lot.pistes()[1];
    EXPECT_EQ(altos.jeu, QString());
    EXPECT_EQ(altos.nArt, 0);
    EXPECT_FALSE(altos.coche);
    EXPECT_FALSE(lot.pistes()[2].jeuAbsent);
    EXPECT_EQ(saves(), 0);
}

TEST_F(LotTest, RefusalsLeaveTheListEmptyWithTheirMessage) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* phase;
    };
    // Each case breaks one condition of a scene that could be read, so the message can be put down
    // to it.
    const Case cases[] = {
        {"no rack", [this] { rackShown = false; },
         "Show the VelmorTarnly rack first (it reads the selected track)."},
        {"Logic not running", [this] { logic.reset(); }, "Logic is not open, or no project window."},
        {"nothing selected",
         [this] {
             // The switch is at its default, where the selected tracks are the ones read, so an
             // empty selection leaves nothing to do.
             logic = scene(package(), {}).build();
             logic->activate();
         },
         "Select the tracks to measure in Logic first (⇧-click or ⌘-click their headers), then click Read "
         "the tracks "
         "again."},
        // Two jobs would drive Logic and the tool together.
        {"the overnight run measures", [this] { nightRunning = true; }, "A measurement is already running."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Logic and both flags are put back first, since the case before may have removed or
        // changed them. The panel's timer is not started: these refusals do not wait for it.
        logic = scene(package()).build();
        logic->activate();
        rackShown = true;
        nightRunning = false;
        c.setUp();
        analyse();
        EXPECT_TRUE(lot.pistes().isEmpty());
        EXPECT_EQ(lot.phase(), QString::fromUtf8(c.phase));
        EXPECT_FALSE(lot.occupe());
        EXPECT_EQ(AutreAppli::occupe(), 0);
    }
}

TEST_F(LotTest, StopDuringTheAnalysisKeepsTheRowsRead) {
    start(scene());
    TaskScope scope;
    auto job = scope.spawn(lot.analyser());
    // Rows arrive one at a time: with one in the list, the second track is in hand.
    ASSERT_TRUE(env.clock().runUntil([&] { return lot.pistes().size() == 1; }));
    lot.arreter();
    // Stopping is a request: the phase changes at once, but the job goes on until its next check,
    // so the clock has to run further.
    EXPECT_EQ(lot.phase(), QStringLiteral("Stopping…"));
    ASSERT_TRUE(env.clock().runUntil([&] { return job->done; }));
    EXPECT_EQ(lot.phase(), QStringLiteral("Stopped."));
    // The track in hand is finished; none after it is read.
    EXPECT_EQ(lot.pistes().size(), 2);
    EXPECT_FALSE(lot.occupe());
}

// ---- Measuring and making patches ----

// What the stand-in tool does for a patch: print a line and write a result of two articulations.
QByteArray planOutil() {
    // These two entries are the source of "2 articulations measured" in the row results, for
    // Violons too although its set has three.
    const QJsonObject mesure{{QStringLiteral("articulation"), QStringLiteral("Legato")},
                             {QStringLiteral("cc64"), 30},
                             {QStringLiteral("cc110"), 20}};
    const QJsonObject other{{QStringLiteral("articulation"), QStringLiteral("Pizzicato")},
                            {QStringLiteral("cc64"), 12},
                            {QStringLiteral("cc110"), 9}};
    const QJsonObject result{{QStringLiteral("patch"), QStringLiteral("P")},
                             {QStringLiteral("mesures"), QJsonArray{mesure, other}}};
    return QJsonDocument(
               QJsonObject{{QStringLiteral("result"), result},
                           {QStringLiteral("chunks"), QJsonArray{QStringLiteral("Mesure Legato\n")}}})
        .toJson();
}

// A patch package as Logic writes it: its strip, the set it stores and what the stand-in tool reads.
QString writePatch(const QString& chemin, const QString& jeu) {
    // Tests look for this file to see that the package reached its set folder with its content.
    writeAll(chemin + QStringLiteral("/#Root.cst"), "strip");
    writeAll(chemin + QStringLiteral("/standin.json"), planOutil());
    PlistValue::Dictionary canal;
    // Without a name the key is left out, and jeuDuPatch then finds no set in the patch.
    if (!jeu.isEmpty()) canal[QStringLiteral("Channel_articulation")] = PlistValue(jeu);
    PlistValue::Dictionary racine;
    racine[QStringLiteral("channels")] = PlistValue(PlistValue::Array{PlistValue(canal)});
    writeAll(chemin + QStringLiteral("/data.plist"), writePlist(PlistValue(racine), PlistFormat::Xml));
    return chemin;
}

// Base for the jobs that save or measure. The two save hooks note their calls with the prefix
// "library:" or "protocol:", which shows the way taken for a Logic version.
class LotJobsTest : public LotTest {
protected:
    LotJobsTest() {
        const QString bundle = env.root() + QStringLiteral("/bundle");
        QDir().mkpath(bundle);
        QFile::link(test::builtPath("VL_STANDIN_EXE"), bundle + QStringLiteral("/VelmorMesure"));
        Application::setBundlePath(bundle);
        // The tool's result carries the machine's date; the manual clock's waits run ahead of it, so
        // its wall time starts an hour behind.
        env.clock().setWallTime(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 3600);
        // Logic saves the selected track's strip among the user's patches, the set it holds stored in it.
        services.onSavePatch = [this](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
            using Reponse = std::pair<std::optional<QString>, QString>;
            saved.append(QStringLiteral("library:") + nom);
            // No path means failure, and the text with it ends up on the row after "Patch not
            // saved: ".
            if (!saveWorks)
                co_return Reponse{std::nullopt, QStringLiteral("The Library's Save… button was not found.")};
            const QString patch =
                writePatch(MesureLot::racinePatches() + QLatin1Char('/') + nom + QStringLiteral(".patch"),
                           storedSet(nom));
            if (afterSave) afterSave();
            co_return Reponse{patch, QString()};
        };
        // This way of saving gives no reason with a failure. A missing index is noted as -1, which
        // cannot be taken for a track number.
        services.onSaveForMeasure = [this](QString nom, QString piste,
                                           std::optional<int> index) -> Task<std::optional<QString>> {
            saved.append(QStringLiteral("protocol:") + nom + QStringLiteral("/") + piste + QLatin1Char('/') +
                         QString::number(index.value_or(-1)));
            if (!saveWorks) co_return std::nullopt;
            co_return writePatch(MesureLot::racinePatches() + QLatin1Char('/') + nom +
                                     QStringLiteral(".patch"),
                                 storedSet(nom));
        };
        // Noted when the patch had another name than the track: "Violons 2" is saved through the
        // protocol, and the track is named "Violons" again.
        services.onRename = [this](QString nom, std::optional<int>) -> Task<bool> {
            renamed.append(nom);
            co_return true;
        };
        // Needed a second time: the base constructor ran install before these hooks were set.
        services.install();
    }
    ~LotJobsTest() override { Application::setBundlePath({}); }

    // The set Logic stores with a track's patch: the one the test gives, else none.
    QString storedSet(const QString& patch) const { return stored.value(patch); }
    // Reads the project (from its saved file) and ticks every row.
    void prepare() {
        start(scene(package()));
        save();
        lot.setSeulementSelection(false);
        analyse();
        // Each tick replaces the rows: the ids are taken first.
        QList<int> ids;
        for (const MesureLot::Piste& p : lot.pistes())
            ids.append(p.id);
        // Altos has no set and is not ticked by the reading. Ticked here, it takes part in patch
        // jobs, which need no articulations.
        for (int id : ids)
            lot.setCoche(id, true);
    }
    const MesureLot::Piste& row(int id) const { return lot.pistes()[id]; }

    QStringList saved;
    QStringList renamed;
    QHash<QString, QString> stored;
    bool saveWorks = true;
    // Called after each save of a patch, as Logic's own.
    std::function<void()> afterSave;
};

TEST_F(LotJobsTest, PatchesAreFiledBySetOnBothLogicVersions) {
    // The horns' set is on this machine after all, two levels down.
    writeSet(QStringLiteral("Vendor/Brass/Deep/Cuivres.plist"), stringsSet());
    struct Case {
        const char* name;
        bool logic13;
        QStringList saves;
        QStringList renamed;
    };
    // A "Violons" patch already lies in the target folder, so the new one is named "Violons 2".
    // The protocol gets that name together with the track's own name and number, and leaves a
    // rename to undo; the Library's way leaves the track alone.
    const Case cases[] = {
        {"Logic 12: the Library's Save…", false, {"library:Violons 2", "library:Altos", "library:Cors"}, {}},
        {"Logic 13: the save protocol",
         true,
         {"protocol:Violons 2/Violons/1", "protocol:Altos/Altos/2", "protocol:Cors/Cors/3"},
         {"Violons"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = MesureLot::racinePatches();
        // Both cases share this folder: patches left by the first would push the second one on to
        // "Violons 3".
        QDir(root).removeRecursively();
        // A namesake in the root, set aside while Logic saves, and one in the target folder.
        ASSERT_TRUE(writeAll(root + QStringLiteral("/Violons.patch/mine"), "user's own"));
        ASSERT_TRUE(writeAll(root + QStringLiteral("/Articulation Settings/Violons.patch/mine"), "older"));
        // Logic stored a set in the violas' patch that the listener did not show.
        stored = {{QStringLiteral("Violons 2"), QStringLiteral("Strings.plist")},
                  {QStringLiteral("Altos"), QStringLiteral("Cuivres")}};
        saved.clear();
        renamed.clear();
        logicVersion = c.logic13 ? QStringLiteral("13.0") : QStringLiteral("12.0.1");
        MesureLot::cacheJeux().clear();
        lot.setMesurerApres(true);
        prepare();
        run(env.clock(), lot.creerPatches());

        EXPECT_EQ(saved, c.saves);
        EXPECT_EQ(renamed, c.renamed);
        EXPECT_EQ(readAll(root + QStringLiteral("/Violons.patch/mine")), "user's own");
        EXPECT_EQ(readAll(root + QStringLiteral("/Articulation Settings/Violons.patch/mine")), "older");
        // The holding name begins with a dot, so hidden entries are listed too; one left behind
        // would mean that a patch of the user was not put back.
        EXPECT_TRUE(QDir(root)
                        .entryList({QStringLiteral(".velmor-attente-*")}, QDir::AllEntries | QDir::Hidden)
                        .isEmpty());
        EXPECT_TRUE(
            QFileInfo::exists(root + QStringLiteral("/Articulation Settings/Violons 2.patch/#Root.cst")));
        // The row of Altos has no set, but its saved patch names Cuivres, found under
        // Vendor/Brass/Deep; two levels are kept, which gives Vendor/Brass. For Cors the saved
        // patch names none, and the set of the row leads to the same folder.
        EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Vendor/Brass/Altos.patch/#Root.cst")));
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Without articulation set/Altos.patch")));
        EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Vendor/Brass/Cors.patch/#Root.cst")));
        // Measured after: the rows with articulations; the violas have none.
        EXPECT_EQ(row(0).resultat,
                  QStringLiteral("Patch “Violons 2” in Articulation Settings · 2 articulations measured"));
        EXPECT_EQ(row(1).resultat, QStringLiteral("Patch “Altos” in Vendor/Brass"));
        EXPECT_EQ(row(2).resultat, QStringLiteral("Patch “Cors” in Vendor/Brass · 2 articulations measured"));
        for (int id = 0; id < 3; ++id) {
            EXPECT_EQ(row(id).ok, true);
            EXPECT_FALSE(row(id).coche);
        }
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(lot.phase(), QStringLiteral("Done: 3 of 3 patches created."));
        EXPECT_EQ(lot.progres(), 1.0);
        EXPECT_TRUE(lot.ligneOutil().isEmpty());
        EXPECT_FALSE(lot.occupe());
        EXPECT_EQ(AutreAppli::occupe(), 0);
        refreshes = 0;
    }
}

// Patches are saved only from the project the rows were read in, and never while Logic records.
TEST_F(LotJobsTest, PatchesAreSavedOnlyInTheirProjectAndNotWhileLogicRecords) {
    const QString other = env.root() + QStringLiteral("/Autre.logicx");
    QDir().mkpath(other);
    lot.setMesurerApres(false);
    prepare();
    // Logic records when the job starts: nothing is saved until it stops.
    logic->model().regions().setRecording(true);
    // Set together with the model's own state, and cleared together below, so that the two agree.
    RecordState::current().set(true);
    lot.lancer(lot.creerPatches());
    env.clock().advance(30);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(lot.phase(), QStringLiteral("Waiting for Logic to stop recording before saving patches…"));
    // Logic stops; after the first save the composer opens another project.
    afterSave = [&] {
        EXPECT_TRUE(logic->model().projectFiles().open(other));
        afterSave = nullptr;
    };
    logic->model().regions().setRecording(false);
    RecordState::current().set(false);
    ASSERT_TRUE(env.clock().runUntil([&] { return !lot.occupe(); }));
    // One save, under the plain name as no other "Violons" is there. The project is checked again
    // before the next track, so the job ends at one of three.
    EXPECT_EQ(saved, QStringList{QStringLiteral("library:Violons")});
    EXPECT_EQ(lot.phase(),
              QStringLiteral("Logic shows another project than the one these tracks were read in: "
                             "1 of 3 patches created. Open that project again to go on."));
    EXPECT_FALSE(lot.occupe());
}

TEST_F(LotJobsTest, PatchCreationFailuresStayOnTheirRows) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* resultat;
        const char* phase;
    };
    const Case cases[] = {
        {"the save fails", [this] { saveWorks = false; },
         "Patch not saved: The Library's Save… button was not found.", "Done: 0 of 3 patches created."},
        {"the track was deleted",
         [this] {
             // Deleted after the reading, so row 0 names a track Logic no longer has. The other
             // two move up and still have to be found.
             std::vector<sim::Track> tracks = logic->model().tracks().tracks();
             tracks.erase(tracks.begin());
             logic->model().tracks().setTracks(tracks);
         },
         "Track not found (selection is on “”)",
         "Done: 2 of 3 patches created. In Logic’s Library, open another "
         "category and come back to see them in their folders."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case turns saving off, so it is put back before the next. With the refresh
        // failing, the phase has to tell the user how to see the new patches.
        saveWorks = true;
        refreshWorks = false;
        refreshes = 0;
        lot.setMesurerApres(false);
        prepare();
        c.setUp();
        run(env.clock(), lot.creerPatches());
        EXPECT_EQ(row(0).ok, false);
        EXPECT_EQ(row(0).resultat, QString::fromUtf8(c.resultat));
        // A failed row keeps its tick, so the next run takes it up again.
        EXPECT_TRUE(row(0).coche);
        EXPECT_EQ(lot.phase(), QString::fromUtf8(c.phase));
        // The Library is refreshed only when a patch was made.
        EXPECT_EQ(refreshes, saveWorks ? 1 : 0);
    }
}

TEST_F(LotJobsTest, ARunMeasuresTheTickedTracksAndSkipsADeletedOne) {
    prepare();
    // Left out of the run: row 1 gets no outcome, and the total is two.
    lot.setCoche(1, false);
    std::vector<sim::Track> tracks = logic->model().tracks().tracks();
    tracks.erase(tracks.begin() + 2);
    logic->model().tracks().setTracks(tracks);
    run(env.clock(), lot.mesurer());
    EXPECT_EQ(row(0).ok, true);
    EXPECT_EQ(row(0).resultat, QStringLiteral("2 articulations measured"));
    EXPECT_FALSE(row(0).coche);
    EXPECT_EQ(row(2).ok, false);
    EXPECT_TRUE(row(2).resultat.startsWith(QStringLiteral("Track not found (selection is on “")));
    EXPECT_TRUE(row(2).coche);
    EXPECT_FALSE(row(1).ok.has_value());
    EXPECT_EQ(lot.phase(), QStringLiteral("Done: 1 of 2 tracks measured."));
    // The progress reaches its end even though one of the two tracks failed.
    EXPECT_EQ(lot.progres(), 1.0);
    // The temporary patch is gone; the measurement is stored under the track.
    EXPECT_FALSE(delais.groupes(QStringLiteral("Violons"), QString()).isEmpty());
}

TEST_F(LotJobsTest, TickedRowsWithNothingToPlaySaySo) {
    // The horns keep their set but store no articulations, so rows 1 and 2 have nothing to play
    // for different reasons and get different messages.
    start(scene(package()).trackArticulations(QStringLiteral("Cors"), {}));
    save();
    lot.setSeulementSelection(false);
    analyse();
    ASSERT_EQ(lot.pistes().size(), 3);
    ASSERT_EQ(row(2).nArt, 0);
    lot.untickAll();
    lot.setCoche(1, true);
    lot.setCoche(2, true);
    run(env.clock(), lot.mesurer());
    EXPECT_EQ(row(1).ok, false);
    EXPECT_EQ(row(1).resultat, QStringLiteral("No articulation set on this track: nothing to measure."));
    EXPECT_EQ(row(2).ok, false);
    EXPECT_EQ(row(2).resultat, QStringLiteral("The project stores no articulations with the set “") +
                                   row(2).jeu + QStringLiteral("”: nothing to measure."));
    // With an empty name the message check above would prove little.
    EXPECT_FALSE(row(2).jeu.isEmpty());
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(LotJobsTest, OneMeasuringJobAtATime) {
    prepare();
    // A batch job waits while the overnight run measures.
    nightRunning = true;
    const QList<MesureLot::Piste> before = lot.pistes();
    run(env.clock(), lot.mesurer());
    EXPECT_EQ(lot.phase(), QStringLiteral("A measurement is already running."));
    EXPECT_EQ(lot.pistes(), before);
    run(env.clock(), lot.creerPatches());
    EXPECT_TRUE(saved.isEmpty());
    nightRunning = false;
    // The menu command refuses while a batch job runs.
    services.onOtherWork = [this] { return lot.occupe(); };
    services.install();
    TaskScope scope;
    auto job = scope.spawn(lot.creerPatches());
    // The first save shows that the batch job is under way, and the menu command then comes in the
    // middle of it.
    ASSERT_TRUE(env.clock().runUntil([&] { return !saved.isEmpty(); }));
    ScopedAlerts alerts;
    MesureTarnly::demarrer();
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("A measurement is already running."));
    ASSERT_TRUE(env.clock().runUntil([&] { return job->done; }));
}

TEST_F(LotJobsTest, StopDuringAToolRunEndsTheRun) {
    prepare();
    // The tool hangs until it is ended.
    QJsonObject hang = QJsonDocument::fromJson(planOutil()).object();
    hang.insert(QStringLiteral("hang"), true);
    services.onSavePatch = [this, hang](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
        // Written away from the patch folder and with the normal plan, which is then replaced by
        // the one that hangs.
        const QString p =
            writePatch(env.root() + QStringLiteral("/tmp/") + nom + QStringLiteral(".patch"), {});
        writeAll(p + QStringLiteral("/standin.json"), QJsonDocument(hang).toJson());
        co_return std::pair<std::optional<QString>, QString>{p, QString()};
    };
    services.install();
    TaskScope scope;
    auto job = scope.spawn(lot.mesurer());
    ASSERT_TRUE(env.clock().runUntil(
        [] { return MesureTarnly::enCours() && !MesureTarnly::services().delais()->message().isEmpty(); }));
    // Ends with the tool's first line, or with the job itself, so an early end is not waited out.
    ASSERT_TRUE(env.clock().runUntil([&] { return !lot.ligneOutil().isEmpty() || job->done; }));
    lot.arreter();
    ASSERT_TRUE(env.clock().runUntil([&] { return job->done; }));
    EXPECT_EQ(row(0).ok, false);
    EXPECT_FALSE(row(2).ok.has_value());
    // Three rows are ticked but Altos has nothing to measure, so the total is two; the run ended
    // in the first.
    EXPECT_EQ(lot.phase(), QStringLiteral("Stopped: 0 of 2 tracks measured."));
    EXPECT_EQ(lot.progres(), 0.0);
    EXPECT_FALSE(lot.occupe());
}

} // namespace
} // namespace vl::test
