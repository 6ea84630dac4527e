/*
 * Checks how the rack reads a channel strip from a simulated Logic, through the inspector or the
 * Mixer. A refresh turns the strip of the selected track, or of the output given to setTarget,
 * into a name, numbered slots, an instrument, output tabs and a message, and signals only a
 * difference. Full searches are spaced in time, so the tests move the clock or force a read. The
 * list of outputs is kept in the shared defaults and carries over from one rack to the next.
 */
#include "RackSimFixture.h"
#include "core/Defaults.h"
#include "logic/RecordState.h"

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::OutputStrip;
using sim::Plugin;

// Compared as a whole, so a new wording in the rack has to be copied here.
const QString kInspectorMessage = QStringLiteral(
    "Show the inspector in Logic (View menu › Show Inspector): the rack reads the track's plugins from it.");

class RackReadingTest : public test::RackSimTest {};

TEST_F(RackReadingTest, ReadsTheSelectedTrackAndPublishesNothingWhenUnchanged) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        // The outputs saved by the previous language would otherwise show up as tabs in this one.
        Defaults::current().remove(QStringLiteral("rackOutputs"));
        sim::Track bass = track("Bass", {"Pedalboard"});
        // An audio track has no instrument, which the last checks need: the Alchemy of Piano must
        // be gone after the switch.
        bass.kind = sim::TrackKind::audio;
        auto logic = LogicBuilder()
                         .language(language)
                         .track(track("Piano", {"Channel EQ", "Compressor", "Channel EQ"}, "Alchemy"))
                         .track(bass)
                         .selected({1})
                         .on(QStringLiteral("inspector"))
                         .build();
        Rack rack;
        rack.refresh();
        EXPECT_EQ(rack.trackName(), QStringLiteral("Piano"));
        // Each name has its own count, so the two Channel EQs become #1 and #2 and can be told
        // apart, while Compressor starts again at #1.
        EXPECT_EQ(ids(rack), (QStringList{"Channel EQ#1", "Compressor#1", "Channel EQ#2"}));
        ASSERT_TRUE(rack.instrument());
        EXPECT_EQ(rack.instrument()->id, QStringLiteral("instrument#Alchemy"));
        EXPECT_EQ(rack.outputs(), QStringList{"Stereo Out"});
        EXPECT_TRUE(rack.message().isEmpty());

        // The counter belongs to the fixture and the loop shares it, so it goes back to 0 before
        // the second read, which must signal nothing.
        changes = 0;
        watch(rack);
        rack.refresh();
        EXPECT_EQ(changes, 0);

        // The open slot belongs to Piano. Once Bass is read it has to be dropped, or it would name
        // a slot the rack no longer shows.
        rack.setOpenID(QStringLiteral("Channel EQ#1"));
        logic->model().tracks().select(2);
        rack.refresh();
        EXPECT_EQ(rack.trackName(), QStringLiteral("Bass"));
        EXPECT_EQ(ids(rack), QStringList{"Pedalboard#1"});
        EXPECT_FALSE(rack.instrument());
        EXPECT_FALSE(rack.openID());
    }
}

TEST_F(RackReadingTest, BypassChangesOnlyTheActiveFlag) {
    auto logic = LogicBuilder().track(track("Gtr", {"Amp", "Delay"})).on(QStringLiteral("inspector")).build();
    Rack rack;
    rack.refresh();
    // Tracks count from 1 and slots from 0, so this is Gtr's second plug-in, Delay.
    logic->model().tracks().setBypassed(1, 1, true);
    logic->model().strips().refresh();
    // Watched only from here, so the first read is not counted and the 1 below comes from the
    // bypass alone.
    watch(rack);
    rack.refresh();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ids(rack), (QStringList{"Amp#1", "Delay#1"}));
    EXPECT_FALSE(rack.rackSlots().at(1).active);
}

TEST_F(RackReadingTest, InspectorClosedKeepsTheStripAndSearchesAgainOnlyAfterFourSeconds) {
    auto logic = LogicBuilder().track(track("Piano", {"EQ"})).on(QStringLiteral("inspector")).build();
    Rack rack;
    rack.refresh();
    logic->model().setOn(QStringLiteral("inspector"), false);
    // The search fails here and the four-second pause starts. The last strip stays on show and
    // only the message changes.
    rack.refresh();
    EXPECT_EQ(rack.message(), kInspectorMessage);
    EXPECT_EQ(rack.trackName(), QStringLiteral("Piano"));
    EXPECT_EQ(ids(rack), QStringList{"EQ#1"});

    // Within 4 s of the last full search none runs, even once the inspector is back.
    logic->model().setOn(QStringLiteral("inspector"), true);
    env.clock().advance(2);
    rack.refresh();
    EXPECT_EQ(rack.message(), kInspectorMessage);
    // 2 + 2.5 = 4.5 s since the failed search, so a new one may run and the message goes.
    env.clock().advance(2.5);
    rack.refresh();
    EXPECT_TRUE(rack.message().isEmpty());
    EXPECT_EQ(rack.trackName(), QStringLiteral("Piano"));
    // A forced read searches at once.
    logic->model().setOn(QStringLiteral("inspector"), false);
    logic->model().setOn(QStringLiteral("inspector"), true);
    rack.forceRefresh();
    EXPECT_EQ(rack.trackName(), QStringLiteral("Piano"));
}

