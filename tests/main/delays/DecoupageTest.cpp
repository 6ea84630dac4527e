/*
 * Plays takes through MIDI into a simulated Logic and checks that they are split where the
 * articulation changed. The listener hears the switches and notes, decoupage follows the take, and
 * appliquerPrise hands the finished take over. The split then moves the playhead and cuts in time
 * order, and afterwards goes back from the last region to the first to name each part and set its
 * delay. These steps run on the test clock, so a test can step in between two of them. Later tests
 * stop the work at different points and check what was applied and what still waits.
 */
#include "../articulations/ArtSetFixture.h"
#include "LogicTest.h"

#include "articulations/Articulations.h"
#include "ax/Attributes.h"
#include "delays/Decoupage.h"
#include "delays/Delais.h"
#include "delays/MenuDecoupage.h"
#include "desktop/Alerts.h"
#include "input/InProcessInput.h"
#include "logic/LogicAX.h"
#include "logic/RecordState.h"
#include "midi/InProcessMidi.h"
#include "pasteboard/Pasteboard.h"
#include "sim/LogicBuilder.h"
#include "sim/MidiPort.h"
#include "workspace/InProcessWorkspace.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>

namespace vl::test {
namespace {

using sim::EditingOptions;
using sim::Language;

// Key of the delay table, name of the first track in the simulation, and start of each part's
// name, as in "Violons · Legato".
const QString kTrack = QStringLiteral("Violons");

// Take splitting against the simulated Logic, a take played through MIDI into the real
// articulation listener, and the delay engine writing each part.
class Splitting : public LogicTest {
protected:
    // Links the objects before a take can begin: the listener gets decoupage to follow the take,
    // and delais gets both the listener and decoupage. The table's 100, 40 and 20 ms become 192,
    // 77 and 38 ticks at 120 BPM (20 ms is 38.4 ticks).
    Splitting() {
        writeSet(QStringLiteral("Strings.plist"), stringsSet());
        articulations = std::make_unique<Articulations>(midi.midi());
        listener().setTakeFollowing(&decoupage);
        delais.setResources({}, {});
        delais.setListener(&listener());
        RecordState::current().set(false);
        delais.setTakeSplitting(&decoupage);
        QDir().mkpath(env.folders().developer());
        writeAll(env.folders().appData() + QStringLiteral("/delais.json"),
                 R"({"Violons":[{"banque":"B","instrument":"Violons","articulations":[)"
                 R"({"nom":"Legato","ms":100},{"nom":"Staccato","ms":40},{"nom":"Pizzicato","ms":20}]}]})");
        delais.reloadIfNeeded();
    }

    ArtListener& listener() { return articulations->listener(); }
    // Reaches into the simulation, so start() must have run first.
    sim::Regions& regions() { return logic->model().regions(); }

