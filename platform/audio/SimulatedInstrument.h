#pragma once

#include "AudioUnit.h"
#include "ComponentDescription.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace vl {

struct AudioComponentInfo;

// The simulated instrument: an instrument whose articulations start their sound after a delay set in
// its state, so that a measurement has a known answer. Its state (besides "type", "subtype" and
// "manufacturer"):
//   "name"           text, its display name
//   "articulations"  array of dictionaries, one per articulation, each selected by
//                      "keyswitch" (a Note On of that key), or
//                      "controller" and "controllerValue" (that control change), or
//                      "program" (that program change);
//                    and each with its sound: "delay" (ms from note on to the first sample at CC1 64),
//                    "delay110" (the same at CC1 110; default "delay"), "attack" (ms of a linear rise,
//                    default 2), "legato" (Boolean) and "transition" (ms after a second overlapping
//                    note's note on at which the pitch moves to it)
//   "default"        index of the articulation active before any switch (default 0)
//   "range"          lowest and highest key that sound (default 21 and 108)
// A sound key missing from an articulation takes the top-level value of the same key; a state
// without articulations plays as one articulation made of the top-level keys.
// The sound: a tone at the key's pitch with a little noise, its level following the velocity, CC1
// and CC11; silent outside the range; a keyswitch makes no sound. The delay at other CC1 values lies
// on the line through the two given ones, never below 0. Every message applies at its own sample;
// a note's release comes after the same delay as its start. Listens on all channels.
class SimulatedInstrument final : public AudioUnit {
public:
    static constexpr ComponentDescription description{fourCharCode("aumu"), fourCharCode("Simu"),
                                                      fourCharCode("Vlmr"), 0, 0};
    static AudioComponentInfo componentInfo();

    struct Articulation {
        enum class Switch { None, Key, Controller, Program };
        Switch kind = Switch::None;
        int key = -1;
        int controller = -1;
        int controllerValue = -1;
        int program = -1;
        double delay = 0;    // ms at CC1 64
        double delay110 = 0; // ms at CC1 110
        double attack = 2;   // ms
        bool legato = false;
        double transition = 0; // ms
    };

    SimulatedInstrument();

    QString audioUnitName() const override;
    QString manufacturerName() const override;
    void setFullState(const PlistValue::Dictionary& state) override;
    // The sound's name, the articulations and the active one, the range, CC1, CC11 and the voices.
    std::optional<AudioUnitView> view() const override;

    const std::vector<Articulation>& articulations() const { return m_articulations; }
    int activeArticulation() const { return m_active; }
    int lowestKey() const { return m_lowest; }
    int highestKey() const { return m_highest; }

    // The delay of `articulation` in milliseconds at the CC1 value `cc1`.
    static double delayAt(const Articulation& articulation, int cc1);

protected:
    bool acceptsMidi() const override { return true; }
    void prepare(double sampleRate, int maximumFrames) override;
    void handleMidi(std::int64_t sampleTime, std::span<const std::uint8_t> bytes) override;
    void process(std::int64_t sampleTime, int frames, float* const* channels, int channelCount) override;

private:
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    struct Voice {
        int key = 60;     // sounding pitch
        int heldKey = 60; // the key whose note off releases the voice
        bool legato = false;
        double amplitude = 0;
        double phase = 0;
        double step = 0; // phase increment per sample
        std::int64_t start = 0;
        std::int64_t delaySamples = 0;
        double attackSamples = 1;
        std::int64_t releaseAt = never;
        std::int64_t pitchChangeAt = never;
        int nextKey = 60;
        std::uint32_t noise = 1;
    };

    void noteOn(std::int64_t when, int key, int velocity);
    void noteOff(std::int64_t when, int key);
    void select(int index);
    double frequency(int key) const;

    std::vector<Articulation> m_articulations;
    int m_default = 0;
    int m_active = 0;
    int m_lowest = 21;
    int m_highest = 108;
    int m_cc1 = 64;
    int m_cc11 = 127;
    double m_rate = 48000;
    std::vector<Voice> m_voices;
    std::uint32_t m_seed = 0x9E3779B9u;
};

} // namespace vl
