/*
 * Runs the articulation listener against a simulated Logic, with in-process MIDI, a simulated
 * workspace and a manual clock. A test selects an articulation or sends from a simulated
 * controller, calls deliver() to move the messages along, and then compares what Logic heard with
 * what the listener holds. The later tests step the clock to check take statistics, warm-up timing
 * and the activations that follow a set change. Nothing arrives until it is delivered, so checks
 * come after deliver().
 */
#include "ArtSetFixture.h"
#include "LogicTest.h"
#include "articulations/Articulations.h"
#include "midi/InProcessMidi.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>

namespace vl {
namespace {

using Bytes = std::vector<std::uint8_t>;
using sim::KeySwitch;

// The strings set as Logic applies it (the same switches as the set file).
sim::KeySwitchSet logicStrings() {
    // The ranges must agree with those parsed from the file. The file gives Pizzicato a low bound
    // of 10 alone, which means exactly 10, hence 10 to 10 here. Controller 32 with value 40 fits
    // both Staccato and Legato; Staccato comes first and wins.
    return {QStringLiteral("Strings"),
            {{QStringLiteral("Legato"), KeySwitch::Kind::noteOn, 24},
             {QStringLiteral("Staccato"), KeySwitch::Kind::controller, 32, 0, 63},
             {QStringLiteral("Legato"), KeySwitch::Kind::controller, 32, 0, 127},
             {QStringLiteral("Pizzicato"), KeySwitch::Kind::polyPressure, 25, 10, 10}}};
}

// The listener against the simulated Logic on the manual clock, with MIDI delivered when the test
// says so and the listener's hand-over to the main thread run at once.
class ListenerSimTest : public test::LogicTest {
protected:
    ListenerSimTest() {
        test::writeSet(QStringLiteral("Strings.plist"), test::stringsSet());
        logic = sim::LogicBuilder()
                    .track(QStringLiteral("Violons"))
                    .track(QStringLiteral("Altos"))
                    .selected({1})
                    .keySwitches(QStringLiteral("Violons"), logicStrings())
                    .build();
        // Launched under this process's own ID, so that the wake-up test can see the program being
        // activated.
        program = InProcessWorkspace::current().launch(QStringLiteral("com.dorlinquest.velmortarnly"),
                                                       QStringLiteral("VelmorTarnly"),
                                                       std::int32_t(QCoreApplication::applicationPid()));
        logic->activate();
    }
    // The listener goes before the simulated Logic and the MIDI system it works with.
    ~ListenerSimTest() override { input.reset(); }

    // Created on first use, so a test can set up controllers beforehand, or assign its own `input`
    // when the listener needs another order of calls. After input.reset() the next call builds a
    // fresh one, and references from before are no longer valid.
    ArtListener& listener() {
        if (!input) {
            input = std::make_unique<Articulations>(midi.midi());
            input->listener().start();
            input->listener().changerPiste(QStringLiteral("Violons"));
            input->listener().setArticulationSet(QStringLiteral("Strings"));
            deliver();
        }
        return input->listener();
    }
    // Delivers what the MIDI system holds, and the listener's hand-over, until nothing is left.
    void deliver() {
        // The body runs at least once, because a hand-over may be waiting when no MIDI is queued.
        // Handling it can send new messages, hence the repeat.
        do {
            midi.midi().drain();
            QCoreApplication::sendPostedEvents();
        } while (midi.midi().queued() > 0);
    }
    QString logicArticulation() { return logic->midi().articulation(QStringLiteral("Violons")); }
    // The bytes Logic received from `source`, in order.
    std::vector<Bytes> heardFrom(const QString& source) {
        std::vector<Bytes> out;
        for (const auto& m : logic->midi().received())
            if (m.source == source) out.push_back(m.bytes);
        return out;
    }