    // Logic and the listener both work with the Strings set, so the articulation that the
    // simulation keeps with each recorded note can be compared with the part the note ends up in.
    // A second track, Altos, is there for the tests that select another one.
    void start(Language language, EditingOptions editing = {}) {
        // One switch of each kind: note 24, controller 32 with a value from 0 to 63, and poly
        // pressure on note 25. The messages sent while recording have to fit these; the 40 sent on
        // controller 32, for example, lies inside Staccato's range.
        const sim::KeySwitchSet set{
            QStringLiteral("Strings"),
            {{QStringLiteral("Legato"), sim::KeySwitch::Kind::noteOn, 24},
             {QStringLiteral("Staccato"), sim::KeySwitch::Kind::controller, 32, 0, 63},
             {QStringLiteral("Pizzicato"), sim::KeySwitch::Kind::polyPressure, 25, 10}}};
        logic = sim::LogicBuilder()
                    .language(language)
                    .version(env.root() + QStringLiteral("/Logic Pro.app"), QStringLiteral("12.0.1"))
                    .track(kTrack)
                    .track(QStringLiteral("Altos"))
                    .selected({1})
                    .inspectorScene({})
                    .trackSet(kTrack, QStringLiteral("Strings"))
                    .keySwitches(kTrack, set)
                    .tempo(120)
                    .build();
        regions().setEditingOptions(editing);
        keyboard = std::make_unique<sim::MidiController>(QStringLiteral("Keystation 49"), midi.midi());
        logic->activate();
        // The listener is running and has its set and track before a take is played, so that the
        // first switch is already understood.
        listener().start();
        listener().setArticulationSet(QStringLiteral("Strings"));
        listener().changerPiste(kTrack);
        delais.setCurrentTrack(kTrack);
        deliver();
    }
    // A failed ASSERT leaves this helper, not the test that called it.
    void send(const std::vector<std::vector<std::uint8_t>>& messages) {
        ASSERT_TRUE(keyboard->send(messages));
        deliver();
    }
    // Handling MIDI can post events, and handling those can queue more MIDI, so the two are
    // emptied in turn until no message is left.
    void deliver() {
        do {
            midi.midi().drain();
            QCoreApplication::sendPostedEvents();
        } while (midi.midi().queued() > 0);
    }
    // The note goes on and off at the same instant. seconds is the wait before whatever comes
    // next, not the length of the note.
    void play(double seconds) {
        send({{0x90, 60, 90}, {0x80, 60, 0}});
        env.clock().advance(seconds);
    }
    // A take of about six seconds: Legato, then Staccato, then Pizzicato, two notes each.
    // Record on, the Legato switch played just before.
    void beginTake() {
        send({{0x90, 24, 100}, {0x80, 24, 0}});
        // Three places have to agree that recording is on: the record state, the simulated Logic
        // and the listener. stopTake() turns off the same three.
        RecordState::current().set(true);
        regions().setRecording(true);
        listener().recordingChanged(true);
        deliver();
    }
    void stopTake() {
        RecordState::current().set(false);
        regions().setRecording(false);
        listener().recordingChanged(false);
    }
    // Counted from the start of recording, Legato has notes at 0.1 and 1.0 s; the Staccato switch
    // comes at 2.0, its notes at 2.1 and 3.0; the Pizzicato switch at 4.0, its notes at 4.1 and
    // 5.0; the stop is at 5.9. A switch comes 0.1 s before its first note, so a cut 0.04 s ahead
    // of that note falls between the two.
    void recordMixedTake() {
        beginTake();
        env.clock().advance(0.1);
        play(0.9);
        play(1.0);
        send({{0xB0, 32, 40}});
        env.clock().advance(0.1);
        play(0.9);
        play(1.0);
        send({{0xA0, 25, 10}});
        env.clock().advance(0.1);
        play(0.9);
        play(0.9);
        stopTake();
    }
    // Gives delais the articulations heard in the take, which is what sets off a split. It is
    // separate from stopTake() so that a test can change Logic between the recording and the
    // split.
    void endTake() {
        delais.setRegionVisible(true);
        delais.appliquerPrise(listener().duringTake(), kTrack, 0);
    }
    void settle() { env.clock().runAll(); }
    // The regions of the track, in time order.
    QList<sim::Region> parts() {
        QList<sim::Region> list;
        for (const sim::Region& r : regions().regions())
            if (r.track == kTrack) list.append(r);
        // Tests index the parts by time, so they do not depend on the order in which the model
        // lists its regions.
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
        return list;
    }
    // Two parts, Legato then Staccato, each named after its articulation and holding two notes played
    // in it.
    void expectLegatoThenStaccato() {
        const QList<sim::Region> list = parts();
        ASSERT_EQ(list.size(), 2);
        for (const auto& [region, articulation] :
             {std::pair{list[0], QStringLiteral("Legato")}, std::pair{list[1], QStringLiteral("Staccato")}}) {
            EXPECT_EQ(region.name, kTrack + QStringLiteral(" · ") + articulation);
            // A cut on the wrong side of a note shows up here as a wrong count, or just below as a
            // note with the other articulation.
            ASSERT_EQ(region.notes.size(), 2);
            for (const sim::RecordedNote& n : region.notes)
                EXPECT_EQ(n.articulation, articulation) << "at beat " << n.beat;
        }
    }
    // The check for a complete split: name, delay and notes of each region, the closing message,
    // and no split running or take waiting afterwards.
    void expectSplitIntoThree() {
        const QList<sim::Region> list = parts();
        ASSERT_EQ(list.size(), 3);
        const struct {
            const char* name;
            int delay;
            const char* articulation;
        } expected[] = {{"Violons · Legato", 192, "Legato"},
                        {"Violons · Staccato", 77, "Staccato"},
                        {"Violons · Pizzicato", 38, "Pizzicato"}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list[i].name, QString::fromUtf8(expected[i].name));
            EXPECT_EQ(list[i].delay, expected[i].delay);
            ASSERT_EQ(list[i].notes.size(), 2);
            for (const sim::RecordedNote& n : list[i].notes)
                EXPECT_EQ(n.articulation, QString::fromLatin1(expected[i].articulation));
        }
        EXPECT_EQ(delais.message(), QStringLiteral("Take split into 3 parts, each with its delay and name."));
        EXPECT_FALSE(decoupage.enCours());
        EXPECT_FALSE(decoupage.enAttente());
    }
    // For a split during which another mixed take was put aside. enAttente must then hold a take,
    // the opposite of what the check above demands.
    void expectSplitIntoThreeButWaiting() {
        const QList<sim::Region> list = parts();
        ASSERT_EQ(list.size(), 3);
        EXPECT_EQ(list[2].name, QStringLiteral("Violons · Pizzicato"));
        EXPECT_FALSE(decoupage.enCours());
        EXPECT_TRUE(decoupage.enAttente()) << "the second take still waits";
    }
    QString trace() const {
        return QString::fromUtf8(
            readAll(env.folders().developer() + QStringLiteral("/diagnostic-delai.txt")));
    }

