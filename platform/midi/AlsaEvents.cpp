/*
 * Converts between MIDI 1.0 byte messages and ALSA sequencer events, one message to one event.
 * Sending goes through eventFromMessage(), which validates the bytes first; receiving goes through
 * messageFromEvent(), whose bytes umpFromEvent() then repacks. The functions keep no state, so
 * they can be called in any order. Malformed or unmapped input yields false or an empty result.
 */
#include "AlsaEvents.h"

#include <algorithm>

namespace vl::alsa {

// Use the event only after a true result: early rejections leave it untouched, but a status that
// matches no case returns false after it has been cleared.
bool eventFromMessage(std::span<const std::uint8_t> message, snd_seq_event_t& event) {
    if (message.empty()) return false;
    const std::uint8_t status = message[0];
    const int length = midi::dataLength(status);
    // A length of -1 marks system-exclusive, which has no fixed size: it must at least hold its
    // status byte and end with F7.
    if (length == -1) {
        if (message.size() < 2 || message.back() != 0xF7) return false;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_sysex(&event, unsigned(message.size()), const_cast<std::uint8_t*>(message.data()));
        return true;
    }
    // The size must match exactly, so a truncated message and one with trailing bytes are both
    // refused; two data bytes mean three bytes in total.
    if (length < 0 || message.size() != std::size_t(1 + length)) return false;
    // Data bytes have the top bit clear; a set bit means another status byte has got into the
    // message.
    for (std::size_t i = 1; i < message.size(); ++i)
        if (message[i] >= 0x80) return false;
    snd_seq_ev_clear(&event);
    const std::uint8_t channel = status & 0x0F;
    const int d1 = length > 0 ? message[1] : 0;
    const int d2 = length > 1 ? message[2] : 0;
    // Channel messages carry the channel in the low nibble, so it is masked off: 0x93 selects case
    // 0x90 with channel 3. From 0xF0 up the whole byte is the type.
    switch (status < 0xF0 ? status & 0xF0 : status) {
    case 0x80:
        snd_seq_ev_set_noteoff(&event, channel, d1, d2);
        return true;
    // A note-on with velocity 0 stays a note-on event; it is not turned into a note-off.
    case 0x90:
        snd_seq_ev_set_noteon(&event, channel, d1, d2);
        return true;
    case 0xA0:
        snd_seq_ev_set_keypress(&event, channel, d1, d2);
        return true;
    case 0xB0:
        snd_seq_ev_set_controller(&event, channel, d1, d2);
        return true;
    case 0xC0:
        snd_seq_ev_set_pgmchange(&event, channel, d1);
        return true;
    case 0xD0:
        snd_seq_ev_set_chanpress(&event, channel, d1);
        return true;
    case 0xE0:
        // The low seven bits come first, and the sequencer's bend is centred on zero: bytes 0 and
        // 64 make 8192, which becomes 0, and 127 and 127 make 16383, which becomes 8191.
        snd_seq_ev_set_pitchbend(&event, channel, (d1 | d2 << 7) - 8192);
        return true;
    case 0xF1:
        event.type = SND_SEQ_EVENT_QFRAME;
        event.data.control.value = d1;
        return true;
    case 0xF2:
        event.type = SND_SEQ_EVENT_SONGPOS;
        // Same byte order as the bend but without an offset: bytes 4 and 2 make 4 + 256 = 260.
        event.data.control.value = d1 | d2 << 7;
        return true;
    case 0xF3:
        event.type = SND_SEQ_EVENT_SONGSEL;
        event.data.control.value = d1;
        return true;
    case 0xF6:
        event.type = SND_SEQ_EVENT_TUNE_REQUEST;
        return true;
    case 0xF8:
        event.type = SND_SEQ_EVENT_CLOCK;
        return true;
    case 0xFA:
        event.type = SND_SEQ_EVENT_START;
        return true;
    case 0xFB:
        event.type = SND_SEQ_EVENT_CONTINUE;
        return true;
    case 0xFC:
        event.type = SND_SEQ_EVENT_STOP;
        return true;
    case 0xFE:
        event.type = SND_SEQ_EVENT_SENSING;
        return true;
    case 0xFF:
        event.type = SND_SEQ_EVENT_RESET;
        return true;
    default:
        return false;
    }
}

std::vector<std::uint8_t> messageFromEvent(const snd_seq_event_t& event) {
    // Keeps every data byte below 0x80 whatever the event holds, so it cannot be taken for a
    // status byte: 200 becomes 72.
    auto seven = [](int v) { return std::uint8_t(v & 0x7F); };
    // Both channels are read before the type is known; each case uses only the one belonging to
    // its kind of event.
    const std::uint8_t ch = event.data.note.channel & 0x0F;
    const std::uint8_t cch = event.data.control.channel & 0x0F;
    switch (event.type) {
    case SND_SEQ_EVENT_NOTEOFF:
        return {std::uint8_t(0x80 | ch), seven(event.data.note.note), seven(event.data.note.velocity)};
    case SND_SEQ_EVENT_NOTEON:
        return {std::uint8_t(0x90 | ch), seven(event.data.note.note), seven(event.data.note.velocity)};
    case SND_SEQ_EVENT_KEYPRESS:
        return {std::uint8_t(0xA0 | ch), seven(event.data.note.note), seven(event.data.note.velocity)};
    case SND_SEQ_EVENT_CONTROLLER:
        return {std::uint8_t(0xB0 | cch), seven(int(event.data.control.param)),
                seven(event.data.control.value)};
    case SND_SEQ_EVENT_PGMCHANGE:
        return {std::uint8_t(0xC0 | cch), seven(event.data.control.value)};
    case SND_SEQ_EVENT_CHANPRESS:
        return {std::uint8_t(0xD0 | cch), seven(event.data.control.value)};
    case SND_SEQ_EVENT_PITCHBEND: {
        // Another client may send any value: widened, so that the offset cannot overflow.
        const int v = int(std::clamp<std::int64_t>(std::int64_t(event.data.control.value) + 8192, 0, 16383));
        return {std::uint8_t(0xE0 | cch), seven(v), seven(v >> 7)};
    }
    case SND_SEQ_EVENT_QFRAME:
        return {0xF1, seven(event.data.control.value)};
    case SND_SEQ_EVENT_SONGPOS:
        return {0xF2, seven(event.data.control.value), seven(event.data.control.value >> 7)};
    case SND_SEQ_EVENT_SONGSEL:
        return {0xF3, seven(event.data.control.value)};
    case SND_SEQ_EVENT_TUNE_REQUEST:
        return {0xF6};
    case SND_SEQ_EVENT_CLOCK:
        return {0xF8};
    case SND_SEQ_EVENT_START:
        return {0xFA};
    case SND_SEQ_EVENT_CONTINUE:
        return {0xFB};
    case SND_SEQ_EVENT_STOP:
        return {0xFC};
    case SND_SEQ_EVENT_SENSING:
        return {0xFE};
    case SND_SEQ_EVENT_RESET:
        return {0xFF};
    case SND_SEQ_EVENT_SYSEX: {
        // Only a variable-length event carries its data through the external pointer, so the flag
        // is checked before that pointer is used.
        if ((event.flags & SND_SEQ_EVENT_LENGTH_MASK) != SND_SEQ_EVENT_LENGTH_VARIABLE || !event.data.ext.ptr)
            return {};
        const auto* bytes = static_cast<const std::uint8_t*>(event.data.ext.ptr);
        // Copies the bytes, so the result does not depend on the event's buffer. They are passed
        // on as they are, with no check for a leading F0 or closing F7.
        return std::vector<std::uint8_t>(bytes, bytes + event.data.ext.len);
    }
    // Sequencer-only types end here, and so do combined ones such as 14-bit controllers, which
    // would need several messages.
    default:
        return {};
    }
}

UmpEventList umpFromEvent(const snd_seq_event_t& event) {
    const std::vector<std::uint8_t> bytes = messageFromEvent(event);
    return midi::umpFromBytes(bytes);
}

// Announcements about subscriptions between ports are not counted, since they leave the set of
// clients and ports as it was.
bool isSetupChange(const snd_seq_event_t& event) {
    switch (event.type) {
    case SND_SEQ_EVENT_CLIENT_START:
    case SND_SEQ_EVENT_CLIENT_EXIT:
    case SND_SEQ_EVENT_CLIENT_CHANGE:
    case SND_SEQ_EVENT_PORT_START:
    case SND_SEQ_EVENT_PORT_EXIT:
    case SND_SEQ_EVENT_PORT_CHANGE:
        return true;
    default:
        return false;
    }
}

} // namespace vl::alsa
