/*
 * Sends MIDI messages from virtual controllers to the simulated Logic and checks which track hears
 * them and what they change. A message leaves through a MidiController and arrives when the MIDI
 * system is drained; the port then records it and, if it is a key switch of the track being
 * played, changes that track's articulation. Draining is therefore part of every test: once after
 * a new source appears, so that Logic connects to it, and again after a send, before anything is
 * checked.
 */
#include "TestEnv.h"
#include "midi/InProcessMidi.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

namespace vl::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

class MidiPortTest : public test::EnvTest {
protected:
    KeySwitchSet set() {
        // The number after the kind is the first data byte to match, and the next two bound the
        // second one: Staccato is controller 32 with a value from 0 to 63, Pizzicato is pressure
        // on note 25 from 10 to 20.
        return {QStringLiteral("Strings"),
                {{QStringLiteral("Legato"), KeySwitch::Kind::noteOn, 24},
                 {QStringLiteral("Staccato"), KeySwitch::Kind::controller, 32, 0, 63},
                 {QStringLiteral("Pizzicato"), KeySwitch::Kind::polyPressure, 25, 10, 20}}};
    }
    ScopedWorkspace workspace;
    ScopedMidi midi;
};

TEST_F(MidiPortTest, AKeySwitchOfTheSelectedTracksSetSelectsItsArticulation) {
    struct Case {
        const char* name;
        Bytes message;
        QString articulation;
    };
    // Both tracks start at "Tremolo", which is not in the set, so finding it afterwards means that
    // no switch matched. 0x93 is a note on of another channel than 0x90 and still selects Legato:
    // the channel plays no part. A note on with velocity 0 is a note off in MIDI, hence no switch.
    // Controller value 63 is the last in range, 64 the first outside.
    const Case cases[] = {
        {"note on", {0x93, 24, 1}, "Legato"},
        {"note on at velocity 0", {0x90, 24, 0}, "Tremolo"},
        {"note off", {0x80, 24, 64}, "Tremolo"},
        {"controller in range", {0xB0, 32, 63}, "Staccato"},
        {"controller out of range", {0xB0, 32, 64}, "Tremolo"},
        {"poly pressure", {0xA0, 25, 15}, "Pizzicato"},
        {"another controller", {0xB0, 33, 0}, "Tremolo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto logic = LogicBuilder()
                         .track(QStringLiteral("Violins"))
                         .track(QStringLiteral("Cellos"))
                         .selected({1})
                         .keySwitches(QStringLiteral("Violins"), set(), QStringLiteral("Tremolo"))
                         .keySwitches(QStringLiteral("Cellos"), set(), QStringLiteral("Tremolo"))
                         .build();
        MidiController keyboard(QStringLiteral("Keyboard"), midi.midi());
        midi.midi().drain(); // Logic connects to the new source
        ASSERT_TRUE(keyboard.send({c.message}));
        midi.midi().drain();
        // Both tracks have the same key switches, so the selection is all that can tell them
        // apart.
        EXPECT_EQ(logic->midi().articulation(QStringLiteral("Violins")), c.articulation);
        EXPECT_EQ(logic->midi().articulation(QStringLiteral("Cellos")), QStringLiteral("Tremolo"))
            << "only the selected track";
        // The port records messages that switch nothing too. This shows that an unchanged
        // "Tremolo" comes from a message that was heard and not from one that got lost.
        EXPECT_EQ(logic->midi().received(),
                  (std::vector<MidiPort::Message>{{QStringLiteral("Keyboard"), c.message}}));
    }
}

TEST_F(MidiPortTest, LogicHearsSourcesThatCameBeforeItAndAfter) {
    MidiController before(QStringLiteral("Before"), midi.midi());
    auto logic = LogicBuilder().build();
    // The result is not used. The port is asked for here, before the second source exists, so that
    // one source is older than it and the other younger.
    logic->midi();
    MidiController after(QStringLiteral("After"), midi.midi());
    before.send({{0xB0, 1, 1}});
    after.send({{0xB0, 1, 2}}); // sent before Logic heard of the source: lost
    // Delivers the first message and lets Logic connect to the second source. Without this drain
    // the third message would be lost like the one above.
    midi.midi().drain();
    after.send({{0xB0, 1, 3}});
    midi.midi().drain();
    EXPECT_EQ(logic->midi().received(),
              (std::vector<MidiPort::Message>{{QStringLiteral("Before"), {0xB0, 1, 1}},
                                              {QStringLiteral("After"), {0xB0, 1, 3}}}));
    EXPECT_EQ(logic->midi().articulation(logic->midi().selectedTrack()), QString())
        << "no set, no articulation";
}

TEST_F(MidiPortTest, ATakeStaysOnItsTrackAndATrackKeepsWhatItHasAcrossARename) {
    auto logic = LogicBuilder()
                     .track(QStringLiteral("Violins"))
                     .track(QStringLiteral("Cellos"))
                     .selected({1})
                     .inspectorScene(InspectorScene{})
                     .keySwitches(QStringLiteral("Violins"), set(), QStringLiteral("Staccato"))
                     .keySwitches(QStringLiteral("Cellos"), set(), QStringLiteral("Staccato"))
                     .trackSet(QStringLiteral("Violins"), QStringLiteral("Strings"))
                     .build();
    MidiController keyboard(QStringLiteral("Keyboard"), midi.midi());
    midi.midi().drain();
    Regions& regions = logic->model().regions();
    TracksArea& tracks = logic->model().tracks();
    // Recording starts on Violins; another track selected meanwhile changes neither the take's
    // track nor where the input plays.
    regions.setRecording(true);
    tracks.select(2);
    // Note 24 is the Legato switch and note 60 is music. The switch must act first, so that the
    // note is stamped with it, and must not itself end up in the take: two messages, one note.
    ASSERT_TRUE(keyboard.send({{0x90, 24, 100}, {0x90, 60, 90}}));
    midi.midi().drain();
    regions.setRecording(false);
    // A copy, so the rename further down leaves it as it was recorded.
    const Region take = regions.regions().last();
    EXPECT_EQ(take.track, QStringLiteral("Violins"));
    EXPECT_EQ(take.notes.size(), 1);
    // value(0) gives a default note if the list is empty, so a failed count above is reported
    // without a crash here.
    EXPECT_EQ(take.notes.value(0).articulation, QStringLiteral("Legato"));
    EXPECT_EQ(logic->midi().articulation(QStringLiteral("Cellos")), QStringLiteral("Staccato"));
    // A renamed track keeps its regions, its set, its key switches and its articulation.
    tracks.rename(1, QStringLiteral("Velmor mesure 1"));
    EXPECT_EQ(regions.regions().last().track, QStringLiteral("Velmor mesure 1"));
    EXPECT_EQ(regions.trackSet(QStringLiteral("Velmor mesure 1")), QStringLiteral("Strings"));
    // Sets and key switches are found by track name, so the rename has to move them: the old name
    // must find nothing.
    EXPECT_EQ(regions.trackSet(QStringLiteral("Violins")), QString());
    EXPECT_EQ(logic->midi().keySwitches(QStringLiteral("Velmor mesure 1")).name, QStringLiteral("Strings"));
    EXPECT_TRUE(logic->midi().keySwitches(QStringLiteral("Violins")).switches.isEmpty());
    EXPECT_EQ(logic->midi().articulation(QStringLiteral("Velmor mesure 1")), QStringLiteral("Legato"));
    // Track 2 is still selected from the recording, and with no take running the input plays the
    // selected track. Pressure 15 on note 25 lies within 10 to 20, hence Pizzicato.
    tracks.select(1);
    ASSERT_TRUE(keyboard.send({{0xA0, 25, 15}}));
    midi.midi().drain();
    EXPECT_EQ(logic->midi().articulation(QStringLiteral("Velmor mesure 1")), QStringLiteral("Pizzicato"));
}

} // namespace
} // namespace vl::sim
