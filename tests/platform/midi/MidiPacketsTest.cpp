/*
 * Checks the fixed-size packet list and the converters between MIDI 1 bytes and UMP packets. The
 * list tests cover order, time stamps and refusal when full. The converter tests compare
 * umpFromBytes with words written out by hand, then send messages there and back through
 * bytesFromUmp. System exclusive is the case where one message may need several packets.
 */
#include "midi/MidiPackets.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MidiPacketListTest, PacketsComeBackInOrderWithTheirTimeStamps) {
    MidiPacketList list;
    const Bytes on{0x90, 60, 100}, off{0x80, 60, 0};
    ASSERT_TRUE(list.add(0, on));
    // All eight bytes of the stamp differ, so a cut or reordered one would be noticed.
    ASSERT_TRUE(list.add(0x0102030405060708ULL, off));
    std::vector<std::pair<std::uint64_t, Bytes>> seen;
    list.forEach([&](std::uint64_t t, std::span<const std::uint8_t> b) {
        // The span is only a view of the bytes, so they are copied to be compared after the walk.
        seen.emplace_back(t, Bytes(b.begin(), b.end()));
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::uint64_t(0), on));
    EXPECT_EQ(seen[1], std::make_pair(std::uint64_t(0x0102030405060708ULL), off));
    EXPECT_EQ(list.count(), 2u);
}

TEST(MidiPacketListTest, TheFixedBufferRefusesWhatDoesNotFitAndKeepsTheRest) {
    MidiPacketList list;
    const Bytes message{0xB0, 1, 64};
    int added = 0;
    // Stops at the first refusal. 20 packets take 4 + 20 * 13 = 264 bytes, and the 8 left are too
    // few for another.
    while (list.add(0, message))
        ++added;
    // 4 bytes of count, then 13 bytes a packet in 272 bytes.
    EXPECT_EQ(added, (272 - 4) / 13);
    EXPECT_FALSE(list.add(0, Bytes{})) << "an empty packet";
    int seen = 0;
    list.forEach([&](std::uint64_t, std::span<const std::uint8_t> b) {
        EXPECT_EQ(Bytes(b.begin(), b.end()), message);
        ++seen;
    });
    EXPECT_EQ(seen, added);
}

TEST(MidiConvertersTest, BytesBecomeMidi1UmpWords) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::uint32_t> words; // first word of each packet
    };
    // Under running status, 62 and 90 reuse the earlier 0x90 and give 0x20903E5A. A real time byte
    // comes out ahead of the message it interrupts, which still completes, whereas any other
    // status byte drops the unfinished one.
    const Case cases[] = {
        {"note on", {0x93, 60, 100}, {0x20933C64}},
        {"note off", {0x80, 61, 0}, {0x20803D00}},
        {"controller", {0xB0, 1, 127}, {0x20B0017F}},
        {"program change, one data byte", {0xC5, 7}, {0x20C50700}},
        {"channel pressure", {0xD0, 9}, {0x20D00900}},
        {"pitch bend", {0xE0, 0x00, 0x40}, {0x20E00040}},
        {"running status", {0x90, 60, 100, 62, 90}, {0x20903C64, 0x20903E5A}},
        {"two messages", {0x90, 60, 100, 0x80, 60, 0}, {0x20903C64, 0x20803C00}},
        {"real time inside a message", {0x90, 60, 0xF8, 100}, {0x10F80000, 0x20903C64}},
        {"song position", {0xF2, 1, 2}, {0x10F20102}},
        {"tune request", {0xF6}, {0x10F60000}},
        {"stray data bytes", {60, 100}, {}},
        {"incomplete last message", {0x90, 60, 100, 0xB0, 1}, {0x20903C64}},
        {"cut short by a status byte", {0x90, 60, 0xB0, 1, 5}, {0x20B00105}},
        {"undefined status", {0xF4, 0xB0, 1, 5}, {0x20B00105}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 42 is an arbitrary time stamp that must be copied to every packet made from the
        // bytes.
        const std::vector<UmpPacket> packets = midi::umpFromBytes(c.bytes, 42);
        std::vector<std::uint32_t> words;
        for (const UmpPacket& p : packets) {
            EXPECT_EQ(p.wordCount, 1u);
            EXPECT_EQ(p.timeStamp, 42u);
            words.push_back(p.words[0]);
        }
        EXPECT_EQ(words, c.words);
    }
}

