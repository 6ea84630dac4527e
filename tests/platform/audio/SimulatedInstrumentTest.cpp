/*
 * Checks the simulated instrument by the sound it renders and by the state it gives back. A Player
 * loads a state, queues MIDI events at sample times and renders into one growing buffer, in which
 * the tests then look for the first sound, the level or the energy at a pitch. Events have to be
 * sent before the stretch that contains them is rendered. Delays are given in milliseconds, so at
 * 48 kHz one millisecond is 48 samples.
 */
#include "audio/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace vl {
namespace {

constexpr double rate = 48000;

PlistValue::Dictionary articulation(std::initializer_list<std::pair<const char*, PlistValue>> entries) {
    PlistValue::Dictionary d;
    for (const auto& [key, value] : entries)
        d[QString::fromLatin1(key)] = value;
    return d;
}

// Drives the instrument directly and keeps what it played (channel 0), from sample 0.
class Player {
public:
    // The state is loaded before render resources are allocated, and the scheduling block is taken
    // last, from the unit that is ready to render.
    explicit Player(const PlistValue::Dictionary& state) {
        unit.setFullState(state);
        unit.allocateRenderResources(rate, 512);
        schedule = unit.scheduleMidiEventBlock();
    }
    void send(std::int64_t when, std::uint8_t status, std::uint8_t d1, std::uint8_t d2 = 0) {
        const std::uint8_t bytes[3] = {status, d1, d2};
        // A program change carries one data byte, so it is sent as two bytes. The mask removes the
        // channel from the status.
        schedule(when, 0, std::span<const std::uint8_t>(bytes, (status & 0xF0) == 0xC0 ? 2 : 3));
    }
    // Renders whole blocks, so it can go past the time asked for: 0.5 s is 24000 samples, but 47
    // blocks give 24064. The length of out is the next sample time, so a second call carries on
    // where the first ended.
    void play(double seconds) {
        std::vector<float> left(512), right(512);
        float* channels[2] = {left.data(), right.data()};
        const auto end = std::int64_t(out.size()) + std::int64_t(seconds * rate);
        while (std::int64_t(out.size()) < end) {
            unit.render(std::int64_t(out.size()), 512, channels, 2);
            out.insert(out.end(), left.begin(), left.end());
            // The instrument is expected to play the same signal on both sides, which is why
            // keeping the left one is enough.
            EXPECT_EQ(left, right);
        }
    }
    std::int64_t firstSound() const {
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i] != 0) return std::int64_t(i);
        return -1;
    }
    // The stretch excludes its end, must not be empty and must lie inside what has been played.
    double rms(std::int64_t from, std::int64_t to) const {
        double sum = 0;
        for (auto i = from; i < to; ++i)
            sum += double(out[std::size_t(i)]) * out[std::size_t(i)];
        return std::sqrt(sum / double(to - from));
    }
    // Energy of the stretch at the pitch of `key`.
    double energyAt(int key, std::int64_t from, std::int64_t to) const {
        // Equal temperament from key 69 at 440 Hz; key 60 gives about 261.6 Hz.
        const double f = 440.0 * std::pow(2.0, (key - 69) / 12.0);
        std::complex<double> sum;
        for (auto i = from; i < to; ++i)
            sum += double(out[std::size_t(i)]) * std::polar(1.0, -2 * std::numbers::pi * f * i / rate);
        // This is the squared size of a sum that is not divided by the length, so for a steady
        // tone a stretch twice as long gives four times the value. Use it for ratios, not as an
        // absolute level.
        return std::norm(sum);
    }

    SimulatedInstrument unit;
    AudioUnit::ScheduleMidiEventBlock schedule;
    std::vector<float> out;
};

// Three articulations, one of each way of selecting them, played between keys 36 and 96.
PlistValue::Dictionary threeWays(int defaultIndex = 0) {
    PlistValue::Array arts{
        articulation({{"keyswitch", 40}, {"delay", 100.0}}),
        articulation({{"controller", 32}, {"controllerValue", 5}, {"delay", 40.0}, {"delay110", 20.0}}),
        articulation({{"program", 3}, {"delay", 70.0}, {"attack", 10.0}}),
    };
    return PlistValue::Dictionary{{QStringLiteral("name"), QStringLiteral("Trois")},
                                  {QStringLiteral("articulations"), arts},
                                  {QStringLiteral("default"), defaultIndex},
                                  {QStringLiteral("range"), PlistValue::Array{36, 96}}};
}