    ScopedWorkspace workspace;
    ScopedInput input;
    ScopedMidi midi;
    MemoryPasteboard pasteboard;
    ScopedPasteboard scopedPasteboard{pasteboard};
    std::unique_ptr<Articulations> articulations;
    Delais delais;
    ScopedDelais delaisScope{delais};
    // Built from delais, so it has to be declared after it.
    Decoupage decoupage{delais};
    // Both this and the keyboard are empty until start() makes them, and are replaced by each
    // further start().
    std::unique_ptr<sim::SimulatedLogic> logic;
    std::unique_ptr<sim::MidiController> keyboard;
};

// With "oui" stored the split begins without an alert, and the same take must give the same three
// parts in whatever language Logic runs.
TEST_F(Splitting, StoredChoiceSplitsATakeOfThreeArticulationsInEachLanguage) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
        ScopedAlerts alerts;
        start(language);
        recordMixedTake();
        EXPECT_EQ(listener().duringTake(), (QStringList{"Legato", "Staccato", "Pizzicato"}));
        // The reference point taken during the recording turns seconds into bars and beats.
        // Without it no cut has a position and there is no part list to work from.
        ASSERT_TRUE(decoupage.repere());
        endTake();
        // Still running at this point, because its steps wait for the clock that settle() runs.
        EXPECT_TRUE(decoupage.enCours());
        settle();
        expectSplitIntoThree();
        EXPECT_TRUE(alerts.shown().isEmpty());
        EXPECT_TRUE(trace().contains(QStringLiteral("découpage : coupe 2 à ")));
        logic->quit();
    }
}

