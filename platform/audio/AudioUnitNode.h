#pragma once

#include "AudioBuffer.h"
#include "AudioUnit.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vl {

class AudioEngine;

// An audio unit placed in an engine: the node that the engine renders, taps and times.
class AudioUnitNode final {
public:
    explicit AudioUnitNode(std::unique_ptr<AudioUnit> unit);

    AudioUnit& auAudioUnit() { return *m_unit; }
    const AudioUnit& auAudioUnit() const { return *m_unit; }
    QString name() const { return m_unit->audioUnitName(); }
    // Whether the unit is an instrument that takes MIDI (component type "aumu").
    bool isMidiInstrument() const;

    // The start of the last block the engine rendered; none before the first.
    std::optional<AudioTime> lastRenderTime() const;

    int numberOfOutputs() const { return m_unit->outputBusCount(); }
    // The format of an output bus: the connection's format once connected, else the unit's channel
    // count at the engine's rate.
    AudioFormat outputFormat(int bus) const;

    // Immediate MIDI of an instrument node: delivered at the start of the next render. `channel`
    // counts from 0. Ignored by a unit that takes no MIDI.
    void startNote(std::uint8_t note, std::uint8_t velocity, std::uint8_t channel);
    void stopNote(std::uint8_t note, std::uint8_t channel);
    void sendController(std::uint8_t controller, std::uint8_t value, std::uint8_t channel);

private:
    friend class AudioEngine;
    void sendImmediate(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, int length);

    std::unique_ptr<AudioUnit> m_unit;
    AudioEngine* m_engine = nullptr;
    std::optional<AudioFormat> m_format;
    std::optional<AudioTime> m_lastRenderTime;
};

} // namespace vl
