#pragma once

#include "AudioUnit.h"
#include "ComponentDescription.h"

#include <vector>

namespace vl {

struct AudioComponentInfo;

// The platform's small General MIDI-style synth: one decaying sine voice per note, on every
// channel. It is what a self-test of the audio path plays.
class BuiltinSynth final : public AudioUnit {
public:
    static constexpr ComponentDescription description{fourCharCode("aumu"), fourCharCode("Vsyn"),
                                                      fourCharCode("Vlmr"), 0, 0};
    static AudioComponentInfo componentInfo();

    BuiltinSynth();
    QString audioUnitName() const override;
    QString manufacturerName() const override;
    // The voices sounding and the channels it listens on.
    std::optional<AudioUnitView> view() const override;

protected:
    bool acceptsMidi() const override { return true; }
    void prepare(double sampleRate, int maximumFrames) override;
    void handleMidi(std::int64_t sampleTime, std::span<const std::uint8_t> bytes) override;
    void process(std::int64_t sampleTime, int frames, float* const* channels, int channelCount) override;

private:
    struct Voice {
        int channel = 0;
        int key = 60;
        double amplitude = 0;
        double phase = 0;
        double step = 0;
        double level = 0; // envelope
        bool released = false;
    };
    double m_rate = 48000;
    std::vector<Voice> m_voices;
};

} // namespace vl
