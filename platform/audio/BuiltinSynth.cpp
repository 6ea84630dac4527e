/*
 * Plays MIDI notes as sine voices. Note messages add voices to a list or mark them released; each
 * render block then advances the envelope and phase of every voice, sums the voices into the first
 * channel and copies that to the others. The rate has to be set by prepare() before notes arrive,
 * since a voice's pitch step is worked out once, at note-on.
 */
#include "BuiltinSynth.h"

#include "ComponentRegistry.h"

#include <cmath>
#include <numbers>

namespace vl {

AudioComponentInfo BuiltinSynth::componentInfo() {
    AudioComponentInfo info;
    info.description = description;
    info.name = QStringLiteral("Synthé intégré");
    info.manufacturerName = QStringLiteral("Velmor");
    info.factory = AudioComponentInfo::immediate(
        [](const ComponentDescription&) { return std::make_unique<BuiltinSynth>(); });
    return info;
}

BuiltinSynth::BuiltinSynth() : AudioUnit(description) {}

QString BuiltinSynth::audioUnitName() const {
    return QStringLiteral("Synthé intégré");
}

QString BuiltinSynth::manufacturerName() const {
    return QStringLiteral("Velmor");
}

std::optional<AudioUnitView> BuiltinSynth::view() const {
    return AudioUnitView{audioUnitName(),
                         manufacturerName(),
                         {{QStringLiteral("Voix"), QString::number(m_voices.size())},
                          {QStringLiteral("Canaux"), QStringLiteral("1 à 16")}}};
}

void BuiltinSynth::prepare(double sampleRate, int) {
    m_rate = sampleRate;
    // Voices left from an earlier rate carry phase steps that would sound at the wrong pitch.
    m_voices.clear();
}

void BuiltinSynth::handleMidi(std::int64_t, std::span<const std::uint8_t> bytes) {
    const int status = bytes[0] & 0xF0;
    const int channel = bytes[0] & 0x0F;
    const int key = bytes.size() > 1 ? bytes[1] & 0x7F : 0;
    const int velocity = bytes.size() > 2 ? bytes[2] & 0x7F : 0;
    if (status == 0x90 && velocity > 0) {
        Voice v;
        v.channel = channel;
        v.key = key;
        v.amplitude = 0.5 * velocity / 127.0;
        // Twelve keys double the frequency: key 69 gives 440 Hz and key 81 gives 880 Hz. At a rate
        // of 48000 the first advances about 0.0576 radians a frame.
        v.step = 2.0 * std::numbers::pi * 440.0 * std::pow(2.0, (key - 69) / 12.0) / m_rate;
        m_voices.push_back(v);
    } else if (status == 0x80 || (status == 0x90 && velocity == 0)) {
        // Striking a held key again adds a second voice, so one note-off releases all voices of
        // that key and channel.
        for (auto& v : m_voices)
            if (v.channel == channel && v.key == key) v.released = true;
    }
}

void BuiltinSynth::process(std::int64_t, int frames, float* const* channels, int channelCount) {
    if (channelCount < 1) return;
    // A 5 ms rise, a slow decay while held, a 100 ms fade once released.
    const double rise = 1.0 / (0.005 * m_rate);
    const double decay = std::exp(-1.0 / (2.0 * m_rate));
    // The fade is a straight line: at a rate of 48000 a full level takes 4800 frames to reach
    // zero, a half level 2400.
    const double fade = 1.0 / (0.1 * m_rate);
    float* out = channels[0];
    for (auto& v : m_voices) {
        bool attacking = v.level < 1.0 && !v.released;
        for (int i = 0; i < frames; ++i) {
            if (v.released)
                v.level = std::max(0.0, v.level - fade);
            else if (attacking && (v.level += rise) >= 1.0)
                attacking = false;
            else if (!attacking)
                v.level *= decay;
            out[i] += float(v.amplitude * v.level * std::sin(v.phase));
            // Wrapping keeps the sine's argument small, however long the note.
            v.phase = std::fmod(v.phase + v.step, 2.0 * std::numbers::pi);
        }
    }
    std::erase_if(m_voices, [](const Voice& v) { return v.released && v.level <= 0.0; });
    for (int c = 1; c < channelCount; ++c)
        std::copy_n(out, frames, channels[c]);
}

} // namespace vl
