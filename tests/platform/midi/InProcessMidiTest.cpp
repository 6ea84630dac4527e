/*
 * Exercises the in-process MIDI system: clients, virtual sources, input ports and the queue
 * between them. A source hands in a packet list with received, which queues it for the connected
 * ports. The handlers run later, inside drain or on the thread begun by startDelivery. Most tests
 * use drain, so they decide exactly when delivery happens. Notifications about sources coming and
 * going take the same queue.
 */
#include "midi/InProcessMidi.h"
#include "core/Clock.h"

#include <gtest/gtest.h>

#include <future>

namespace vl {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Packs the messages one to a packet, with time stamp 0, which the system replaces by the time of
// sending. The result of add is not looked at, so keep these lists short: the list has a fixed
// size and refuses what does not fit.
MidiPacketList packets(std::initializer_list<Bytes> messages) {
    MidiPacketList list;
    for (const Bytes& m : messages)
        list.add(0, m);
    return list;
}

// What one port received: the connection reference and the first word of each packet.
struct Heard {
    MidiConnectionRef connection;
    std::vector<std::uint32_t> words;
    bool operator==(const Heard&) const = default;
};

// A client with one input port that records what reaches it. Both handlers capture this, so a
// Listener must not be moved or copied once open has been called.
struct Listener {
    std::vector<Heard> heard;
    int notifications = 0;
    MidiRef client = 0;
    MidiRef port = 0;

