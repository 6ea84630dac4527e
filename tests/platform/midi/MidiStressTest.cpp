// The in-process MIDI system's delivery thread under load: many senders at once, a client disposed
// of while events for it are queued, and the system destroyed with deliveries in flight. Run under
// ThreadSanitizer by `scripts/test --sanitize=thread`.
#include "midi/InProcessMidi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vl {
namespace {

constexpr int senders = 6;
constexpr int messagesEach = 400;

// Note number and velocity carry the sender and the message's number (0…399 in two 7-bit bytes).
MidiPacketList message(int sender, int n) {
    MidiPacketList list;
    const std::uint8_t bytes[] = {std::uint8_t(0x90 | sender), std::uint8_t(n >> 7), std::uint8_t(n & 0x7F)};
    list.add(0, bytes);
    return list;
}

// What one port heard, per sender, in the order heard.
struct Heard {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<int>> bySender = std::vector<std::vector<int>>(senders);
    int total = 0;

    void hear(const UmpEventList& list) {
        std::lock_guard lock(mutex);
        for (const UmpPacket& p : list) {
            const int sender = int((p.words[0] >> 16) & 0x0F);
            const int n = int((p.words[0] >> 8) & 0x7F) << 7 | int(p.words[0] & 0x7F);
            bySender[std::size_t(sender)].push_back(n);
            ++total;
        }
        changed.notify_all();
    }
    // Waits until `count` messages arrived; false when they did not within a long bound.
    bool waitFor(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return total >= count; });
    }
};

// One source per sender, all connected to `port`.
std::vector<MidiRef> sources(InProcessMidi& midi, MidiRef port) {
    std::vector<MidiRef> made;
    for (int s = 0; s < senders; ++s) {
        const MidiRef client = midi.createClient(QStringLiteral("sender %1").arg(s), {});
        made.push_back(midi.createVirtualSource(client, QStringLiteral("source %1").arg(s)));
        midi.connectSource(port, made.back(), MidiConnectionRef(s));
    }
    return made;
}

void sendAll(InProcessMidi& midi, const std::vector<MidiRef>& from) {
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s)
        threads.emplace_back([&midi, &from, s] {
            for (int n = 0; n < messagesEach; ++n)
                midi.received(from[std::size_t(s)], message(s, n));
        });
    for (std::thread& t : threads)
        t.join();
}

TEST(InProcessMidiStressTest, ManySendersAtOnceAreHeardCompleteAndInOrder) {
    InProcessMidi midi;
    Heard heard;
    const MidiRef listener = midi.createClient(QStringLiteral("listener"), [] {});
    const MidiRef port =
        midi.createInputPort(listener, QStringLiteral("in"),
                             [&heard](const UmpEventList& list, MidiConnectionRef) { heard.hear(list); });
    const std::vector<MidiRef> from = sources(midi, port);
    midi.startDelivery();
    sendAll(midi, from);
    ASSERT_TRUE(heard.waitFor(senders * messagesEach));
    std::lock_guard lock(heard.mutex);
    EXPECT_EQ(heard.total, senders * messagesEach);
    for (int s = 0; s < senders; ++s) {
        SCOPED_TRACE(s);
        const std::vector<int>& got = heard.bySender[std::size_t(s)];
        ASSERT_EQ(got.size(), std::size_t(messagesEach));
        for (int n = 0; n < messagesEach; ++n)
            ASSERT_EQ(got[std::size_t(n)], n) << "in the order sent";
    }
}

TEST(InProcessMidiStressTest, NoCallbackRunsAfterItsClientIsDisposedOf) {
    InProcessMidi midi;
    std::atomic<bool> disposed = false;
    std::atomic<int> afterwards = 0;
    std::atomic<int> calls = 0;
    const MidiRef listener = midi.createClient(QStringLiteral("listener"), [] {});
    const MidiRef port =
        midi.createInputPort(listener, QStringLiteral("in"), [&](const UmpEventList&, MidiConnectionRef) {
            if (disposed) ++afterwards;
            ++calls;
            std::this_thread::yield();
        });
    const std::vector<MidiRef> from = sources(midi, port);
    midi.startDelivery();
    std::thread sending([&] { sendAll(midi, from); });
    // Midway: once some deliveries ran, while more are queued and being sent.
    while (calls < 50)
        std::this_thread::yield();
    midi.disposeClient(listener);
    disposed = true;
    sending.join();
    // The queue empties on the delivery thread; nothing reaches the disposed client.
    while (midi.queued() > 0)
        std::this_thread::yield();
    EXPECT_EQ(afterwards, 0);
    EXPECT_LT(calls, senders * messagesEach);
}

TEST(InProcessMidiStressTest, TheSystemGoesWhileDeliveriesAreInFlight) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Heard heard;
        auto token = std::make_shared<int>(0);
        auto midi = std::make_unique<InProcessMidi>();
        const MidiRef listener = midi->createClient(QStringLiteral("listener"), [] {});
        const MidiRef port = midi->createInputPort(
            listener, QStringLiteral("in"),
            [&heard, token](const UmpEventList& list, MidiConnectionRef) { heard.hear(list); });
        const std::vector<MidiRef> from = sources(*midi, port);
        midi->startDelivery();
        for (int n = 0; n < messagesEach; ++n)
            midi->received(from[std::size_t(n % senders)], message(n % senders, n));
        // Destroyed with the queue still being delivered: the worker stops, is joined, and every
        // callback goes with the system.
        midi.reset();
        EXPECT_EQ(token.use_count(), 1);
        std::lock_guard lock(heard.mutex);
        EXPECT_LE(heard.total, messagesEach);
        for (int s = 0; s < senders; ++s) {
            const std::vector<int>& got = heard.bySender[std::size_t(s)];
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], s + int(i) * senders) << "what was heard is the start of what was sent";
        }
    }
}

} // namespace
} // namespace vl
