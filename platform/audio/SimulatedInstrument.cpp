/*
 * Turns MIDI messages into a test tone whose onset, release and pitch changes fall on computed
 * samples. A state dictionary becomes the list of articulations; messages pick the active one,
 * store CC1 and CC11 and start or release voices; each block mixes the voices into the first
 * channel and copies it to the others. The list is never left empty, so the active index always
 * points at an entry. Voice times are absolute sample positions at the current rate, so a new rate
 * or state drops the voices.
 */
#include "SimulatedInstrument.h"

#include "ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vl {

namespace {
constexpr double releaseMs = 30.0;
constexpr double noiseLevel = 0.1;

double number(const PlistValue& value, double fallback) {
    return value.isNumber() ? value.toDouble() : fallback;
}

int integer(const PlistValue& value, int fallback) {
    return value.isNumber() ? static_cast<int>(std::lround(value.toDouble())) : fallback;
}
} // namespace

AudioComponentInfo SimulatedInstrument::componentInfo() {
    AudioComponentInfo info;
    info.description = description;
    info.name = QStringLiteral("Instrument simulé");
    info.manufacturerName = QStringLiteral("Velmor");
    info.factory = AudioComponentInfo::immediate(
        [](const ComponentDescription&) { return std::make_unique<SimulatedInstrument>(); });
    return info;
}

SimulatedInstrument::SimulatedInstrument() : AudioUnit(description) {
    m_articulations.push_back({});
}

QString SimulatedInstrument::audioUnitName() const {
    return QStringLiteral("Instrument simulé");
}

QString SimulatedInstrument::manufacturerName() const {
    return QStringLiteral("Velmor");
}

void SimulatedInstrument::setFullState(const PlistValue::Dictionary& dictionary) {
    AudioUnit::setFullState(dictionary);
    const PlistValue state(dictionary);

    Articulation base;
    base.delay = std::max(0.0, number(state["delay"], 0));
    base.delay110 = std::max(0.0, number(state["delay110"], base.delay));
    base.attack = std::max(0.0, number(state["attack"], 2));
    base.legato = state["legato"].toBool(false);
    base.transition = std::max(0.0, number(state["transition"], 0));

    m_articulations.clear();
    for (const PlistValue& entry : state["articulations"].toArray()) {
        if (!entry.isDictionary()) continue;
        Articulation a;
        // The first selector present wins: an entry with both a keyswitch and a program answers to
        // the key alone. One with none stays `None` and can only be active as the default.
        if (entry["keyswitch"].isNumber()) {
            a.kind = Articulation::Switch::Key;
            a.key = integer(entry["keyswitch"], -1);
        } else if (entry["controller"].isNumber()) {
            a.kind = Articulation::Switch::Controller;
            a.controller = integer(entry["controller"], -1);
            a.controllerValue = integer(entry["controllerValue"], 127);
        } else if (entry["program"].isNumber()) {
            a.kind = Articulation::Switch::Program;
            a.program = integer(entry["program"], -1);
        }
        a.delay = std::max(0.0, number(entry["delay"], base.delay));
        // Without its own "delay110", an articulation keeps one delay at both values.
        a.delay110 =
            std::max(0.0, number(entry["delay110"], entry["delay"].isNumber() ? a.delay : base.delay110));
        a.attack = std::max(0.0, number(entry["attack"], base.attack));
        // Tests for presence, so that an explicit false overrides a top-level true.
        a.legato = entry.contains(QStringLiteral("legato")) ? entry["legato"].toBool(false) : base.legato;
        a.transition = std::max(0.0, number(entry["transition"], base.transition));
        m_articulations.push_back(a);
    }
    // Keeps the list non-empty, which the clamp below and every sounding note on rely on.
    if (m_articulations.empty()) m_articulations.push_back(base);

    // An index outside the list moves to its nearest end: with three articulations, 7 gives 2 and
    // -1 gives 0.
    m_default = std::clamp(integer(state["default"], 0), 0, int(m_articulations.size()) - 1);
    m_active = m_default;
    // Reset first, so that a state without a valid pair of numbers does not keep the previous
    // range.
    m_lowest = 21;
    m_highest = 108;
    const PlistValue& range = state["range"];
    if (range.isArray() && range.size() == 2 && range.at(0).isNumber() && range.at(1).isNumber()) {
        m_lowest = integer(range.at(0), 21);
        m_highest = integer(range.at(1), 108);
    }
    // Sounding voices stop here without a fade; CC1 and CC11 keep their values.
    m_voices.clear();
}