TEST_F(RackReadingTest, InspectorVariants) {
    struct Row {
        const char* why;
        sim::InspectorOptions options;
        // Empty means that no track was read, since a new rack starts without a name.
        const char* track;
    } rows[] = {
        {"an unnamed inspector falls back on the leftmost narrow area", {true, false}, "Piano"},
        {"an inspector without strips", {false, true}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        test::FreshLogicSession session;
        auto logic = LogicBuilder()
                         .track(track("Piano", {"EQ"}))
                         .inspector(r.options)
                         .on(QStringLiteral("inspector"))
                         .build();
        Rack rack;
        rack.refresh();
        EXPECT_EQ(rack.trackName(), QString::fromUtf8(r.track));
    }
}

// The three targets take three ways: Master is found through the inspector's output, Output 1-2
// only in the Mixer, and the last one nowhere. Bus 1 and Aux 2 are there to show that strips other
// than outputs do not become tabs.
TEST_F(RackReadingTest, OutputsFromTheInspectorTheMixerAndNowhere) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        Defaults::current().remove(QStringLiteral("rackOutputs"));
        auto logic = LogicBuilder()
                         .language(language)
                         .track(track("Audio 1", {"EQ"}))
                         .outputs({OutputStrip{"Stereo Out", {Plugin{"Limiter", false}}},
                                   OutputStrip{"Output 1-2", {Plugin{"Meter", false}, Plugin{"Tape", true}}},
                                   OutputStrip{"Surround", {}}},
                                  QStringLiteral("Stereo Out"))
                         .otherStrips({"Bus 1", "Aux 2"})
                         .on(QStringLiteral("inspector"))
                         .window(QStringLiteral("mixer"))
                         .build();
        Rack rack;
        rack.refresh();
        // The first read finds the Mixer, so every output becomes a tab; Stereo Out stays as seen.
        EXPECT_EQ(rack.outputs(), (QStringList{"Stereo Out", "Output 1-2", "Surround"}));

        // No strip is called Master here, so Stereo Out answers for it, and trackName gives the
        // name of the strip that was read, not the one asked for.
        rack.setTarget(QStringLiteral("Master"));
        rack.forceRefresh();
        EXPECT_EQ(rack.trackName(), QStringLiteral("Stereo Out"));
        EXPECT_EQ(ids(rack), QStringList{"Limiter#1"});

        rack.setTarget(QStringLiteral("Output 1-2"));
        rack.forceRefresh();
        EXPECT_EQ(rack.trackName(), QStringLiteral("Output 1-2"));
        EXPECT_EQ(ids(rack), (QStringList{"Meter#1", "Tape#1"}));

        // With no such strip, the name stays as it was given and the slots of the previous target
        // must go, or Meter and Tape would seem to belong to this output.
        rack.setTarget(QStringLiteral("SORTIE 9-10"));
        rack.forceRefresh();
        EXPECT_EQ(rack.trackName(), QStringLiteral("SORTIE 9-10"));
        EXPECT_TRUE(rack.rackSlots().isEmpty());
        EXPECT_TRUE(rack.message().contains(QStringLiteral("Sortie 9-10")));
    }
}

TEST_F(RackReadingTest, MasterWinsOverStereoOut) {
    // Saved before the rack exists, so the list begins with it and the outputs seen later come
    // after it.
    Defaults::current().setValue(QStringLiteral("rackOutputs"), QStringList{"Output 1-2"});
    auto logic = LogicBuilder()
                     .track(track("Audio 1", {}))
                     .outputs({OutputStrip{"Stereo Out", {}}})
                     .on(QStringLiteral("inspector"))
                     .build();
    Rack rack;
    rack.refresh();
    EXPECT_EQ(rack.outputs(), (QStringList{"Output 1-2", "Stereo Out"}));
    // Master takes the place of Stereo Out instead of adding a third tab.
    logic->model().strips().setOutputs({OutputStrip{"Master", {}}});
    rack.refresh();
    EXPECT_EQ(rack.outputs(), (QStringList{"Output 1-2", "Master"}));
    // The exchange goes one way only: seeing Stereo Out again does not bring its tab back.
    logic->model().strips().setOutputs({OutputStrip{"Stereo Out", {}}});
    rack.refresh();
    EXPECT_EQ(rack.outputs(), (QStringList{"Output 1-2", "Master"}));
    // The saved list follows the exchange too, so a later rack starts with Master.
    EXPECT_EQ(Defaults::current().stringList(QStringLiteral("rackOutputs")),
              (QStringList{"Output 1-2", "Master"}));
}