    ScopedWorkspace workspace;
    ScopedMidi midi;
    std::unique_ptr<sim::SimulatedLogic> logic;
    RunningApplication program;
    std::unique_ptr<Articulations> input;
};

TEST_F(ListenerSimTest, ASelectionReachesLogicAndItsEchoIsTheProgramsOwn) {
    listener();
    // The first key switch of a run makes the source; who connects on its announcement hears the next.
    listener().select(listener().articulations()[1]);
    deliver();
    ASSERT_EQ(midi.midi().numberOfSources(), 1);
    EXPECT_EQ(midi.midi().displayName(midi.midi().source(0)), QStringLiteral("VelmorShortCuts"));

    logic->midi().clearReceived();
    // Noted before the selection: if the program's own message were taken for an outside one, this
    // time would change.
    const double hit = listener().lastRemoteHit();
    listener().select(listener().articulations()[2]); // Pizzicato
    deliver();
    // Pizzicato is poly pressure on key 25 at the low bound 10, sent as a single message with
    // nothing to release it.
    EXPECT_EQ(heardFrom(QStringLiteral("VelmorShortCuts")), (std::vector<Bytes>{{0xA0, 25, 10}}));
    EXPECT_EQ(logicArticulation(), QStringLiteral("Pizzicato"));
    EXPECT_EQ(listener().current(), QStringLiteral("Pizzicato"));
    EXPECT_EQ(listener().origine(), QStringLiteral("mac"));
    EXPECT_EQ(listener().lastRemoteHit(), hit) << "the echo is not taken for an outside switch";
    EXPECT_FALSE(listener().remoteDetected());
}

TEST_F(ListenerSimTest, ARemoteKeySwitchChangesTheCurrentArticulationUnlessTheSourceIsMac) {
    struct Case {
        const char* name;
        ArtListener::Source source;
        QString current;
        QString origine;
    };
    const Case cases[] = {
        {"auto", ArtListener::Source::auto_, QStringLiteral("Staccato"), QStringLiteral("ipad")},
        {"ipad", ArtListener::Source::ipad, QStringLiteral("Staccato"), QStringLiteral("ipad")},
        {"mac", ArtListener::Source::mac, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new listener, since detection by an earlier case would otherwise still
        // hold.
        input.reset();
        sim::MidiController remote(QStringLiteral("MetaGrid"), midi.midi());
        listener().setSource(c.source);
        EXPECT_EQ(listener().remoteSource(), QStringLiteral("MetaGrid"));
        listener().setCurrent(QString());
        // Value 40 lies in 0 to 63, so it is Staccato.
        ASSERT_TRUE(remote.send({{0xB0, 32, 40}}));
        deliver();
        EXPECT_EQ(listener().current(), c.current);
        EXPECT_EQ(listener().origine(), c.origine);
        EXPECT_EQ(logicArticulation(), QStringLiteral("Staccato")) << "Logic hears the remote itself";
        // Choosing mac stops the switch from changing the articulation, but the remote is still
        // noted as present.
        EXPECT_TRUE(listener().remoteDetected());
    }
}

TEST_F(ListenerSimTest, RemoteDetectionEndsSixHundredSecondsAfterTheLastOutsideSwitch) {
    sim::MidiController keyboard(QStringLiteral("Keystation 49"), midi.midi());
    listener();
    EXPECT_FALSE(listener().remoteDetected()) << "a keyboard is no remote";
    // Note 24 is Legato's key switch; what counts is the switch arriving from outside, whatever
    // the device is called.
    keyboard.send({{0x90, 24, 90}, {0x80, 24, 0}});
    deliver();
    EXPECT_TRUE(listener().remoteDetected());
    env.clock().advance(599.5);
    EXPECT_TRUE(listener().remoteDetected());
    // The limit itself is outside the window: at 599.5 seconds the remote still counts, at exactly
    // 600 it no longer does.
    env.clock().advance(0.5);
    EXPECT_FALSE(listener().remoteDetected());
}

TEST_F(ListenerSimTest, ATakesStatisticsComeFromEveryOutsideSource) {
    sim::MidiController keyboard(QStringLiteral("Keystation 49"), midi.midi());
    sim::MidiController remote(QStringLiteral("MetaGrid"), midi.midi());
    struct Notes final : PlayingWatch {
        void activiteMIDI() override { ++count; }
        int count = 0;
    } notes;
    int& activity = notes.count;
    // Follows the steps of listener() by hand, so that the watch is in place before start().
    input = std::make_unique<Articulations>(midi.midi());
    input->listener().setPlayingWatch(&notes);
    input->listener().start();
    input->listener().changerPiste(QStringLiteral("Violons"));
    input->listener().setArticulationSet(QStringLiteral("Strings"));
    listener().select(listener().articulations()[0]); // Legato; makes the source
    deliver();
    // Sent before the take on purpose: the last modulation value known becomes the take's first
    // one, giving 64 and then 100.
    keyboard.send({{0xB0, 1, 64}});
    deliver();

    const double start = env.clock().now();
    listener().recordingChanged(true);
    deliver();
    // Starting the take sends Legato's key switch again; its note-off is the last message heard.
    EXPECT_EQ(heardFrom(QStringLiteral("VelmorShortCuts")).back(), (Bytes{0x80, 24, 0}))
        << "the take starts on the articulation shown";
    keyboard.send({{0x90, 60, 80}, {0xB0, 1, 100}});
    deliver();
    env.clock().advance(2);
    // Value 10 on controller 32 selects Staccato, two seconds into the take.
    remote.send({{0xB0, 32, 10}});
    keyboard.send({{0x90, 62, 91}, {0x80, 60, 0}});
    deliver();
    listener().recordingChanged(false);

    EXPECT_EQ(listener().duringTake(), (QStringList{"Legato", "Staccato"}));
    EXPECT_EQ(listener().changementsPrise(),
              (std::vector<ArtListener::Changement>{{"Legato", start}, {"Staccato", start + 2}}));
    // The note-off for key 60 adds neither a velocity nor a date.
    EXPECT_EQ(listener().velPrise(), (std::vector<int>{80, 91}));
    EXPECT_EQ(listener().notesPrise(), (std::vector<double>{start, start + 2}));
    EXPECT_EQ(listener().cc1Prise(), (std::vector<int>{64, 100}));
    // Halfway between 80 and 91 is 85.5, given as the whole number 85; for the modulation, 64 and
    // 100 give 82.
    EXPECT_EQ(listener().velociteReference(), 85);
    EXPECT_EQ(listener().cc1Reference(), 82);
    EXPECT_EQ(activity, 2) << "the played notes, not the program's own key switch";
    EXPECT_EQ(logicArticulation(), QStringLiteral("Staccato"));
}

// A busy main thread hands the messages over late: the take dates them when they were played.
TEST_F(ListenerSimTest, ATakeDatesEachMessageWhenItWasPlayedNotWhenItWasHandled) {
    sim::MidiController keyboard(QStringLiteral("Keystation 49"), midi.midi());
    listener();
    listener().setCurrent(QStringLiteral("Legato"));
    listener().recordingChanged(true);
    const double start = env.clock().now();
    env.clock().advance(1);
    keyboard.send({{0x90, 60, 80}});
    // Time passes here without anything being handed over. The messages are played 1, 1.9 and 2.2
    // seconds into the take, and all of them are handled at 3.1.
    env.clock().block(0.9);
    keyboard.send({{0xB0, 32, 10}}); // Staccato
    env.clock().block(0.3);
    keyboard.send({{0x90, 62, 80}});
    env.clock().block(0.9);
    deliver();
    listener().recordingChanged(false);
    const std::vector<ArtListener::Changement>& changes = listener().changementsPrise();
    // The first change is Legato, current when the take began; the second is the switch that was
    // played.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].nom, QStringLiteral("Staccato"));
    EXPECT_NEAR(changes[1].date, start + 1.9, 1e-9);
    ASSERT_EQ(listener().notesPrise().size(), 2u);
    EXPECT_NEAR(listener().notesPrise()[0], start + 1, 1e-9);
    EXPECT_NEAR(listener().notesPrise()[1], start + 2.2, 1e-9);
}

TEST_F(ListenerSimTest, WarmingUpPlaysEveryArticulationOnTheClock) {
    listener().select(listener().articulations()[0]); // makes the source
    deliver();
    logic->midi().clearReceived();
    // What Logic hears from the program, with the clock time it arrived.
    std::vector<std::pair<double, Bytes>> heard;
    // Must run after every clock step, because messages are stamped with the time of collection.
    // Clearing what was received keeps a message from being counted again in the next round.
    auto collect = [&] {
        deliver();
        for (const Bytes& b : heardFrom(QStringLiteral("VelmorShortCuts")))
            heard.emplace_back(env.clock().now(), b);
        logic->midi().clearReceived();
    };
    const double t = env.clock().now();
    TaskScope scope;
    auto pending = scope.spawn(listener().prechauffer(62));
    // The first key switch goes out as soon as the task starts, before the clock has moved, so it
    // is collected at t.
    collect();
    // Ends as well when the clock has nothing left to step to, so a stuck task fails the check
    // below instead of looping for ever.
    while (!pending->done && env.clock().step())
        collect();
    ASSERT_TRUE(pending->done);
    // Three articulations at 0.75 seconds each, then two seconds more: 4.25 in all.
    EXPECT_DOUBLE_EQ(env.clock().now(), t + 3 * 0.75 + 2);
    // Within each 0.75 second slot the key switch comes at 0, the test note 62 at 0.15 and its
    // release at 0.6. Staccato is sent as the low bound of its range, 0. "Unswitched" has no
    // switch and takes no slot.
    const std::vector<std::pair<double, Bytes>> expected{
        {t, {0x90, 24, 100}},      {t, {0x80, 24, 0}},        {t + 0.15, {0x90, 62, 40}},
        {t + 0.6, {0x80, 62, 0}},  {t + 0.75, {0xB0, 32, 0}}, {t + 0.9, {0x90, 62, 40}},
        {t + 1.35, {0x80, 62, 0}}, {t + 1.5, {0xA0, 25, 10}}, {t + 1.65, {0x90, 62, 40}},
        {t + 2.1, {0x80, 62, 0}},
    };
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(heard[i].first, expected[i].first, 1e-9);
        EXPECT_EQ(heard[i].second, expected[i].second);
    }
}

TEST_F(ListenerSimTest, WarmingUpASetWithoutArticulationsReturnsAtOnce) {
    // No set file has this name, so the articulations of the strings set give way to an empty
    // list.
    listener().setArticulationSet(QStringLiteral("Unknown"));
    const double t = env.clock().now();
    test::run(env.clock(), listener().prechauffer());
    EXPECT_EQ(env.clock().now(), t);
    // With nothing to play, not even the MIDI source is created.
    EXPECT_EQ(midi.midi().numberOfSources(), 0);
}

TEST_F(ListenerSimTest, ANewSetWakesTheRemoteByActivatingThisProgramThenLogic) {
    struct Case {
        const char* name;
        std::optional<bool> reveil;
        bool recording;
        std::vector<std::pair<double, QString>> activations; // seconds after the set change
    };
    const Case cases[] = {
        {"woken", std::nullopt, false, {{0.6, "VelmorTarnly"}, {0.75, "Logic Pro"}}},
        {"switched on", true, false, {{0.6, "VelmorTarnly"}, {0.75, "Logic Pro"}}},
        {"switched off", false, false, {}},
        {"while Logic records", std::nullopt, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.reset();
        // Removing the value tests the default, which is to wake the remote; the first and second
        // cases therefore expect the same activations.
        if (c.reveil)
            env.defaults().setValue(QStringLiteral("reveilIPad"), *c.reveil);
        else
            env.defaults().remove(QStringLiteral("reveilIPad"));
        std::vector<std::pair<double, QString>> activations;
        const double t = env.clock().now();
        // Lives for one round, so the connection ends with it and does not record into a vector
        // that is gone.
        QObject context;
        QObject::connect(&Workspace::current(), &Workspace::applicationActivated, &context,
                         [&](const RunningApplication& app) {
                             activations.emplace_back(env.clock().now() - t, app.localizedName());
                         });
        // Not built through listener(), which would already change the set before the recording
        // state is known.
        input = std::make_unique<Articulations>(midi.midi());
        input->listener().recordingChanged(c.recording);
        input->listener().setArticulationSet(QStringLiteral("Strings"));
        input->listener().setArticulationSet(QStringLiteral("Brass")); // within 2 s: once
        // Well past the last expected activation at 0.75 seconds, so a second wake-up for "Brass"
        // would be caught too.
        env.clock().advance(5);
        ASSERT_EQ(activations.size(), c.activations.size());
        for (std::size_t i = 0; i < activations.size(); ++i) {
            EXPECT_NEAR(activations[i].first, c.activations[i].first, 1e-9);
            EXPECT_EQ(activations[i].second, c.activations[i].second);
        }
    }
}

TEST_F(ListenerSimTest, NoWakeUpWithoutLogic) {
    // Logic quits before the connection is made, so only activations caused by the set changes are
    // recorded. listener() itself makes the first change, to "Strings".
    logic->quit();
    std::vector<QString> activated;
    QObject context;
    QObject::connect(&Workspace::current(), &Workspace::applicationActivated, &context,
                     [&](const RunningApplication& app) { activated.push_back(app.localizedName()); });
    listener().setArticulationSet(QStringLiteral("Brass"));
    env.clock().advance(5);
    EXPECT_TRUE(activated.empty());
}

} // namespace
} // namespace vl