// A busy main thread gets round to a switch or a note late: each still goes into the part of the
// articulation it was played under, cut from the time it was played.
TEST_F(Splitting, SwitchesAndNotesHandledLateAreCutAtTheTimeTheyWerePlayed) {
    struct Case {
        const char* name;
        // How long the main thread is busy after the Staccato switch, and after its first note.
        double afterSwitch, afterNote;
    };
    // In "both late" the switch played at 1.5 s is heard at 2.0, and the note played at 2.4 s is
    // heard at 3.3. A cut reckoned from the hearing would be at 3.26 and leave that note in the
    // Legato part; reckoned from the playing it is at 2.4 - 0.04 = 2.36.
    const Case cases[] = {{"the note late", 0, 0.9}, {"the switch late", 0.9, 0}, {"both late", 0.5, 0.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
        ScopedAlerts alerts;
        start(Language::fr);
        beginTake();
        env.clock().advance(0.1);
        play(0.9);
        play(0.5);
        // Each message waits for the main thread, which the clock's block holds, before it is heard.
        ASSERT_TRUE(keyboard->send({{0xB0, 32, 40}}));
        env.clock().block(c.afterSwitch);
        deliver();
        env.clock().advance(0.4);
        ASSERT_TRUE(keyboard->send({{0x90, 62, 90}, {0x80, 62, 0}}));
        env.clock().block(c.afterNote);
        deliver();
        env.clock().advance(0.6);
        play(1.0);
        stopTake();
        endTake();
        settle();

        expectLegatoThenStaccato();
        logic->quit();
    }
}

// The main thread busy over a beat change near the end of a take: the sample after it sees the new
// beat late, which must not move the reference point the cuts are counted from.
TEST_F(Splitting, ABeatChangeSeenAfterABusySpellKeepsTheCutsInPlace) {
    env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
    ScopedAlerts alerts;
    start(Language::es);
    beginTake();
    // From the start, at 120 bpm: Legato notes at 0.6 s and 1 s, Staccato from 1.2 s, its notes at
    // 1.3 s and at 2.96 s, after a busy spell from 2.05 s over the beat at 2.5 s.
    env.clock().advance(0.6);
    play(0.4);
    play(0.2);
    send({{0xB0, 32, 40}});
    env.clock().advance(0.1);
    play(0.75);
    // The beat due at 2.5 s is seen near 2.95, about 0.45 s late. Were that taken as the
    // reference, the cut due at 1.3 - 0.04 = 1.26 s would land near 0.81, and the Legato note
    // played at 1 s would fall into the Staccato part.
    env.clock().block(0.9);
    env.clock().advance(0.01);
    play(0.01);
    stopTake();
    endTake();
    settle();

    expectLegatoThenStaccato();
}

// Answers are button indexes, 0 Split, 1 Later and 2 No, with a flag added when the box is ticked.
// proposer returns true for Split and Later and false for No. The ticked box is stored for Split
// and No, but not for Later.
TEST_F(Splitting, TheAlertsAnswersAndTheirCheckBox) {
    struct Case {
        const char* name;
        int answer;
        bool proposed;
        const char* stored;
        int regions;
    };
    const Case cases[] = {
        {"Split, remembered", 0 | Alerts::suppressedFlag, true, "oui", 3},
        {"Split", 0, true, "", 3},
        {"No, remembered", 2 | Alerts::suppressedFlag, false, "non", 1},
        {"No", 2, false, "", 1},
        {"Later, box ticked but not stored", 1 | Alerts::suppressedFlag, true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A choice stored by the case before would answer in place of the alert.
        env.defaults().remove(QStringLiteral("decoupageMixte"));
        ScopedAlerts alerts([&](const Alert&) { return c.answer; });
        start(Language::en);
        recordMixedTake();
        delais.setRegionVisible(true);
        // Called directly, not through endTake(), to see its return value.
        EXPECT_EQ(decoupage.proposer(listener().duringTake(), kTrack), c.proposed);
        settle();
        ASSERT_EQ(alerts.shown().size(), 1);
        EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("Several articulations in this take"));
        EXPECT_EQ(alerts.shown()[0].buttons, (QStringList{"Split", "Later", "No"}));
        EXPECT_EQ(alerts.shown()[0].suppression, QStringLiteral("Remember this choice"));
        EXPECT_TRUE(
            alerts.shown()[0].informative.startsWith(QStringLiteral("Legato → Staccato → Pizzicato. Split")));
        // Escape, or no screen to show it on, answers Later.
        EXPECT_EQ(Alerts::unseenAnswer(alerts.shown()[0]), 1);
        EXPECT_EQ(env.defaults().stringValue(QStringLiteral("decoupageMixte")), QString::fromUtf8(c.stored));
        EXPECT_EQ(parts().size(), c.regions);
        // Only a split that started takes the waiting take away.
        EXPECT_EQ(decoupage.enAttente().has_value(), c.regions == 1);
        logic->quit();
    }
}

// One take meets three alerts: the offer after the recording, answered Later; the menu's own
// alert, cancelled; and the same alert again, accepted.
TEST_F(Splitting, LaterThenSplitTheLastTakeFromTheMenu) {
    // The lambda reads this variable at each alert, so setting it changes the answer to the next
    // one.
    int answer = 1;
    ScopedAlerts alerts([&](const Alert&) { return answer; });
    start(Language::fr);
    recordMixedTake();
    endTake();
    settle();
    EXPECT_EQ(delais.message(),
              QStringLiteral(
                  "Take with several articulations (Legato, Staccato, Pizzicato): choose “Split the last "
                  "take” in VelmorTarnly's menu when you're ready."));
    ASSERT_TRUE(decoupage.enAttente());
    EXPECT_EQ(decoupage.enAttente()->track, kTrack);
    // The submenu offers the waiting take; Cancel leaves it waiting, Split splits it.
    QMenu menu;
    MenuDecoupage controller(decoupage);
    controller.attacher(&menu);
    // The rows are made when the menu is about to show, so the signal has to go out before the
    // actions are looked at.
    emit menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 5);
    EXPECT_TRUE(menu.actions()[0]->isEnabled());
    EXPECT_TRUE(menu.actions()[2]->isChecked()) << "Ask each time";
    // The answer is still 1, which is Cancel in this alert, so the take goes on waiting.
    menu.actions()[0]->trigger();
    EXPECT_TRUE(decoupage.enAttente());
    answer = 0;
    menu.actions()[0]->trigger();
    ASSERT_EQ(alerts.shown().size(), 3);
    EXPECT_EQ(alerts.shown()[2].message, QStringLiteral("Split the last take"));
    EXPECT_EQ(
        alerts.shown()[2].informative,
        QStringLiteral("Legato → Staccato → Pizzicato on “Violons”. Select the region of this take in Logic "
                       "(and only it), then click Split."));
    settle();
    expectSplitIntoThree();
    // Rebuilt at each opening: nothing waits any more; a choice is stored and shown.
    emit menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 5);
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    // Stores the choice of row 3. The tick is seen to move there from row 2 after the next
    // aboutToShow, when the rows are made again.
    menu.actions()[3]->trigger();
    EXPECT_EQ(env.defaults().stringValue(QStringLiteral("decoupageMixte")), QStringLiteral("oui"));
    emit menu.aboutToShow();
    EXPECT_FALSE(menu.actions()[2]->isChecked());
    EXPECT_TRUE(menu.actions()[3]->isChecked());
}