TEST(MidiConvertersTest, TheGroupGoesIntoBitsTwentyFourToTwentySeven) {
    const std::vector<UmpPacket> packets = midi::umpFromBytes(Bytes{0x90, 60, 100}, 0, 5);
    ASSERT_EQ(packets.size(), 1u);
    // The top four bits hold the message type, 2, and the next four the group, 5, hence 0x25.
    EXPECT_EQ(packets[0].words[0], 0x25903C64u);
}

TEST(MidiConvertersTest, SystemExclusiveTravelsInSixByteChunksAndComesBackWhole) {
    struct Case {
        const char* name;
        Bytes message;
        std::size_t packets;
    };
    // The packet count is the payload between 0xF0 and 0xF7 divided by six and rounded up, but at
    // least one: 0 and 6 bytes take one packet, 7 take two and 13 take three.
    const Case cases[] = {
        {"empty payload", {0xF0, 0xF7}, 1},
        {"one packet", {0xF0, 1, 2, 3, 4, 5, 6, 0xF7}, 1},
        {"start and end", {0xF0, 1, 2, 3, 4, 5, 6, 7, 0xF7}, 2},
        {"start, continue, end", {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0xF7}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<UmpPacket> packets = midi::umpFromBytes(c.message);
        ASSERT_EQ(packets.size(), c.packets);
        Bytes back;
        for (const UmpPacket& p : packets) {
            EXPECT_EQ(p.words[0] >> 28, 0x3u);
            // The parts are joined without adding anything, so 0xF0 must come from the first
            // packet alone and 0xF7 from the last.
            const Bytes part = midi::bytesFromUmp(p);
            back.insert(back.end(), part.begin(), part.end());
        }
        EXPECT_EQ(back, c.message);
    }
    EXPECT_TRUE(midi::umpFromBytes(Bytes{0xF0, 1, 2}).empty()) << "no end";
}

TEST(MidiConvertersTest, EveryShortMessageSurvivesTheRoundTrip) {
    for (int status = 0x80; status <= 0xFF; ++status) {
        const int length = midi::dataLength(std::uint8_t(status));
        // A negative length marks a status that starts no short message, so there is nothing to
        // send round.
        if (length < 0) continue;
        for (int d1 : {0, 1, 64, 127}) {
            Bytes message{std::uint8_t(status)};
            if (length > 0) message.push_back(std::uint8_t(d1));
            // The second data byte differs from the first, for example 63 beside 64, so swapped
            // bytes would fail. It also stays within 0 to 127.
            if (length > 1) message.push_back(std::uint8_t(127 - d1));
            SCOPED_TRACE(status);
            const std::vector<UmpPacket> packets = midi::umpFromBytes(message);
            ASSERT_EQ(packets.size(), 1u);
            EXPECT_EQ(midi::bytesFromUmp(packets[0]), message);
        }
    }
}

TEST(MidiConvertersTest, PacketsOfOtherTypesHaveNoMidi1Bytes) {
    // Type and status must agree. The third word has the channel voice type 2 with the system
    // status 0xF8, the fourth the system type 1 with the note on 0x90, and the rest are of types
    // 0, 4 and 15.
    const std::uint32_t words[] = {0x00000000, 0x40903C00, 0x20F80000, 0x10903C64, 0xF0000000};
    for (std::uint32_t w : words) {
        SCOPED_TRACE(w);
        UmpPacket p;
        p.wordCount = 1;
        p.words[0] = w;
        EXPECT_TRUE(midi::bytesFromUmp(p).empty());
    }
}

} // namespace
} // namespace vl
