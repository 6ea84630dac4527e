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
        EXPECT_EQ(logic->midi().articulation(QStringLiteral("Violins")), c.articulation);
        EXPECT_EQ(logic->midi().articulation(QStringLiteral("Cellos")), QStringLiteral("Tremolo"))
            << "only the selected track";
        EXPECT_EQ(logic->midi().received(),
                  (std::vector<MidiPort::Message>{{QStringLiteral("Keyboard"), c.message}}));
    }
}

TEST_F(MidiPortTest, LogicHearsSourcesThatCameBeforeItAndAfter) {
    MidiController before(QStringLiteral("Before"), midi.midi());
    auto logic = LogicBuilder().build();
    logic->midi();
    MidiController after(QStringLiteral("After"), midi.midi());
    before.send({{0xB0, 1, 1}});
    after.send({{0xB0, 1, 2}}); // sent before Logic heard of the source: lost
    midi.midi().drain();
    after.send({{0xB0, 1, 3}});
    midi.midi().drain();
    EXPECT_EQ(logic->midi().received(),
              (std::vector<MidiPort::Message>{{QStringLiteral("Before"), {0xB0, 1, 1}},
                                              {QStringLiteral("After"), {0xB0, 1, 3}}}));
    EXPECT_EQ(logic->midi().articulation(logic->midi().selectedTrack()), QString())
        << "no set, no articulation";
}

} // namespace
} // namespace vl::sim