// Each case spoils one thing the split needs up to its first cut: no other window in the way, the
// position command and its window, a playhead that moves, the split command and its dialog, the
// right track. Whatever fails, the region stays whole with its own name and no delay.
TEST_F(Splitting, StopsBeforeTheFirstCutApplyNothingAndLetTheTakeWait) {
    using Setup = std::function<void(sim::LogicModel&)>;
    // Makes a setup that puts a modal window with this subrole and title in front. The inner
    // lambda copies the two pointers, not the texts, which works because string literals are
    // passed.
    const auto dialog = [](const char* subrole, const char* title) {
        return [=](sim::LogicModel& model) {
            // Logic leaves the title of its "dialog:" windows empty.
            auto w = std::make_unique<sim::Window>(*title ? QStringLiteral("other")
                                                          : QStringLiteral("dialog:other"));
            w->subrole = QString::fromLatin1(subrole);
            w->ownTitle = QString::fromUtf8(title);
            w->modal = true;
            model.windowStack().push(std::move(w));
        };
    };
    struct Case {
        const char* name;
        Setup setup;
        // How the position window behaves, then how the split-point dialog does.
        EditingOptions editing;
        const char* reason;
    };
    // A stuck position window gets advice on how to close it, while other windows are named by
    // their title in the reason. In "2 1 1 77" the last number is a tick inside a division; it has
    // nothing to do with Staccato's delay of 77.
    const Case cases[] = {
        {"a stuck Go to Position window",
         dialog("AXDialog", "Go to Position"),
         {},
         "a Logic “Go to Position” window is still open, maybe on another desktop: close it (Cancel), then "
         "try again"},
        {"a system dialog", dialog("AXSystemDialog", "Alert"), {}, "fenêtre de Logic déjà ouverte (Alert)"},
        {"an untitled dialog", dialog("AXDialog", ""), {}, "fenêtre de Logic déjà ouverte ((sans titre))"},
        {"the project chooser",
         dialog("AXStandardWindow", "Choose a Project"),
         {},
         "fenêtre de Logic déjà ouverte (Choose a Project)"},
        {"no Go to Position command",
         [](sim::LogicModel& model) { model.setHidden(QStringLiteral("navigate.goTo"), true); },
         {},
         "menu « Aller à › Position… » indisponible"},
        {"no window opens",
         {},
         {EditingOptions::PositionWindow::none, {}},
         "la fenêtre « Aller à la position » ne s'est pas ouverte devant vous"},
        {"the window opens elsewhere",
         {},
         {EditingOptions::PositionWindow::unfocused, {}},
         "Logic didn't move the playhead to 2 1 1 77 (its window may have opened on another desktop)"},
        {"the split is greyed out",
         [](sim::LogicModel& model) { model.setEnabled(QStringLiteral("edit.split.playhead"), false); },
         {},
         "menu « Scinder › à la tête de lecture » indisponible"},
        {"the split-point dialog stays",
         {},
         {{}, EditingOptions::SplitDialog::staysOpen},
         "fenêtre « Notes au niveau du point de scission » restée ouverte"},
        {"another track selected",
         [](sim::LogicModel& model) { model.tracks().select(2); },
         {},
         "Logic no longer shows the take's track “Violons” selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
        start(Language::en, c.editing);
        recordMixedTake();
        // Comes between the recording and endTake(), so the take itself is recorded normally and
        // the split alone meets the obstacle.
        if (c.setup) c.setup(logic->model());
        // Cleared so that the message compared below belongs to this case.
        delais.setMessage({});
        endTake();
        settle();
        const QList<sim::Region> list = parts();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].name, kTrack) << "nothing applied to the mixed region";
        EXPECT_EQ(list[0].delay, 0);
        EXPECT_EQ(delais.message(), QStringLiteral("Split stopped: ") + QString::fromUtf8(c.reason));
        ASSERT_TRUE(decoupage.enAttente()) << "the take can be split again from the menu";
        // The waiting take keeps its full list of parts, so splitting it from the menu starts
        // again from the beginning.
        EXPECT_EQ(decoupage.enAttente()->parties.size(), 3u);
        EXPECT_TRUE(trace().contains(QStringLiteral("découpage arrêté : ") + QString::fromUtf8(c.reason)));
        logic->quit();
    }
}

