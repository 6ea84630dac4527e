// libFuzzer entry: the MIDI converters. The first byte chooses what the rest is: MIDI 1.0 bytes as a
// port receives them, Universal MIDI Packet words, or a sequencer event as another client may send it.
// Whatever is read converts back to the bytes it came from.
#include "FuzzCheck.h"

#include "midi/AlsaEvents.h"
#include "midi/MidiPackets.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

using namespace vl;
using fuzz::check;

namespace {

using Bytes = std::vector<std::uint8_t>;

// No mark goes between messages, so splitting the result again has to find each boundary from the
// status bytes alone.
Bytes joined(const std::vector<Bytes>& messages) {
    Bytes out;
    for (const Bytes& m : messages)
        out.insert(out.end(), m.begin(), m.end());
    return out;
}

// A complete message: its status, then the data bytes its status calls for (a system exclusive framed).
bool complete(const Bytes& m) {
    // The empty test comes first because the status is read from m[0]; a message that starts with
    // a data byte, under 0x80, is refused.
    if (m.empty() || m[0] < 0x80) return false;
    if (m[0] == 0xF0) {
        if (m.size() < 2 || m.back() != 0xF7) return false;
        // The bound leaves out the closing F7, which would fail the data byte test. F0 F7 alone
        // passes, with an empty body.
        for (std::size_t i = 1; i + 1 < m.size(); ++i)
            if (m[i] >= 0x80) return false;
        return true;
    }
    const int length = midi::dataLength(m[0]);
    // A negative length is refused before the sum becomes unsigned. For a note on, 90 3C 40, the
    // length is 2 and the size must be 3.
    if (length < 0 || m.size() != std::size_t(1 + length)) return false;
    for (std::size_t i = 1; i < m.size(); ++i)
        if (m[i] >= 0x80) return false;
    return true;
}

// Packet boundaries vanish here, so a system exclusive spread over several packets can be compared
// with the single message it came from.
Bytes bytesOf(const std::vector<UmpPacket>& packets) {
    Bytes out;
    for (const UmpPacket& p : packets) {
        const Bytes b = midi::bytesFromUmp(p);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// A message through a sequencer event and back, and through the event's packets.
void throughEvent(const Bytes& message) {
    // An ALSA event of variable length carries a pointer and a length instead of the bytes, so the
    // message has to stay alive until the last of these checks.
    snd_seq_event_t event;
    std::memset(&event, 0, sizeof event);
    check(alsa::eventFromMessage(message, event), "a complete message has an event");
    check(alsa::messageFromEvent(event) == message, "event back to the same message");
    check(bytesOf(alsa::umpFromEvent(event)) == message, "event's packets back to the same message");
}

void midiBytes(std::span<const std::uint8_t> input) {
    const std::vector<Bytes> messages = midi::splitMessages(input);
    for (const Bytes& m : messages) {
        check(complete(m), "split gives complete messages");
        throughEvent(m);
    }
    // The normalised stream splits into the same messages.
    const Bytes stream = joined(messages);
    check(midi::splitMessages(stream) == messages, "split is stable");

    // The group comes from the input itself, so runs cover different groups: a first byte of 0x93
    // gives group 3. Empty input has no byte to read and takes group 0.
    const std::uint8_t group = input.empty() ? 0 : input[0] & 0x0F;
    // The raw input goes in, not the normalised stream, yet the bytes that come out must equal the
    // stream. Bytes that splitMessages drops must therefore be dropped here too.
    const std::vector<UmpPacket> packets = midi::umpFromBytes(input, 42, group);
    for (const UmpPacket& p : packets) {
        check(p.timeStamp == 42 && (p.wordCount == 1 || p.wordCount == 2), "packet shape");
        check(((p.words[0] >> 24) & 0x0F) == group, "packet group");
    }
    check(bytesOf(packets) == stream, "packets back to the same bytes");

    // A packet list holds what fits and gives it back in order.
    MidiPacketList list;
    std::vector<Bytes> added;
    for (const Bytes& m : messages) {
        // The index serves as the time, giving 0, 1, 2 and so on, which the reading below counts
        // again to prove the order. Stopping at the first refusal keeps what was added an unbroken
        // run from the start.
        if (!list.add(added.size(), m)) break;
        added.push_back(m);
    }
    std::vector<Bytes> read;
    std::uint64_t expected = 0;
    list.forEach([&](std::uint64_t time, std::span<const std::uint8_t> bytes) {
        check(time == expected++, "packet list time");
        read.emplace_back(bytes.begin(), bytes.end());
    });
    check(read == added && list.count() == added.size(), "packet list content");
}

void umpWords(std::span<const std::uint8_t> input) {
    std::size_t at = 0;
    // Reads four bytes, highest first, with zeros once the input runs out: 20 90 at the end gives
    // 0x20900000.
    auto word = [&]() {
        std::uint32_t w = 0;
        for (int b = 0; b < 4; ++b)
            w = w << 8 | (at < input.size() ? input[at++] : 0);
        return w;
    };
    while (at < input.size()) {
        UmpPacket p;
        // The low two bits choose one to four words, so 0x06 gives three. This byte is consumed on
        // every turn, which ensures that the loop ends.
        p.wordCount = 1 + (input[at++] & 0x03);
        for (std::uint32_t i = 0; i < p.wordCount; ++i)
            p.words[i] = word();
        const Bytes out = midi::bytesFromUmp(p);
        const std::uint32_t type = p.words[0] >> 28;
        // A type 3 packet may hold only a piece of a system exclusive, so it need not be a
        // complete message by itself.
        if (out.empty() || type == 0x3) continue;
        check(type == 0x1 || type == 0x2, "only message types 1 to 3 give bytes");
        check(complete(out), "a one-word packet gives a complete message");
        const std::vector<UmpPacket> again = midi::umpFromBytes(out, 0, std::uint8_t(p.words[0] >> 24));
        // Only the bytes are compared, not the words or the group.
        check(again.size() == 1 && midi::bytesFromUmp(again[0]) == out, "message back to one packet");
    }
}

void sequencerEvent(std::span<const std::uint8_t> input) {
    snd_seq_event_t event;
    std::memset(&event, 0, sizeof event);
    if (input.size() < 2) return;
    event.type = input[0];
    event.flags = input[1];
    input = input.subspan(2);
    if (event.type == SND_SEQ_EVENT_SYSEX) {
        // The length bits must say variable for a system exclusive, since its data is the pointer
        // and length set below. The event borrows the input's memory and owns nothing.
        event.flags = (event.flags & ~SND_SEQ_EVENT_LENGTH_MASK) | SND_SEQ_EVENT_LENGTH_VARIABLE;
        event.data.ext.len = unsigned(input.size());
        event.data.ext.ptr = const_cast<std::uint8_t*>(input.data());
    } else {
        // The copy stops at the size of the event's data. Shorter input leaves the remaining
        // fields zero from the memset, and longer input is cut.
        std::memcpy(&event.data, input.data(), std::min(input.size(), sizeof event.data));
    }
    const Bytes message = alsa::messageFromEvent(event);
    (void)alsa::isSetupChange(event);
    const std::vector<UmpPacket> packets = alsa::umpFromEvent(event);
    // Both conversions have already run, so memory errors show even for events not checked
    // further. A system exclusive event holds arbitrary bytes here and need not form a complete
    // message.
    if (message.empty() || event.type == SND_SEQ_EVENT_SYSEX) return;
    check(complete(message), "an event gives a complete message");
    throughEvent(message);
    check(bytesOf(packets) == message, "event's packets give its message");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // Without this, data[0] would be read from nothing and size - 1 would wrap round.
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    // The remainder decides, so 0x05 leads to sequencerEvent, and the choosing byte is not part of
    // what the converters see.
    switch (data[0] % 3) {
    case 0:
        midiBytes(rest);
        break;
    case 1:
        umpWords(rest);
        break;
    default:
        sequencerEvent(rest);
        break;
    }
    return 0;
}
