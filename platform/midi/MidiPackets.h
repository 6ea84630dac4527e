#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vl {

// One Universal MIDI Packet of an event list: one to four 32-bit words and its time stamp.
struct UmpPacket {
    std::uint64_t timeStamp = 0;
    std::uint32_t wordCount = 0;
    std::array<std::uint32_t, 4> words{};

    bool operator==(const UmpPacket&) const = default;
};

// The packets a receiving port gets in one call, in order.
using UmpEventList = std::vector<UmpPacket>;

// A classic MIDI 1.0 packet list built in a fixed buffer, laid out as the platform lays it out
// (packet count, then per packet a 64-bit time stamp, a 16-bit length and the bytes), so that
// filling it allocates nothing.
class MidiPacketList {
public:
    static constexpr std::size_t bufferSize = 272;

    // Appends one packet; false, and nothing added, when it does not fit or is empty.
    bool add(std::uint64_t timeStamp, std::span<const std::uint8_t> bytes);
    std::uint32_t count() const { return m_count; }

    // Calls `fn(timeStamp, bytes)` for each packet in order.
    template <typename F> void forEach(F&& fn) const {
        std::size_t at = headerSize;
        for (std::uint32_t i = 0; i < m_count; ++i) {
            std::uint64_t time = 0;
            for (int b = 0; b < 8; ++b)
                time |= std::uint64_t(m_buffer[at + b]) << (8 * b);
            const std::size_t length = std::size_t(m_buffer[at + 8]) | std::size_t(m_buffer[at + 9]) << 8;
            fn(time, std::span<const std::uint8_t>(m_buffer.data() + at + 10, length));
            at += 10 + length;
        }
    }

private:
    static constexpr std::size_t headerSize = 4;
    std::array<std::uint8_t, bufferSize> m_buffer{};
    std::size_t m_used = headerSize;
    std::uint32_t m_count = 0;
};

namespace midi {

// A time stamp is a time of the program's clock (`Clock::now`) in nanoseconds. A packet sent with
// the stamp 0 ("now") is stamped by the system with the time it was sent or, from another
// process, the time it arrived; a receiving port thus always gets the time the message was played.
std::uint64_t timeStamp(double seconds);
double seconds(std::uint64_t timeStamp);
// The time stamp of this moment.
std::uint64_t now();

// Number of data bytes that follow `status` in a complete message; -1 for a system-exclusive start,
// -2 for a byte that starts no message (a data byte, an end of system exclusive, an undefined code).
int dataLength(std::uint8_t status);

// The complete messages of MIDI 1.0 bytes, each with its status byte (running status expanded,
// system exclusive with its F0 and F7); stray data bytes and an incomplete message are dropped.
std::vector<std::vector<std::uint8_t>> splitMessages(std::span<const std::uint8_t> bytes);

// MIDI 1.0 bytes to Universal MIDI Packets of the MIDI 1.0 protocol in `group`: channel voice
// messages as one word of message type 2, system common and real-time messages as type 1,
// system exclusive as 64-bit packets of type 3 (six bytes each). Running status is honoured;
// stray data bytes and an incomplete last message are dropped.
std::vector<UmpPacket> umpFromBytes(std::span<const std::uint8_t> bytes, std::uint64_t timeStamp = 0,
                                    std::uint8_t group = 0);

// The MIDI 1.0 bytes of one packet of types 1, 2 or 3 (system exclusive without its F0/F7 frame
// bytes unless the packet starts or ends the message); nothing for other types.
std::vector<std::uint8_t> bytesFromUmp(const UmpPacket& packet);

} // namespace midi
} // namespace vl