// This window can be closed, unlike the stuck one in the test above: the split closes it, writes
// that in the trace and carries on to three parts.
TEST_F(Splitting, ALeftoverGoToPositionWindowIsClosedAndTheSplitGoesOn) {
    env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
    start(Language::es, {{}, EditingOptions::SplitDialog::closesOnReturn});
    recordMixedTake();
    // Opened before the split begins, so the split finds it already there.
    regions().openGoToPosition();
    endTake();
    settle();
    expectSplitIntoThree();
    EXPECT_TRUE(
        trace().contains(QStringLiteral("fenêtre « Aller à la position » restée ouverte — fermeture")));
}

// After one cut the first region holds Legato alone and the second holds the rest. Both are still
// named, each after its first articulation, and the message counts them as 2 of 3 parts.
TEST_F(Splitting, AStopAfterACutAppliesThePartsMadeAndCountsThem) {
    env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
    start(Language::en);
    recordMixedTake();
    endTake();
    // After the first cut, Go to Position no longer opens its window.
    ASSERT_TRUE(env.clock().runUntil([&] { return parts().size() == 2; }));
    // Changed while the split is under way: the cut already made stands, and the next attempt to
    // move the playhead finds no window.
    regions().setEditingOptions({EditingOptions::PositionWindow::none, {}});
    settle();
    const QList<sim::Region> list = parts();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, QStringLiteral("Violons · Legato"));
    EXPECT_EQ(list[1].name, QStringLiteral("Violons · Staccato")) << "the last region still mixes two";
    EXPECT_EQ(delais.message(),
              QStringLiteral("Split stopped after 2 of 3 parts: la fenêtre « Aller à la position » "
                             "ne s'est pas ouverte devant vous"));
}

