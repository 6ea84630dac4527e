/*
 * Wraps one owned audio unit for an engine: it answers questions about the unit's type and format,
 * and turns note and controller calls into three-byte MIDI messages. Those pass through one sender
 * to the unit's own scheduling block.
 */
#include "AudioUnitNode.h"

namespace vl {

AudioUnitNode::AudioUnitNode(std::unique_ptr<AudioUnit> unit) : m_unit(std::move(unit)) {}

bool AudioUnitNode::isMidiInstrument() const {
    return m_unit->componentDescription().componentType == AudioUnitType::MusicDevice;
}

std::optional<AudioTime> AudioUnitNode::lastRenderTime() const {
    return m_lastRenderTime;
}

AudioFormat AudioUnitNode::outputFormat(int bus) const {
    if (m_format && bus == 0) return *m_format;
    // The unit's rate counts only once it holds render resources; before that 44100 is given.
    const double rate = m_unit->renderResourcesAllocated() ? m_unit->sampleRate() : 44100.0;
    return AudioFormat{rate, m_unit->outputChannelCount(bus), SampleFormat::Float32, false};
}

void AudioUnitNode::sendImmediate(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, int length) {
    auto block = m_unit->scheduleMidiEventBlock();
    if (!block) return;
    // Data bytes keep seven bits, so that a value of 200 goes out as 72 and cannot read as a
    // status byte.
    const std::uint8_t bytes[3] = {status, static_cast<std::uint8_t>(data1 & 0x7F),
                                   static_cast<std::uint8_t>(data2 & 0x7F)};
    block(AudioUnit::eventSampleTimeImmediate, 0, std::span<const std::uint8_t>(bytes, length));
}

void AudioUnitNode::startNote(std::uint8_t note, std::uint8_t velocity, std::uint8_t channel) {
    sendImmediate(0x90 | (channel & 0x0F), note, velocity, 3);
}

void AudioUnitNode::stopNote(std::uint8_t note, std::uint8_t channel) {
    sendImmediate(0x80 | (channel & 0x0F), note, 0, 3);
}

void AudioUnitNode::sendController(std::uint8_t controller, std::uint8_t value, std::uint8_t channel) {
    sendImmediate(0xB0 | (channel & 0x0F), controller, value, 3);
}

} // namespace vl
