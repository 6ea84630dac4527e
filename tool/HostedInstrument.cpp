/*
 * Turns notes, controllers and program changes into raw MIDI bytes and hands them to the schedule
 * block at an absolute sample time. Callers take renderTime, add an offset from samples and pass
 * the sum on; the message methods all end in send, which does nothing while no schedule is set.
 */
#include "HostedInstrument.h"

#include <algorithm>

namespace vl {

std::int64_t HostedInstrument::renderTime() const {
    const auto last = node ? node->lastRenderTime() : std::nullopt;
    return last && last->sampleTimeValid ? last->sampleTime : 0;
}

std::int64_t HostedInstrument::samples(double seconds) const {
    return static_cast<std::int64_t>(seconds * sampleRate);
}

void HostedInstrument::send(std::int64_t when, std::uint8_t status, int data1, int data2, int length) const {
    if (!schedule) return;
    const std::uint8_t bytes[3] = {status, static_cast<std::uint8_t>(data1 & 0x7F),
                                   static_cast<std::uint8_t>(data2 & 0x7F)};
    // Program changes pass length 2, which leaves the unused third byte out of the span.
    schedule(when, 0, std::span<const std::uint8_t>(bytes, std::size_t(length)));
}

void HostedInstrument::noteOn(std::int64_t when, int key, int velocity) const {
    // Velocity is kept at 1 or more because a Note On with velocity 0 means Note Off in MIDI.
    send(when, 0x90, key & 0x7F, std::clamp(velocity, 1, 127), 3);
}

void HostedInstrument::noteOff(std::int64_t when, int key) const {
    send(when, 0x80, key & 0x7F, 0, 3);
}

void HostedInstrument::controller(std::int64_t when, int number, int value) const {
    send(when, 0xB0, number & 0x7F, std::clamp(value, 0, 127), 3);
}

void HostedInstrument::programChange(std::int64_t when, int program) const {
    send(when, 0xC0, program & 0x7F, 0, 2);
}

void HostedInstrument::sendOutputs(const Articulation& articulation, std::int64_t when, Kinds kinds) const {
    for (const Sortie& s : articulation.sorties) {
        if (s.isNoteOn()) {
            noteOn(when, int(s.mb1), int(s.value));
            noteOff(when + samples(0.05), int(s.mb1));
        } else if (s.isController()) {
            controller(when, int(s.mb1), int(s.value));
        } else if (s.isProgramChange() && kinds == Kinds::All) {
            programChange(when, int(s.mb1));
        }
    }
}

} // namespace vl
