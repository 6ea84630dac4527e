#include "../articulations/ArtSetFixture.h"
#include "LogicTest.h"

#include "articulations/Articulations.h"
#include "ax/Attributes.h"
#include "core/OffMain.h"
#include "delays/Delais.h"
#include "delays/InspectorWatcher.h"
#include "input/InProcessInput.h"
#include "logic/RecordState.h"
#include "midi/InProcessMidi.h"
#include "pasteboard/Pasteboard.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>

namespace vl::test {
namespace {

using sim::InspectorScene;
using sim::Language;

TEST(WatcherPacing, NextReadTimeByReadDurationAndMode) {
    struct Case {
        int ms;
        bool rapide;
        double after;
    };
    const Case cases[] = {{200, false, 1.5},  {400, false, 2.0},   {400, true, 0.8},  {100, true, 0.5},
                          {1000, false, 5.0}, {1200, false, 30.0}, {1200, true, 2.0}, {0, false, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_DOUBLE_EQ(InspectorWatcher::nextReadTime(100.0, c.ms, c.rapide), 100.0 + c.after);
    }
}

// The watcher, the end of a take and the unfolding against the simulated Logic, with the real
// articulation listener.
class Watching : public LogicTest {
protected:
    Watching() {
        writeSet(QStringLiteral("Strings.plist"), stringsSet());
        articulations = std::make_unique<Articulations>(midi.midi());
        listener().setPlayingWatch(&delais);
        delais.setResources({}, {});
        delais.setListener(&listener());
        RecordState::current().set(false);
        QDir().mkpath(env.folders().developer());
        writeAll(
            env.folders().appData() + QStringLiteral("/delais.json"),
            R"({"Violons":[{"banque":"B","instrument":"Violons","articulations":[{"nom":"Legato","ms":100}]}]})");
        delais.reloadIfNeeded();
    }

    ArtListener& listener() { return articulations->listener(); }
    void start(InspectorScene scene, Language language = Language::en, bool withSet = true) {
        sim::LogicBuilder builder;
        builder.language(language)
            .version(env.root() + QStringLiteral("/Logic Pro.app"),
                     scene.logic13 ? QStringLiteral("13.0") : QStringLiteral("12.0.1"))
            .track(QStringLiteral("Violons"))
            .track(QStringLiteral("Altos"))
            .selected({1})
            .inspectorScene(scene)
            .region(QStringLiteral("Violons"));
        if (withSet) builder.trackSet(QStringLiteral("Violons"), QStringLiteral("Strings"));
        logic = builder.build();
        delais.setCurrentTrack(QStringLiteral("Violons"));
    }
    // Lets the clock pass so that the gates open, then asks for a read and lets it end.
    void readAfter(double seconds = 31) {
        env.clock().advance(seconds);
        delais.poll();
        env.clock().advance(0);
    }
    sim::Region region() const {
        const auto all = logic->model().regions().regions();
        return all.at(logic->model().regions().selectedIndex());
    }
    QString developerFile(const char* name) const {
        return QString::fromUtf8(readAll(env.folders().developer() + u'/' + QString::fromLatin1(name)));
    }
    void record(bool on) { logic->model().regions().setRecording(on); }

    ScopedWorkspace workspace;
    ScopedInput input;
    ScopedMidi midi;
    MemoryPasteboard pasteboard;
    ScopedPasteboard scopedPasteboard{pasteboard};
    std::unique_ptr<Articulations> articulations;
    Delais delais;
    ScopedDelais delaisScope{delais};
    std::unique_ptr<sim::SimulatedLogic> logic;
};

TEST_F(Watching, AOneArticulationTakeLeavesDelayAndNameInTheRegion) {
    for (Language language : sim::allLanguages)
        for (bool logic13 : {false, true}) {
            SCOPED_TRACE(sim::languageCode(language).toStdString() + (logic13 ? " 13" : " 12"));
            RecordState::current().set(false);
            InspectorScene scene;
            scene.logic13 = logic13;
            start(scene, language);
            readAfter();
            EXPECT_EQ(listener().setName(), QStringLiteral("Strings"));
            EXPECT_TRUE(delais.regionVisible());
            listener().setCurrent(QStringLiteral("Legato"));

            record(true);
            readAfter();
            EXPECT_TRUE(RecordState::current().recording());
            EXPECT_TRUE(listener().recording());
            listener().handle(0x90, 24, 100, false); // the Legato key switch, from a keyboard
            record(false);
            readAfter(2.5);
            EXPECT_FALSE(RecordState::current().recording());
            env.clock().runAll();
            EXPECT_EQ(region().delay, 192);
            EXPECT_EQ(region().name, QStringLiteral("Violons · Legato"));
            QStringList take = delais.watcher().dernierePrise().value(QStringLiteral("Violons"));
            take.removeDuplicates();
            EXPECT_EQ(take, QStringList{QStringLiteral("Legato")});
            logic->quit();
        }
}

TEST_F(Watching, AHiddenRegionIsCheckedNineTimes) {
    InspectorScene scene;
    scene.afterTake = InspectorScene::AfterTake::hidden;
    start(scene);
    readAfter();
    logic->model().setOn(QStringLiteral("inspector"), false);
    readAfter();
    ASSERT_FALSE(delais.regionVisible());
    listener().handle(0x90, 24, 100, false); // the Legato key switch, on Violons
    record(true);
    readAfter();
    record(false);
    readAfter(2.5);
    env.clock().runAll();
    EXPECT_EQ(region().delay, 0);
    EXPECT_EQ(delais.message(),
              QStringLiteral("Recording done (Legato): open the inspector (I) with the Region "
                             "section to apply the delay and name."));
    EXPECT_TRUE(developerFile("diagnostic-delai.txt").contains(QStringLiteral("rien appliqué après 4 s")));
}

TEST_F(Watching, EndOfTakeOutcomes) {
    InspectorScene scene;
    start(scene);
    readAfter();
    ASSERT_TRUE(delais.regionVisible());
    // No row: the region is named only.
    const int before = Delais::finApplications;
    delais.appliquerPrise({QStringLiteral("Col legno")}, QStringLiteral("Violons"), 0);
    env.clock().runAll();
    EXPECT_EQ(region().delay, 0);
    EXPECT_EQ(region().name, QStringLiteral("Violons · Col legno"));
    EXPECT_EQ(delais.message(),
              QStringLiteral("“Col legno”: no delay in the table for this track — region named only."));
    EXPECT_EQ(Delais::finApplications, before + 1);
    // A mixed take without take splitting: nothing written.
    delais.appliquerPrise({QStringLiteral("Legato"), QStringLiteral("Staccato"), QStringLiteral("Legato")},
                          QStringLiteral("Violons"), 0);
    env.clock().runAll();
    EXPECT_EQ(region().delay, 0);
    EXPECT_EQ(delais.message(),
              QStringLiteral("Take with several articulations (Legato, Staccato, Legato): split the "
                             "region, then re-read each part."));
    // Take splitting that takes the take over leaves the status line to it.
    struct Splitting final : TakeSplitting {
        QStringList handed;
        bool proposer(const QStringList& list, const QString&) override {
            handed = list;
            return true;
        }
    } splitting;
    delais.setTakeSplitting(&splitting);
    delais.setMessage(QStringLiteral("splitting"));
    delais.appliquerPrise({QStringLiteral("Legato"), QStringLiteral("Staccato")}, QStringLiteral("Violons"),
                          0);
    EXPECT_EQ(splitting.handed.size(), 2);
    EXPECT_EQ(delais.message(), QStringLiteral("splitting"));
    // An empty take on a track with a set starts the re-read 0.7 s later; an unknown track only traces.
    delais.setTakeSplitting(nullptr);
    listener().setArticulationSet(QStringLiteral("Strings"));
    // (The re-read traces what it read, automatic, of the take's track.)
    const auto rereads = [&] {
        return developerFile("diagnostic-delai.txt")
            .count(QStringLiteral("Auto (à la sélection) — piste « "));
    };
    delais.appliquerPrise({}, QStringLiteral("Violons"), 0);
    env.clock().advance(0.6);
    EXPECT_EQ(rereads(), 0);
    env.clock().advance(0.2);
    env.clock().runAll();
    EXPECT_FALSE(delais.relectureEnCours());
    EXPECT_EQ(rereads(), 1);
    EXPECT_TRUE(developerFile("diagnostic-delai.txt")
                    .contains(QStringLiteral("Auto (à la sélection) — piste « Violons »")));
    // Another take's track than the one Logic shows selected: nothing is written, whatever the
    // Delays panel showed, and the status line says why; the take's own track gets it.
    delais.appliquerPrise({QStringLiteral("Legato")}, QStringLiteral("Altos"), 0);
    env.clock().runAll();
    EXPECT_EQ(region().name, QStringLiteral("Violons · Col legno"));
    EXPECT_EQ(region().delay, 0);
    EXPECT_EQ(delais.message(),
              QStringLiteral("Recording done (Legato): Logic now shows another track, so the "
                             "region of “Altos” was left as it was."));
    delais.appliquerPrise({QStringLiteral("Legato")}, QStringLiteral("Violons"), 0);
    env.clock().runAll();
    EXPECT_EQ(region().name, QStringLiteral("Violons · Legato"));
    EXPECT_EQ(region().delay, 192);
    // Without the take's track, without its track selected now, or without articulations and set,
    // nothing is written (no re-read started) and the status line says why.
    struct Case {
        const char* name;
        QList<int> selected;
        QString track;
        QStringList take;
        QString set;
        QString message;
    };
    const Case cases[] = {
        {"no track as the take started",
         {1},
         {},
         {QStringLiteral("Col legno")},
         QStringLiteral("Strings"),
         QStringLiteral("Recording done: Logic showed no single selected track as the take started, so the "
                        "region was left as it was.")},
        {"no track selected now",
         {},
         QStringLiteral("Violons"),
         {QStringLiteral("Col legno")},
         QStringLiteral("Strings"),
         QStringLiteral("Recording done (Col legno): Logic now shows another track, so the region of "
                        "“Violons” was left as it was.")},
        {"two tracks selected now, no articulation",
         {1, 2},
         QStringLiteral("Violons"),
         {},
         QStringLiteral("Strings"),
         QStringLiteral("“Violons” is not the track selected in Logic: the region was left as it was.")},
        {"no articulation, no set",
         {1},
         QStringLiteral("Violons"),
         {},
         QString(),
         QStringLiteral(
             "Recording done: no articulation was played and the track has no articulation set, so "
             "the region was left as it was.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard guard(logic->model().mutex());
            logic->model().tracks().setSelection(c.selected);
        }
        listener().setArticulationSet(c.set);
        const qsizetype before = rereads();
        delais.appliquerPrise(c.take, c.track, 0);
        env.clock().runAll();
        EXPECT_EQ(region().name, QStringLiteral("Violons · Legato"));
        EXPECT_EQ(rereads(), before);
        EXPECT_EQ(delais.message(), c.message);
    }
    EXPECT_TRUE(
        developerFile("diagnostic-delai.txt").contains(QStringLiteral("rien appliqué (piste inconnue)")));
}

// A take's region is named and delayed only for the track the take was recorded on: another track
// selected during the take or after its Stop, before the write, leaves it as it was with the status
// line saying why; back on the take's track before the write, or after it, the take's track gets it.
// Never the next track's name or delay (a take once got the track clicked after Stop).
TEST_F(Watching, ATakeIsWrittenOnlyForItsOwnTrack) {
    enum class When { duringTake, beforeStopSeen, beforeWrite, duringTakeAndBack, afterWrite, nextTake };
    struct Case {
        const char* name;
        When when;
        bool written;
    };
    const Case cases[] = {
        {"another track selected during the take", When::duringTake, false},
        {"another track selected before the Stop is seen", When::beforeStopSeen, false},
        {"another track selected between Stop and the write", When::beforeWrite, false},
        {"another track during the take, the take's again before the write", When::duringTakeAndBack, true},
        {"another track selected after the write", When::afterWrite, true},
        {"the next take started before the write", When::nextTake, false},
    };
    const auto select = [this](int number) {
        std::lock_guard guard(logic->model().mutex());
        logic->model().tracks().select(number);
    };
    for (bool logic13 : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (logic13 ? " 13" : " 12"));
            RecordState::current().set(false);
            InspectorScene scene;
            scene.logic13 = logic13;
            start(scene);
            delais.setMessage(QString());
            readAfter();
            listener().handle(0x90, 24, 100, false); // the Legato key switch, on Violons
            record(true);
            readAfter();
            ASSERT_TRUE(listener().recording());
            EXPECT_EQ(delais.watcher().takeTrack(), QStringLiteral("Violons"));
            listener().handle(0x90, 60, 90, false);
            if (c.when == When::duringTake || c.when == When::duringTakeAndBack) select(2);
            record(false);
            if (c.when == When::beforeStopSeen) select(2);
            readAfter(2.5);
            ASSERT_FALSE(RecordState::current().recording());
            if (c.when == When::beforeWrite) select(2);
            if (c.when == When::duringTakeAndBack) select(1);
            if (c.when == When::nextTake) RecordState::current().set(true);
            env.clock().runAll();
            if (c.when == When::afterWrite) {
                select(2);
                env.clock().runAll();
            }
            const sim::Region take = logic->model().regions().regions().last();
            EXPECT_EQ(take.track, QStringLiteral("Violons"));
            EXPECT_EQ(take.name, c.written ? QStringLiteral("Violons · Legato") : QStringLiteral("Violons"));
            EXPECT_EQ(take.delay, c.written ? 192 : 0);
            if (c.when == When::nextTake) {
                EXPECT_EQ(
                    delais.message(),
                    QStringLiteral("Logic is recording again: the region of “Violons” was left as it was."));
            } else if (!c.written) {
                EXPECT_EQ(delais.message(),
                          QStringLiteral("Recording done (Legato): Logic now shows another track, "
                                         "so the region of “Violons” was left as it was."));
            }
            for (const sim::Region& r : logic->model().regions().regions())
                EXPECT_FALSE(r.name.contains(QStringLiteral("Altos"))) << r.name.toStdString();
            logic->quit();
        }
}

// A slow Logic can hide the Record button from a short read during a take: recording ends only on
// a read showing it off, or after three reads in a row without it.
TEST_F(Watching, RecordStateSurvivesReadsThatMissTheButton) {
    InspectorScene scene;
    start(scene);
    readAfter();
    record(true);
    readAfter();
    ASSERT_TRUE(RecordState::current().recording());
    auto hideRecord = [&](bool hidden) {
        std::lock_guard guard(logic->model().mutex());
        logic->model()
            .mainWindow()
            ->findFirst([](const sim::View& v) {
                return v.role == ax::role::kCheckBox && v.description == QStringLiteral("Record");
            })
            ->hidden = hidden;
        logic->model().touch();
    };
    hideRecord(true);
    readAfter(2.5);
    readAfter(2.5);
    EXPECT_TRUE(RecordState::current().recording());
    readAfter(2.5);
    EXPECT_FALSE(RecordState::current().recording());
    // Logic quitting ends recording too.
    hideRecord(false);
    readAfter();
    record(true);
    readAfter();
    ASSERT_TRUE(RecordState::current().recording());
    logic->quit();
    readAfter();
    EXPECT_FALSE(RecordState::current().recording());
}

TEST_F(Watching, GatesAndFastMode) {
    InspectorScene scene;
    start(scene);
    // A second trigger during a read does nothing.
    const int first = delais.watcher().lecturesInspecteur();
    env.clock().advance(31);
    delais.poll();
    delais.poll();
    EXPECT_TRUE(delais.watcher().polling());
    env.clock().advance(0);
    EXPECT_FALSE(delais.watcher().polling());
    EXPECT_EQ(delais.watcher().lecturesInspecteur(), first + 1);
    // The next read waits for the pace; a track change allows one at once, and fast mode re-polls.
    delais.poll();
    EXPECT_FALSE(delais.watcher().polling());
    env.clock().advance(1.5);
    delais.pisteChangee();
    EXPECT_TRUE(delais.watcher().polling());
    EXPECT_TRUE(delais.watcher().modeRapide());
    env.clock().advance(0);
    EXPECT_EQ(delais.watcher().lecturesInspecteur(), first + 2);
    env.clock().advance(0.6);
    EXPECT_EQ(delais.watcher().lecturesInspecteur(), first + 3);
    // Outside notes act at most once a second.
    env.clock().advance(20);
    EXPECT_FALSE(delais.watcher().modeRapide());
    listener().handle(0x90, 60, 90, false);
    EXPECT_TRUE(delais.watcher().modeRapide());
    env.clock().advance(0);
    // Another application in front: no read.
    InProcessWorkspace::current()
        .launch(QStringLiteral("com.example.other"), QStringLiteral("Other"), 4242)
        .activate();
    const int reads = delais.watcher().lecturesInspecteur();
    readAfter();
    EXPECT_EQ(delais.watcher().lecturesInspecteur(), reads);
}

TEST_F(Watching, ANewTrackWithoutAVisibleSetIsSetLessAtItsSecondRead) {
    InspectorScene scene;
    start(scene);
    readAfter();
    ASSERT_EQ(listener().setName(), QStringLiteral("Strings"));
    logic->model().regions().change([](InspectorScene& s) { s.showSet = false; });
    delais.setCurrentTrack(QStringLiteral("Altos"));
    readAfter();
    EXPECT_EQ(listener().setName(), QStringLiteral("Strings"));
    readAfter();
    EXPECT_EQ(listener().setName(), QString());
    EXPECT_EQ(delais.watcher().jeuLuPour(), QStringLiteral("Altos"));
}

TEST_F(Watching, UnfoldingWaitingAndFoldingBack) {
    InspectorScene scene;
    scene.regionOpen = false;
    start(scene);
    readAfter();
    EXPECT_FALSE(delais.regionVisible());
    EXPECT_TRUE(logic->model().regions().scene().regionOpen);
    readAfter();
    EXPECT_TRUE(delais.regionVisible());
    EXPECT_EQ(delais.watcher().envoisSansEffet(), 0);

    // The track turns out to have no set: what was opened is folded back.
    logic->model().regions().setTrackSet(QStringLiteral("Violons"), QString());
    readAfter();
    EXPECT_FALSE(logic->model().regions().scene().regionOpen);
    EXPECT_TRUE(developerFile("diagnostic-region.txt").contains(QStringLiteral("1 section(s) repliée(s)")));

    // Presses that bring nothing: after two, none for a minute.
    logic->model().regions().setTrackSet(QStringLiteral("Violons"), QStringLiteral("Strings"));
    logic->faults().fail(ax::action::kPress, ax::Error::cannotComplete);
    logic->accessibility().resetCounts();
    for (int i = 0; i < 6; ++i)
        readAfter(4);
    EXPECT_EQ(logic->accessibility().requests(ax::action::kPress), 2);
    readAfter(60);
    EXPECT_EQ(logic->accessibility().requests(ax::action::kPress), 3);
}

TEST_F(Watching, Logic13UnfoldsTheRegionSectionOnce) {
    InspectorScene scene;
    scene.logic13 = true;
    scene.regionOpen = false;
    scene.moreOpen = false;
    start(scene);
    readAfter();
    // The More section opened to show the set, the Region section once.
    EXPECT_TRUE(logic->model().regions().scene().moreOpen);
    readAfter();
    EXPECT_TRUE(logic->model().regions().scene().regionOpen);
    readAfter();
    EXPECT_TRUE(delais.regionVisible());
    EXPECT_TRUE(
        developerFile("diagnostic-region.txt").contains(QStringLiteral("RÉGION (Logic 13) — Violons")));
}

TEST_F(Watching, TracesOnlyWithTheDeveloperFolder) {
    InspectorScene scene;
    start(scene);
    readAfter();
    readAfter();
    EXPECT_EQ(developerFile("diagnostic-region.txt").count(QStringLiteral("RÉGION — ")), 1);
    EXPECT_TRUE(
        developerFile("diagnostic-inspecteur.txt").startsWith(QStringLiteral("Relevé inspecteur — ")));
    EXPECT_TRUE(developerFile("diagnostic-inspecteur.txt")
                    .contains(QStringLiteral("jeu d'articulations lu : « Strings »")));
    EXPECT_TRUE(developerFile("diagnostic-barre.txt").startsWith(QStringLiteral("Barre de commandes — ")));
    EXPECT_TRUE(developerFile("diagnostic-delai.txt")
                    .contains(QStringLiteral("bouton(s) Enregistrer : AXCheckBox desc=Record valeur=0")))
        << developerFile("diagnostic-delai.txt").toStdString();
    QDir(env.folders().developer()).removeRecursively();
    delais.setCurrentTrack(QStringLiteral("Altos"));
    readAfter();
    EXPECT_FALSE(QFileInfo::exists(env.folders().developer()));
}

// Reads off the main thread: many one after the other, each handed back to the main thread, and
// watchers destroyed while their read still runs. Run under ThreadSanitizer by
// `scripts/test --sanitize=thread`.
class InspectorReadStressTest : public Watching {};

TEST_F(InspectorReadStressTest, ReadsAreHandedBackAndAWatcherGoneMeanwhileIsLeftAlone) {
    InspectorScene scene;
    start(scene);
    const int before = delais.watcher().lecturesInspecteur();
    for (int i = 0; i < 25; ++i) {
        env.clock().advance(31);
        delais.poll();
        ASSERT_TRUE(delais.watcher().polling()) << "the read runs off the main thread";
        ASSERT_TRUE(env.clock().runUntil([&] { return !delais.watcher().polling(); }));
    }
    EXPECT_EQ(delais.watcher().lecturesInspecteur(), before + 25);
    EXPECT_EQ(listener().setName(), QStringLiteral("Strings"));
    EXPECT_TRUE(delais.regionVisible());

    // Watchers of the same engine, each gone while its read still runs.
    delais.setRegionVisible(false);
    for (int i = 0; i < 10; ++i) {
        auto watcher = std::make_unique<InspectorWatcher>(delais);
        watcher->pollRaw();
        EXPECT_TRUE(watcher->polling());
    }
    waitOffMain();
    env.clock().runAll();
    EXPECT_FALSE(delais.regionVisible()) << "no read of a watcher gone reached the engine";
}

} // namespace
} // namespace vl::test