TEST_F(RackReadingTest, NothingIsReadWhileRecordingOrWithoutLogic) {
    auto logic = LogicBuilder().track(track("Piano", {"EQ"})).on(QStringLiteral("inspector")).build();
    Rack rack;
    // Set before the first read, so the empty name shows that nothing was read at all, not that an
    // old strip was kept.
    RecordState::current().set(true);
    rack.refresh();
    EXPECT_TRUE(rack.trackName().isEmpty());
    RecordState::current().set(false);
    rack.refresh();
    EXPECT_EQ(rack.trackName(), QStringLiteral("Piano"));
    // Once Logic is gone a refresh keeps the last strip, while the direct look-ups below have no
    // stored value to fall back on.
    logic->quit();
    rack.refresh();
    EXPECT_EQ(rack.trackName(), QStringLiteral("Piano"));
    EXPECT_FALSE(rack.selectedTrackName());
    EXPECT_EQ(rack.diagnosticTranche(), QStringLiteral("Logic introuvable"));
}

TEST_F(RackReadingTest, BusyOrSlowLogicLooksLikeMissingElements) {
    auto logic = LogicBuilder().track(track("Piano", {"EQ"})).on(QStringLiteral("inspector")).build();
    Rack rack;
    // A single call that fails is enough to lose the whole read: the rack takes it for a missing
    // element and does not try again within the same refresh.
    logic->faults().cannotComplete(1);
    rack.refresh();
    EXPECT_TRUE(rack.trackName().isEmpty());
    // Child lists that take 0.6 s come too late for the rack, with the same result as if the strip
    // were not there.
    logic->faults().setLatency(0.6, QStringLiteral("AXChildren"));
    // 5 s is past the four-second pause, so the empty name comes from the slow answers and not
    // from a search that was put off.
    env.clock().advance(5);
    rack.forceRefresh();
    EXPECT_TRUE(rack.trackName().isEmpty());
    logic->faults().clear();
    env.clock().advance(5);
    rack.forceRefresh();
    EXPECT_EQ(rack.trackName(), QStringLiteral("Piano"));
}

TEST_F(RackReadingTest, DirectLookUpsAndTheDiagnostics) {
    auto logic = LogicBuilder()
                     .track(track("Piano", {"EQ"}))
                     .otherStrips({"Bus 1"})
                     .on(QStringLiteral("inspector"))
                     .window(QStringLiteral("mixer"))
                     .build();
    Rack rack;
    // Asked before any refresh, so the name comes straight from Logic and not from what the rack
    // has stored.
    EXPECT_EQ(rack.selectedTrackName(), QStringLiteral("Piano"));
    // The target must not matter here: selectedTrackName keeps giving the track, not the output.
    rack.setTarget(QStringLiteral("Master"));
    EXPECT_EQ(rack.selectedTrackName(), QStringLiteral("Piano"));
    const QString tranche = rack.diagnosticTranche();
    EXPECT_TRUE(tranche.contains(QStringLiteral("AXLayoutArea"))) << tranche.toStdString();
    // diagnostic-mixer.txt is expected once a refresh has run with the Mixer open, so this comes
    // before the file is read.
    rack.refresh();
    QFile mixer(QDir(env.folders().developer()).filePath(QStringLiteral("diagnostic-mixer.txt")));
    ASSERT_TRUE(mixer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(mixer.readAll()).contains(QStringLiteral("Tranche « Stereo Out »")));
}

TEST_F(RackReadingTest, MixerSearchWaitsSixSecondsAfterFindingNothing) {
    auto logic = LogicBuilder()
                     .track(track("Piano", {}))
                     .otherStrips({"Bus 1"})
                     .on(QStringLiteral("inspector"))
                     .build();
    Rack rack;
    const auto app = ax::Element::application(logic->pid());
    // This miss starts the six-second pause. The next call still finds nothing although the Mixer
    // is open by then, because no search runs.
    EXPECT_FALSE(rack.findMixer(app, {}));
    logic->model().openWindow(QStringLiteral("mixer"));
    EXPECT_FALSE(rack.findMixer(app, {}));
    // 6.5 s is just past the pause, so the search runs again and finds the window opened above.
    env.clock().advance(6.5);
    EXPECT_TRUE(rack.findMixer(app, {}));
}

} // namespace
} // namespace vl
