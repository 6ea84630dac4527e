/*
 * Converts MIDI messages between packet lists of raw bytes, complete byte messages and Universal
 * MIDI Packets. `splitMessages` does the parsing, and `umpFromBytes` packs its results, relying on
 * each being complete and starting with its status byte. `bytesFromUmp` goes the other way one
 * packet at a time, so a long system exclusive comes back in pieces to be joined in order. No
 * state is kept between calls of the conversions.
 */
#include "MidiPackets.h"

#include "core/Clock.h"

#include <algorithm>
#include <cmath>

namespace vl {

bool MidiPacketList::add(std::uint64_t timeStamp, std::span<const std::uint8_t> bytes) {
    // Eight bytes of time stamp and two of length precede the data. A three-byte message thus
    // takes 13 bytes, and 20 of them fit: 4 + 20 * 13 = 264 of 272.
    const std::size_t needed = 10 + bytes.size();
    // Checked before anything is written, so a refused packet leaves the list as it was. The
    // 0xFFFF limit is what the 16-bit length field can hold.
    if (bytes.empty() || bytes.size() > 0xFFFF || m_used + needed > bufferSize) return false;
    std::uint8_t* at = m_buffer.data() + m_used;
    // Written byte by byte, lowest first, because packets follow each other without padding and
    // may start at an unaligned address; `forEach` reads them the same way.
    for (int b = 0; b < 8; ++b)
        at[b] = std::uint8_t(timeStamp >> (8 * b));
    at[8] = std::uint8_t(bytes.size());
    at[9] = std::uint8_t(bytes.size() >> 8);
    std::copy(bytes.begin(), bytes.end(), at + 10);
    m_used += needed;
    ++m_count;
    for (int b = 0; b < 4; ++b)
        m_buffer[b] = std::uint8_t(m_count >> (8 * b));
    return true;
}

namespace midi {

// Zero and negative times become 1, and so does a positive time that rounds to 0, such as a tenth
// of a nanosecond.
std::uint64_t timeStamp(double seconds) {
    // Never 0, which would mean "now".
    return seconds > 0 ? std::max<std::uint64_t>(std::llround(seconds * 1e9), 1) : 1;
}

double seconds(std::uint64_t timeStamp) {
    return double(timeStamp) / 1e9;
}

std::uint64_t now() {
    return timeStamp(Clock::current().now());
}

int dataLength(std::uint8_t status) {
    if (status < 0x80) return -2;
    if (status < 0xF0) {
        const std::uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two:
        // 0x93 gives kind 0x90 and so 2.
        return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    }
    switch (status) {
    case 0xF0:
        return -1;
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return 0;
    default:
        return -2; // F4, F5, F7 (alone), F9, FD
    }
}

namespace {

UmpPacket oneWord(std::uint64_t time, std::uint32_t word) {
    UmpPacket p;
    p.timeStamp = time;
    p.wordCount = 1;
    p.words[0] = word;
    return p;
}

// Type 3 packets of the system-exclusive payload `data` (without F0 and F7).
void sysexPackets(std::vector<UmpPacket>& out, const std::vector<std::uint8_t>& data, std::uint64_t time,
                  std::uint8_t group) {
    // Rounds up, with at least one packet so that an empty payload is still sent. 14 bytes give
    // (14 + 5) / 6 = 3 packets of 6, 6 and 2 bytes, with status nibbles 1, 2 and 3.
    const std::size_t chunks = std::max<std::size_t>(1, (data.size() + 5) / 6);
    for (std::size_t c = 0; c < chunks; ++c) {
        const std::size_t from = c * 6;
        const std::size_t n = std::min<std::size_t>(6, data.size() - std::min(from, data.size()));
        std::uint8_t statusNibble = 0x0; // complete in one packet
        if (chunks > 1) statusNibble = c == 0 ? 0x1 : (c + 1 == chunks ? 0x3 : 0x2);
        // The second byte joins status and byte count, 0x32 for the last packet of those 14 bytes;
        // places left unfilled stay 0.
        std::uint8_t b[8] = {std::uint8_t(0x30 | (group & 0x0F)), std::uint8_t(statusNibble << 4 | n)};
        for (std::size_t i = 0; i < n; ++i)
            b[2 + i] = data[from + i];
        UmpPacket p;
        p.timeStamp = time;
        p.wordCount = 2;
        p.words[0] = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
        p.words[1] = std::uint32_t(b[4]) << 24 | std::uint32_t(b[5]) << 16 | std::uint32_t(b[6]) << 8 | b[7];
        out.push_back(p);
    }
}

} // namespace

// `i` is the next unread byte and `running` the channel status still in force, 0 for none. 90 3C
// 40 3E 40 gives 90 3C 40 and then 90 3E 40, the second with the remembered status.
std::vector<std::vector<std::uint8_t>> splitMessages(std::span<const std::uint8_t> bytes) {
    std::vector<std::vector<std::uint8_t>> out;
    std::uint8_t running = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::uint8_t status = bytes[i];
        // `running` is left alone here, so data bytes after a real-time byte still find their
        // status.
        if (status >= 0xF8) { // real time, may stand anywhere
            if (dataLength(status) == 0) out.push_back({status});
            ++i;
            continue;
        }
        if (status == 0xF0) {
            std::size_t j = i + 1;
            while (j < bytes.size() && bytes[j] < 0x80)
                ++j;
            if (j < bytes.size() && bytes[j] == 0xF7) {
                out.emplace_back(bytes.begin() + std::ptrdiff_t(i), bytes.begin() + std::ptrdiff_t(j + 1));
                ++j;
            }
            i = j;
            running = 0;
            continue;
        }
        std::size_t first = i + 1;
        if (status < 0x80) {
            if (!running) {
                ++i; // stray data byte
                continue;
            }
            status = running;
            // The byte at `i` is already data, so collecting starts on it and not after it.
            first = i;
        }
        const int length = dataLength(status);
        if (length < 0) {
            ++i;
            running = 0;
            continue;
        }
        std::vector<std::uint8_t> message{status};
        std::size_t j = first;
        while (message.size() < std::size_t(1 + length) && j < bytes.size()) {
            // 90 3C F8 40 therefore gives F8 first and then the whole 90 3C 40.
            if (bytes[j] >= 0xF8) { // real time goes out where it stands
                if (dataLength(bytes[j]) == 0) out.push_back({bytes[j]});
            } else if (bytes[j] >= 0x80) {
                break;
            } else {
                message.push_back(bytes[j]);
            }
            ++j;
        }
        if (message.size() < std::size_t(1 + length)) { // cut short by a status byte, or by the end
            // Resumes at the status byte that cut the message short, which then starts its own. At
            // least one byte has been consumed, so the loop moves on.
            i = j;
            continue;
        }
        out.push_back(std::move(message));
        // A system common message ends running status; data bytes after it count as stray.
        running = status < 0xF0 ? status : 0;
        i = j;
    }
    return out;
}

std::vector<UmpPacket> umpFromBytes(std::span<const std::uint8_t> bytes, std::uint64_t timeStamp,
                                    std::uint8_t group) {
    std::vector<UmpPacket> out;
    const std::uint32_t groupBits = std::uint32_t(group & 0x0F) << 24;
    for (const std::vector<std::uint8_t>& m : splitMessages(bytes)) {
        if (m[0] == 0xF0) {
            // `splitMessages` returns a system exclusive only with both F0 and F7, so there are
            // always two bytes to strip.
            sysexPackets(out, std::vector<std::uint8_t>(m.begin() + 1, m.end() - 1), timeStamp, group);
            continue;
        }
        const std::uint32_t d1 = m.size() > 1 ? m[1] : 0;
        const std::uint32_t d2 = m.size() > 2 ? m[2] : 0;
        const std::uint32_t type = m[0] < 0xF0 ? 0x20000000 : 0x10000000;
        // 90 3C 40 in group 0 becomes 0x20903C40, and F8 in group 1 becomes 0x11F80000.
        out.push_back(oneWord(timeStamp, type | groupBits | std::uint32_t(m[0]) << 16 | d1 << 8 | d2));
    }
    return out;
}

std::vector<std::uint8_t> bytesFromUmp(const UmpPacket& packet) {
    if (packet.wordCount == 0) return {};
    const std::uint32_t w = packet.words[0];
    const std::uint32_t type = w >> 28;
    const std::uint8_t status = std::uint8_t(w >> 16);
    // The mask keeps a data byte with its top bit set from being taken for a status byte in the
    // output.
    const std::uint8_t d1 = std::uint8_t(w >> 8) & 0x7F;
    const std::uint8_t d2 = std::uint8_t(w) & 0x7F;
    if (type == 0x1 || type == 0x2) {
        // The status must suit the message type: 0x20F80000, a real-time status in a channel voice
        // packet, gives nothing.
        if (type == 0x2 && (status < 0x80 || status >= 0xF0)) return {};
        if (type == 0x1 && status < 0xF0) return {};
        const int length = dataLength(status);
        if (length < 0) return {};
        std::vector<std::uint8_t> out{status};
        if (length > 0) out.push_back(d1);
        if (length > 1) out.push_back(d2);
        return out;
    }
    if (type == 0x3 && packet.wordCount >= 2) {
        const std::uint8_t form = (w >> 20) & 0x0F;
        // The count nibble can say up to 15, but a packet has room for six bytes.
        const std::size_t n = std::min<std::size_t>(6, (w >> 16) & 0x0F);
        const std::uint8_t b[6] = {std::uint8_t(w >> 8),
                                   std::uint8_t(w),
                                   std::uint8_t(packet.words[1] >> 24),
                                   std::uint8_t(packet.words[1] >> 16),
                                   std::uint8_t(packet.words[1] >> 8),
                                   std::uint8_t(packet.words[1])};
        std::vector<std::uint8_t> out;
        // F0 goes before a complete or first packet and F7 after a complete or last one, so
        // joining a message's packets frames it exactly once.
        if (form == 0x0 || form == 0x1) out.push_back(0xF0);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(b[i] & 0x7F);
        if (form == 0x0 || form == 0x3) out.push_back(0xF7);
        return out;
    }
    return {};
}

} // namespace midi
} // namespace vl
