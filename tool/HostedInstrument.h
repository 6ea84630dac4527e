#pragma once

#include "PatchReader.h"
#include "Recorder.h"
#include "audio/AudioUnit.h"
#include "audio/AudioUnitNode.h"

#include <cstdint>
#include <memory>

namespace vl {

// The instrument a measurement plays and listens to: its node, its MIDI schedule, the recorder fed
// by its tap, and the timing found for it. MIDI goes on channel 1, cable 0, at absolute sample times.
struct HostedInstrument {
    std::shared_ptr<AudioUnitNode> node;
    AudioUnit::ScheduleMidiEventBlock schedule;
    Recorder* recorder = nullptr;
    double sampleRate = 48000;
    std::int64_t blockSize = 0;
    std::int64_t origin = 0;
    int testNote = 67;

    // Which outputs sendOutputs sends.
    enum class Kinds { All, NotesAndControllers };

    // The sample time of the node's last render, 0 while there is none.
    std::int64_t renderTime() const;
    // Seconds as samples, truncated toward zero.
    std::int64_t samples(double seconds) const;

    void noteOn(std::int64_t when, int key, int velocity) const;
    void noteOff(std::int64_t when, int key) const;
    void controller(std::int64_t when, int number, int value) const;
    void programChange(std::int64_t when, int program) const;
    // The messages that select `articulation`, at `when` (a keyswitch is released 50 ms later).
    void sendOutputs(const Articulation& articulation, std::int64_t when, Kinds kinds = Kinds::All) const;

private:
    void send(std::int64_t when, std::uint8_t status, int data1, int data2, int length) const;
};

} // namespace vl