    void open(InProcessMidi& midi, const QString& name) {
        client = midi.createClient(name, [this] { ++notifications; });
        port = midi.createInputPort(client, name + " in",
                                    [this](const UmpEventList& list, MidiConnectionRef ref) {
                                        Heard h{ref, {}};
                                        for (const UmpPacket& p : list)
                                            h.words.push_back(p.words[0]);
                                        heard.push_back(h);
                                    });
    }
};

TEST(InProcessMidiTest, SourcesAreListedInOrderWithTheirNames) {
    InProcessMidi midi;
    const MidiRef a = midi.createClient(QStringLiteral("Remote"), {});
    const MidiRef ipad = midi.createVirtualSource(a, QStringLiteral("MetaGrid"));
    const MidiRef b = midi.createClient(QStringLiteral("Keyboard"), {});
    const MidiRef keys = midi.createVirtualSource(b, QStringLiteral("Keystation"));
    ASSERT_EQ(midi.numberOfSources(), 2);
    EXPECT_EQ(midi.source(0), ipad);
    EXPECT_EQ(midi.source(1), keys);
    // An index past the end or below zero gives the null reference 0 and not an error.
    EXPECT_EQ(midi.source(2), 0u);
    EXPECT_EQ(midi.source(-1), 0u);
    EXPECT_EQ(midi.displayName(keys), QStringLiteral("Keystation"));
    EXPECT_EQ(midi.displayName(a), QString()) << "a client is no endpoint";
    EXPECT_EQ(midi.createVirtualSource(12345, QStringLiteral("x")), 0u) << "no such client";
}

TEST(InProcessMidiTest, AConnectedPortHearsTheSourceWithItsReferenceAndOthersDoNot) {
    InProcessMidi midi;
    Listener connected, apart;
    connected.open(midi, QStringLiteral("one"));
    apart.open(midi, QStringLiteral("two"));
    const MidiRef device = midi.createClient(QStringLiteral("Device"), {});
    const MidiRef source = midi.createVirtualSource(device, QStringLiteral("Device"));
    // The second connection of the same pair replaces the first. One delivery with reference 9 is
    // expected below, not two with 7 and 9.
    ASSERT_TRUE(midi.connectSource(connected.port, source, 7));
    ASSERT_TRUE(midi.connectSource(connected.port, source, 9)) << "again: the reference is replaced";
    EXPECT_FALSE(midi.connectSource(connected.port, 4242, 1)) << "no such source";
    // Runs the notifications queued by the set-up, so that the next drain has just the message
    // list left.
    midi.drain();

    ASSERT_TRUE(midi.received(source, packets({{0x90, 60, 100}, {0x80, 60, 0}})));
    EXPECT_TRUE(connected.heard.empty()) << "nothing before delivery";
    midi.drain();
    // Two packets sent in one list arrive in one handler call. In the first word 60 is 0x3C and
    // 100 is 0x64.
    EXPECT_EQ(connected.heard, (std::vector<Heard>{{9, {0x20903C64, 0x20803C00}}})) << "one event list";
    EXPECT_TRUE(apart.heard.empty());
}

// A receiver that gets round to a message late still learns when it was played.
TEST(InProcessMidiTest, PacketsCarryTheTimeTheyWereSentNotTheTimeTheyAreDelivered) {
    // A hand-driven clock makes the stamps exact: sending happens at 50.0 and 50.9 seconds, the
    // drain at 52.9.
    ManualClock clock(50.0);
    ScopedClock scoped(clock);
    InProcessMidi midi;
    std::vector<std::uint64_t> stamps;
    const MidiRef client = midi.createClient(QStringLiteral("Late"), {});
    const MidiRef port =
        midi.createInputPort(client, QStringLiteral("in"), [&](const UmpEventList& list, MidiConnectionRef) {
            for (const UmpPacket& p : list)
                stamps.push_back(p.timeStamp);
        });
    const MidiRef device = midi.createClient(QStringLiteral("Device"), {});
    const MidiRef source = midi.createVirtualSource(device, QStringLiteral("Device"));
    midi.connectSource(port, source, 0);

    midi.received(source, packets({{0x90, 60, 100}})); // "now": stamped at 50 s
    clock.advance(0.9);
    MidiPacketList stamped;
    stamped.add(midi::timeStamp(49.5), Bytes{0x90, 62, 100}); // the sender's own stamp is kept
    midi.received(source, stamped);
    clock.advance(2);
    midi.drain();
    // Delivery follows the order of sending and does not sort by stamp, so 50.0 comes ahead of
    // 49.5.
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_DOUBLE_EQ(midi::seconds(stamps[0]), 50.0);
    EXPECT_DOUBLE_EQ(midi::seconds(stamps[1]), 49.5);
}

TEST(InProcessMidiTest, EveryClientHearsOfSourcesComingAndGoing) {
    InProcessMidi midi;
    Listener a, b;
    a.open(midi, QStringLiteral("a"));
    b.open(midi, QStringLiteral("b"));
    const MidiRef device = midi.createClient(QStringLiteral("Device"), {});
    const MidiRef source = midi.createVirtualSource(device, QStringLiteral("Device"));
    // The count is one notification for each of the two listeners. The device client was created
    // without a handler and adds nothing, and neither does creating a client.
    EXPECT_EQ(midi.drain(), 2u);
    EXPECT_EQ(a.notifications, 1);
    EXPECT_EQ(b.notifications, 1);

    midi.connectSource(a.port, source, 1);
    midi.disposeClient(device);
    midi.drain();
    // The count rises by one, from the source leaving with its client. The connection made just
    // before notifies nobody.
    EXPECT_EQ(a.notifications, 2);
    EXPECT_EQ(midi.numberOfSources(), 0);
    EXPECT_FALSE(midi.received(source, packets({{0x90, 60, 100}}))) << "the source is gone";
}

TEST(InProcessMidiTest, ADisposedClientGetsNothingThatWasStillQueued) {
    InProcessMidi midi;
    Listener gone;
    gone.open(midi, QStringLiteral("gone"));
    const MidiRef device = midi.createClient(QStringLiteral("Device"), {});
    const MidiRef source = midi.createVirtualSource(device, QStringLiteral("Device"));
    midi.connectSource(gone.port, source, 1);
    midi.received(source, packets({{0xB0, 1, 20}}));
    // Two things are waiting for this client by now, the notice of the new source and the
    // controller message. Disposal must drop both, or the drain would call handlers of a client
    // that is gone.
    midi.disposeClient(gone.client);
    midi.drain();
    EXPECT_TRUE(gone.heard.empty());
    EXPECT_EQ(gone.notifications, 0);
}

TEST(InProcessMidiTest, TheDeliveryThreadDeliversInOrderOffTheCallersThread) {
    InProcessMidi midi;
    // Filled on the delivery thread and read by the test at the end. The promise, set after the
    // hundredth push, puts the writes before that read.
    std::vector<std::uint32_t> words;
    std::promise<std::thread::id> lastOn;
    const MidiRef client = midi.createClient(QStringLiteral("Counter"), {});
    const MidiRef port =
        midi.createInputPort(client, QStringLiteral("in"), [&](const UmpEventList& list, MidiConnectionRef) {
            for (const UmpPacket& p : list)
                words.push_back(p.words[0] & 0xFF);
            // Each list holds one packet, so the size passes 100 just once and the promise is set
            // a single time.
            if (words.size() == 100) lastOn.set_value(std::this_thread::get_id());
        });
    const MidiRef device = midi.createClient(QStringLiteral("Device"), {});
    const MidiRef source = midi.createVirtualSource(device, QStringLiteral("Device"));
    midi.connectSource(port, source, 0);
    midi.startDelivery();
    for (int i = 0; i < 100; ++i)
        midi.received(source, packets({{0xB0, 1, std::uint8_t(i)}}));
    // Blocks until all hundred messages have been handled, so a lost one shows as a test that does
    // not finish.
    const std::thread::id on = lastOn.get_future().get();
    EXPECT_NE(on, std::this_thread::get_id());
    std::vector<std::uint32_t> expected(100);
    for (int i = 0; i < 100; ++i)
        expected[std::size_t(i)] = std::uint32_t(i);
    // The words and the promise are destroyed before the system, which is declared first, so the
    // port that refers to them has to go before the test ends.
    midi.disposeClient(client);
    EXPECT_EQ(words, expected);
}

TEST(InProcessMidiTest, TheScopedSystemIsCurrentOnlyWhileItLives) {
    MidiSystem* before = &MidiSystem::current();
    EXPECT_EQ(before, &InProcessMidi::process());
    {
        ScopedMidi scoped;
        EXPECT_EQ(&MidiSystem::current(), &scoped.midi());
    }
    EXPECT_EQ(&MidiSystem::current(), before);
}

} // namespace
} // namespace vl