// With 100 ms at CC1 64 and 146 ms at CC1 110, the line rises 1 ms per step: 36 ms at CC1 0 and
// 163 ms at CC1 127. A steeper line can cross zero, hence the clamp.
double SimulatedInstrument::delayAt(const Articulation& a, int cc1) {
    const double d = a.delay + (a.delay110 - a.delay) * (cc1 - 64) / 46.0;
    return std::max(0.0, d);
}

void SimulatedInstrument::prepare(double sampleRate, int) {
    m_rate = sampleRate;
    m_voices.clear();
}

double SimulatedInstrument::frequency(int key) const {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

std::optional<AudioUnitView> SimulatedInstrument::view() const {
    AudioUnitView view{audioUnitName(), manufacturerName(), {}};
    auto row = [&](const char* name, const QString& value) {
        view.parameters.emplace_back(QString::fromUtf8(name), value);
    };
    const PlistValue state(fullState());
    if (state["name"].isString()) row("Son", state["name"].toString());
    row("Articulations", QString::number(m_articulations.size()));
    if (m_active >= 0 && m_active < int(m_articulations.size())) {
        const Articulation& a = m_articulations[std::size_t(m_active)];
        QString selected;
        switch (a.kind) {
        case Articulation::Switch::Key:
            selected = QStringLiteral("touche %1").arg(a.key);
            break;
        case Articulation::Switch::Controller:
            selected = QStringLiteral("contrôleur %1 = %2").arg(a.controller).arg(a.controllerValue);
            break;
        case Articulation::Switch::Program:
            selected = QStringLiteral("programme %1").arg(a.program);
            break;
        case Articulation::Switch::None:
            selected = QStringLiteral("sans sélection");
            break;
        }
        row("Articulation active",
            QStringLiteral("%1 (%2, %3 ms)").arg(m_active + 1).arg(selected).arg(delayAt(a, m_cc1)));
    }
    row("Tessiture", QStringLiteral("%1 à %2").arg(m_lowest).arg(m_highest));
    row("CC1", QString::number(m_cc1));
    row("CC11", QString::number(m_cc11));
    row("Voix", QString::number(m_voices.size()));
    return view;
}

// A sounding voice carries its own copies of level, delay and attack, so a switch changes only the
// notes that follow.
void SimulatedInstrument::select(int index) {
    if (index >= 0 && index < int(m_articulations.size())) m_active = index;
}

// Needs at least one byte. The mask drops the channel, so 0x93 is handled as 0x90, and a missing
// data byte counts as 0.
void SimulatedInstrument::handleMidi(std::int64_t when, std::span<const std::uint8_t> bytes) {
    const int status = bytes[0] & 0xF0;
    const int d1 = bytes.size() > 1 ? bytes[1] & 0x7F : 0;
    const int d2 = bytes.size() > 2 ? bytes[2] & 0x7F : 0;
    switch (status) {
    case 0x90:
        if (d2 == 0)
            noteOff(when, d1);
        else
            noteOn(when, d1, d2);
        break;
    case 0x80:
        noteOff(when, d1);
        break;
    case 0xB0:
        // The first matching articulation wins. The same message still updates CC1 or CC11 below.
        for (int i = 0; i < int(m_articulations.size()); ++i) {
            const auto& a = m_articulations[std::size_t(i)];
            if (a.kind == Articulation::Switch::Controller && a.controller == d1 && a.controllerValue == d2) {
                select(i);
                break;
            }
        }
        if (d1 == 1) m_cc1 = d2;
        if (d1 == 11) m_cc11 = d2;
        // Both messages release at once, without the delay a note off adds; the minimum keeps an
        // earlier release. A voice still more than 30 ms from its start never sounds.
        if (d1 == 120 || d1 == 123)
            for (auto& v : m_voices)
                v.releaseAt = std::min(v.releaseAt, when);
        break;
    case 0xC0:
        for (int i = 0; i < int(m_articulations.size()); ++i) {
            if (m_articulations[std::size_t(i)].kind == Articulation::Switch::Program &&
                m_articulations[std::size_t(i)].program == d1) {
                select(i);
                break;
            }
        }
        break;
    default:
        break;
    }
}

void SimulatedInstrument::noteOn(std::int64_t when, int key, int velocity) {
    // Keyswitches are tested before the range, so they work outside it, and a keyswitch inside it
    // makes no note.
    for (int i = 0; i < int(m_articulations.size()); ++i) {
        const auto& a = m_articulations[std::size_t(i)];
        if (a.kind == Articulation::Switch::Key && a.key == key) {
            select(i);
            return;
        }
    }
    if (key < m_lowest || key > m_highest) return;
    const Articulation& a = m_articulations[std::size_t(m_active)];
    if (a.legato) {
        // A note played while a legato note is held takes over its voice: the pitch moves after the
        // transition time, the sound goes on.
        for (auto& v : m_voices) {
            if (v.legato && v.releaseAt == never) {
                // From here the voice answers to the new key: with 60 held and 62 played over it,
                // releasing 60 does nothing and releasing 62 ends the sound.
                v.heldKey = key;
                v.nextKey = key;
                v.pitchChangeAt = when + std::int64_t(a.transition * m_rate / 1000.0);
                return;
            }
        }
    }
    Voice v;
    v.key = v.heldKey = v.nextKey = key;
    v.legato = a.legato;
    // Fixed at note on, so later controller moves leave the voice alone. The tone peaks at 0.6
    // with velocity, CC1 and CC11 all at 127; CC1 at 0 leaves a quarter of that, CC11 at 0
    // silences the voice.
    v.amplitude = 0.6 * (velocity / 127.0) * (0.25 + 0.75 * m_cc1 / 127.0) * (m_cc11 / 127.0);
    v.step = 2.0 * std::numbers::pi * frequency(key) / m_rate;
    v.delaySamples = std::int64_t(delayAt(a, m_cc1) * m_rate / 1000.0);
    v.start = when + v.delaySamples;
    // At least one sample, so that an attack of 0 does not divide by zero.
    v.attackSamples = std::max(1.0, a.attack * m_rate / 1000.0);
    m_seed = m_seed * 1664525u + 1013904223u;
    // The generator in `process` would stay at 0 forever if it started there; the set bit prevents
    // that.
    v.noise = m_seed | 1u;
    m_voices.push_back(v);
}

// Shifts the release by the delay stored at note on, so the sound keeps the length of the held
// note: with a 100 ms delay, a key held for 500 ms sounds from 100 to 600 ms, then fades. A voice
// already released keeps its time.
void SimulatedInstrument::noteOff(std::int64_t when, int key) {
    for (auto& v : m_voices)
        if (v.heldKey == key && v.releaseAt == never) v.releaseAt = when + v.delaySamples;
}

void SimulatedInstrument::process(std::int64_t sampleTime, int frames, float* const* channels,
                                  int channelCount) {
    if (channelCount < 1) return;
    const double releaseSamples = releaseMs * m_rate / 1000.0;
    float* out = channels[0];
    for (auto& v : m_voices) {
        // The sine is rotated sample by sample from the phase, taken afresh at each block and
        // each change of pitch: two sines a block instead of one a sample.
        double sine = std::sin(v.phase), cosine = std::cos(v.phase);
        double stepSine = std::sin(v.step), stepCosine = std::cos(v.step);
        for (int i = 0; i < frames; ++i) {
            const std::int64_t t = sampleTime + i;
            if (t < v.start) continue;
            // The phase carries over and only the step changes, so the waveform does not jump. A
            // change due before the start takes effect at the first sounding sample.
            if (t >= v.pitchChangeAt) {
                v.key = v.nextKey;
                v.step = 2.0 * std::numbers::pi * frequency(v.key) / m_rate;
                v.pitchChangeAt = never;
                sine = std::sin(v.phase);
                cosine = std::cos(v.phase);
                stepSine = std::sin(v.step);
                stepCosine = std::cos(v.step);
            }
            // The first sample of the sound is already audible.
            double env = std::min(1.0, double(t - v.start + 1) / v.attackSamples);
            if (t >= v.releaseAt) env *= std::max(0.0, 1.0 - double(t - v.releaseAt) / releaseSamples);
            v.noise ^= v.noise << 13;
            v.noise ^= v.noise >> 17;
            v.noise ^= v.noise << 5;
            const double noise = double(v.noise) / 2147483648.0 - 1.0;
            out[i] += float(v.amplitude * env * (sine + noiseLevel * noise));
            const double rotated = sine * stepCosine + cosine * stepSine;
            cosine = cosine * stepCosine - sine * stepSine;
            sine = rotated;
            // Tracked beside the rotation, because the next block and a pitch change start from
            // it.
            v.phase += v.step;
            if (v.phase > 2.0 * std::numbers::pi) v.phase -= 2.0 * std::numbers::pi;
        }
    }
    const std::int64_t end = sampleTime + frames;
    // Removed only once the fade has ended; the extra sample covers the fraction cut from the
    // release length.
    std::erase_if(m_voices, [&](const Voice& v) {
        return v.releaseAt != never && end >= v.releaseAt + std::int64_t(releaseSamples) + 1;
    });
    for (int c = 1; c < channelCount; ++c)
        std::copy_n(out, frames, channels[c]);
}

} // namespace vl