struct OnsetCase {
    const char* name;
    int defaultIndex;
    std::vector<std::array<int, 4>> before; // sample time at 500, status, data 1, data 2
    int key;
    std::int64_t expected; // first sample of sound, -1 for silence
};

// The note starts at sample 1000, so the expected onset is 1000 plus 48 samples for each
// millisecond of delay. With CC1 at 87, halfway between 64 and 110, the delay is halfway between
// 40 and 20 ms: 30 ms, or 1440 samples. In the keyswitch case the default is entry 1, so the 4800
// shows that key 40 changed the selection; had that key sounded, the onset would have come
// earlier.
TEST(SimulatedInstrument, EachArticulationStartsAfterItsDelay) {
    const OnsetCase cases[] = {
        {"default articulation", 0, {}, 60, 1000 + 4800},
        {"another default", 2, {}, 60, 1000 + 3360},
        {"keyswitch selects and is silent", 1, {{500, 0x90, 40, 100}, {700, 0x80, 40, 0}}, 60, 1000 + 4800},
        {"controller selects", 0, {{500, 0xB0, 32, 5}}, 60, 1000 + 1920},
        {"controller with CC1 110", 0, {{500, 0xB0, 32, 5}, {500, 0xB0, 1, 110}}, 60, 1000 + 960},
        {"CC1 between the two values", 0, {{500, 0xB0, 32, 5}, {500, 0xB0, 1, 87}}, 60, 1000 + 1440},
        {"controller of another value", 0, {{500, 0xB0, 32, 6}}, 60, 1000 + 4800},
        {"program selects", 0, {{500, 0xC0, 3, 0}}, 60, 1000 + 3360},
        {"lowest key sounds", 0, {}, 36, 1000 + 4800},
        {"below the range", 0, {}, 35, -1},
        {"above the range", 0, {}, 97, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each case, so no selection or controller value carries over from the
        // one before.
        Player player(threeWays(c.defaultIndex));
        for (const auto& e : c.before)
            player.send(e[0], std::uint8_t(e[1]), std::uint8_t(e[2]), std::uint8_t(e[3]));
        player.send(1000, 0x90, std::uint8_t(c.key), 100);
        player.play(0.5);
        EXPECT_EQ(player.firstSound(), c.expected);
    }
}

TEST(SimulatedInstrument, LevelFollowsVelocityAndModulation) {
    auto level = [](int velocity, int cc1) {
        Player player(threeWays());
        player.send(0, 0xB0, 1, std::uint8_t(cc1));
        player.send(0, 0x90, 60, std::uint8_t(velocity));
        player.play(0.5);
        // Measures from 10 ms after the onset, to leave out the start of the note. The default
        // articulation has a fixed delay, so the stretch fits both CC1 values.
        return player.rms(4800 + 480, 4800 + 9600);
    };
    // Level is proportional to velocity: 64 against 127 should give about 0.504.
    EXPECT_NEAR(level(64, 64) / level(127, 64), 64.0 / 127.0, 0.03);
    EXPECT_GT(level(100, 110), level(100, 64) * 1.3);
}

TEST(SimulatedInstrument, ANoteEndsAfterTheSameDelayAsItStarts) {
    Player player(threeWays());
    player.send(0, 0x90, 60, 100);
    // Released at 200 ms; the 100 ms delay applies to the release too, so the sound holds until
    // sample 14400.
    player.send(9600, 0x80, 60);
    player.play(0.5);
    // Sound from 100 ms, release from 300 ms, silence once the 30 ms fade is over.
    EXPECT_GT(player.rms(9600 + 4800 - 480, 9600 + 4800), 0.05);
    // The 30 ms fade lasts 1440 samples, so from 1500 on the output must be exactly zero.
    EXPECT_EQ(player.rms(9600 + 4800 + 1500, 9600 + 4800 + 4800), 0.0);
}

TEST(SimulatedInstrument, ALegatoNoteMovesThePitchAfterTheTransitionWithoutAGap) {
    PlistValue::Dictionary state{
        {QStringLiteral("articulations"),
         PlistValue::Array{
             articulation({{"keyswitch", 24}, {"delay", 20.0}, {"legato", true}, {"transition", 50.0}}),
             articulation({{"keyswitch", 25}, {"delay", 20.0}})}}};
    const std::int64_t second = 24000;
    // The transition of 50 ms is 2400 samples, and it replaces the 20 ms delay for a note played
    // legato.
    const std::int64_t move = second + 2400;
    {
        Player player(state);
        player.send(0, 0x90, 60, 100);
        player.send(second, 0x90, 64, 100);
        // The first key is let go 20 ms after the second is struck; this overlap is what makes the
        // pair legato.
        player.send(second + 960, 0x80, 60);
        player.play(1.0);
        EXPECT_GT(player.energyAt(60, second - 4800, second),
                  100 * player.energyAt(64, second - 4800, second));
        // Between the second note and the transition the first pitch still sounds.
        EXPECT_GT(player.energyAt(60, second + 960, move - 100),
                  100 * player.energyAt(64, second + 960, move - 100));
        EXPECT_GT(player.energyAt(64, move, move + 4800), 100 * player.energyAt(60, move, move + 4800));
        // Goes through 10 ms windows from the first onset (20 ms, 960 samples) to 100 ms past the
        // pitch change, so a gap at the transition would show as a window that is too quiet.
        for (std::int64_t t = 960; t < move + 4800; t += 480)
            EXPECT_GT(player.rms(t, t + 480), 0.05) << t;
    }
    {
        // Not legato: the second note is a voice of its own after its delay, the first one fades.
        Player player(state);
        // Key 25 selects the second articulation. It shares sample 0 with the note, so it has to
        // be sent first.
        player.send(0, 0x90, 25, 100);
        player.send(0, 0x90, 60, 100);
        player.send(second, 0x90, 64, 100);
        player.send(second + 960, 0x80, 60);
        player.play(1.0);
        // The first note is released at second + 960, its release takes effect 960 later and the
        // fade lasts 1440, so it is gone by second + 3360. The new voice has been sounding since
        // second + 960.
        EXPECT_GT(player.energyAt(64, second + 960, second + 5760),
                  100 * player.energyAt(60, second + 3360, second + 5760));
        // Ends 60 samples before the second voice is due, so the first pitch must still dominate.
        EXPECT_LT(20 * player.energyAt(64, second - 3840, second + 900),
                  player.energyAt(60, second - 3840, second + 900));
    }
}

TEST(SimulatedInstrument, GivesItsStateBackWithItsIdentity) {
    SimulatedInstrument unit;
    const auto state = threeWays(2);
    unit.setFullState(state);
    const auto back = unit.fullState();
    // The loaded state held no type, subtype or manufacturer; the unit adds them from its own
    // description.
    EXPECT_EQ(back.at(QStringLiteral("type")).toInt64(), 1635085685);
    EXPECT_EQ(back.at(QStringLiteral("subtype")).toInt64(), 1399418229);
    EXPECT_EQ(back.at(QStringLiteral("manufacturer")).toInt64(), fourCharCode("Vlmr"));
    EXPECT_EQ(back.at(QStringLiteral("name")).toString(), QStringLiteral("Trois"));
    EXPECT_EQ(back.at(QStringLiteral("articulations")), state.at(QStringLiteral("articulations")));
    // The "default" entry of the state becomes the active articulation at once, before any event
    // is rendered.
    EXPECT_EQ(unit.activeArticulation(), 2);
    EXPECT_EQ(unit.lowestKey(), 36);
    EXPECT_EQ(unit.highestKey(), 96);
    ASSERT_EQ(unit.articulations().size(), 3u);
    EXPECT_EQ(unit.articulations()[0].delay110, 100.0); // "delay110" defaults to "delay"
    EXPECT_EQ(unit.articulations()[1].kind, SimulatedInstrument::Articulation::Switch::Controller);
}

TEST(SimulatedInstrument, AStateWithoutArticulationsPlaysItsTopLevelSound) {
    SimulatedInstrument unit;
    unit.setFullState(
        PlistValue::Dictionary{{QStringLiteral("delay"), 10.0}, {QStringLiteral("delay110"), 2.0}});
    ASSERT_EQ(unit.articulations().size(), 1u);
    const auto& only = unit.articulations()[0];
    EXPECT_DOUBLE_EQ(SimulatedInstrument::delayAt(only, 64), 10.0);
    EXPECT_DOUBLE_EQ(SimulatedInstrument::delayAt(only, 110), 2.0);
    // 87 is 23 steps into the 46 between 64 and 110, so the delay is 10 - 8 / 2 = 6 ms.
    EXPECT_DOUBLE_EQ(SimulatedInstrument::delayAt(only, 87), 6.0);
    // Beyond the two values the line would go below zero.
    EXPECT_DOUBLE_EQ(SimulatedInstrument::delayAt(only, 127), 0.0);
}

} // namespace
} // namespace vl