// The composer selects another track after the cuts: no part is named or delayed for it.
TEST_F(Splitting, AnotherTrackSelectedAfterTheCutsAppliesNoPart) {
    env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
    start(Language::en);
    recordMixedTake();
    endTake();
    // Stops the clock as soon as the third part exists, after the last cut and before any part is
    // named. From here on, naming would act on whatever is selected in Logic.
    ASSERT_TRUE(env.clock().runUntil([&] { return parts().size() == 3; }));
    {
        // The model's mutex is held while the selection changes, because the simulation is in the
        // middle of a split.
        std::lock_guard guard(logic->model().mutex());
        logic->model().tracks().select(2);
    }
    settle();
    // Goes through the regions of every track, not just those of parts(), so that a name or delay
    // written to another track would show as well.
    for (const sim::Region& r : regions().regions()) {
        EXPECT_EQ(r.delay, 0) << r.name.toStdString();
        EXPECT_FALSE(r.name.contains(u'·')) << r.name.toStdString();
    }
    EXPECT_EQ(delais.message(),
              QStringLiteral("Split stopped: Logic no longer shows the take's track “Violons” selected"));
}

// Naming begins at the last region and goes back one region at a time. Without the Previous Region
// command the last part is named and the other two keep the track's name, though all the cuts were
// made.
TEST_F(Splitting, NoPreviousRegionCommandStopsAfterTheLastPart) {
    env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
    start(Language::en);
    // Cutting does not use this command, so hiding it from the start still lets the split reach
    // three parts.
    logic->model().setHidden(QStringLiteral("edit.select.previous"), true);
    recordMixedTake();
    endTake();
    settle();
    const QList<sim::Region> list = parts();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].name, kTrack);
    EXPECT_EQ(list[1].name, kTrack);
    EXPECT_EQ(list[2].name, QStringLiteral("Violons · Pizzicato"));
    EXPECT_EQ(delais.message(), QStringLiteral("Split stopped: menu « Région précédente » indisponible"));
    EXPECT_TRUE(
        trace().contains(QStringLiteral("découpage : menu Édition › Sélectionner › Région précédente — "
                                        "introuvable après 8 essais")));
}

// A second mixed take while a split runs only waits for the menu; a split stops when Logic starts
// recording again.
TEST_F(Splitting, OneSplitAtATimeAndNoneWhileRecording) {
    env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
    start(Language::en);
    recordMixedTake();
    endTake();
    ASSERT_TRUE(decoupage.enCours());
    // Asked in the middle of a split, proposer returns true and puts the take aside; the running
    // split goes on undisturbed.
    EXPECT_TRUE(decoupage.proposer(listener().duringTake(), kTrack));
    EXPECT_TRUE(decoupage.enAttente());
    settle();
    expectSplitIntoThreeButWaiting();

    // A new Logic for the second half, so that the three parts just made are not counted by
    // parts().
    logic->quit();
    start(Language::en);
    recordMixedTake();
    endTake();
    ASSERT_TRUE(env.clock().runUntil([&] { return parts().size() == 2; }));
    // Recording starts after one cut. A missing window at this stage still let the finished parts
    // be named, but recording stops everything: both regions keep the track's name.
    RecordState::current().set(true);
    settle();
    const QList<sim::Region> list = parts();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, kTrack);
    EXPECT_EQ(list[1].name, kTrack);
    EXPECT_EQ(delais.message(), QStringLiteral("Split stopped: Logic started recording"));
}

// Quitting after the first cut must end the split and not leave it marked as running, which would
// make later takes wait.
TEST_F(Splitting, LogicQuittingMidSplitStopsWithAMessage) {
    env.defaults().setValue(QStringLiteral("decoupageMixte"), QStringLiteral("oui"));
    start(Language::en);
    recordMixedTake();
    endTake();
    ASSERT_TRUE(env.clock().runUntil([&] { return parts().size() == 2; }));
    // The simulation object stays after quit(), so its regions can still be read below.
    logic->quit();
    settle();
    EXPECT_FALSE(decoupage.enCours());
    // Either message will do, as which one appears depends on the step that first meets the closed
    // Logic.
    EXPECT_TRUE(delais.message().startsWith(QStringLiteral("Split stopped")) ||
                delais.message() == QStringLiteral("Logic is not open."))
        << delais.message().toStdString();
    const QList<sim::Region> list = parts();
    ASSERT_EQ(list.size(), 2) << "nothing more is cut";
    EXPECT_EQ(list[0].name, kTrack);
    EXPECT_EQ(list[1].name, kTrack);
}

} // namespace
} // namespace vl::test
