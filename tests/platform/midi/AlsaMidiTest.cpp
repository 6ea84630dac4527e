/*
 * Checks the ALSA side of MIDI at three levels. The first tests convert between MIDI bytes,
 * sequencer events and UMP words and need no sequencer. The next ones cover the fallback on the
 * in-process system when no sequencer opens, and the last sends a message through a real one.
 * Since a machine either has a sequencer or not, the tests that depend on it skip themselves in
 * the other case.
 */
#include "midi/AlsaMidi.h"
#include "midi/AlsaEvents.h"
#include "midi/InProcessMidi.h"

#include <gtest/gtest.h>

#include <climits>
#include <future>
#include <optional>

namespace vl {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(AlsaEventsTest, EveryMessageTheSequencerCarriesComesBackAsTheSameBytes) {
    // A note on with velocity 0 has to come back as 0x90 and not as a note off. Pitch bend has its
    // low seven bits first, so {0xE2, 0, 0x40} is 64 * 128 = 8192, the centre.
    const Bytes messages[] = {
        {0x80, 60, 0},   {0x9F, 60, 100},
        {0x90, 61, 0},   {0xA2, 30, 20},
        {0xB0, 1, 127},  {0xB3, 64, 0},
        {0xC4, 12},      {0xD5, 99},
        {0xE0, 0, 0},    {0xE1, 0x7F, 0x7F},
        {0xE2, 0, 0x40}, {0xF1, 0x35},
        {0xF2, 5, 9},    {0xF3, 3},
        {0xF6},          {0xF8},
        {0xFA},          {0xFB},
        {0xFC},          {0xFE},
        {0xFF},          {0xF0, 0x7E, 1, 2, 0xF7},
    };
    for (const Bytes& m : messages) {
        SCOPED_TRACE(::testing::PrintToString(m));
        // The event starts uninitialized, so eventFromMessage has to set everything that
        // messageFromEvent reads.
        snd_seq_event_t event;
        ASSERT_TRUE(alsa::eventFromMessage(m, event));
        EXPECT_EQ(alsa::messageFromEvent(event), m);
    }
}

TEST(AlsaEventsTest, EventsCarryTheMeaningTheSequencerGivesThem) {
    snd_seq_event_t event;
    ASSERT_TRUE(alsa::eventFromMessage(Bytes{0x93, 60, 100}, event));
    EXPECT_EQ(event.type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(event.data.note.channel, 3);
    EXPECT_EQ(event.data.note.note, 60);
    EXPECT_EQ(event.data.note.velocity, 100);
    ASSERT_TRUE(alsa::eventFromMessage(Bytes{0xE0, 0, 0}, event));
    EXPECT_EQ(event.type, SND_SEQ_EVENT_PITCHBEND);
    // The sequencer counts bend from the centre, so the 14-bit value 0 becomes 0 - 8192.
    EXPECT_EQ(event.data.control.value, -8192);
    ASSERT_TRUE(alsa::eventFromMessage(Bytes{0xB0, 7, 90}, event));
    EXPECT_EQ(event.type, SND_SEQ_EVENT_CONTROLLER);
    EXPECT_EQ(event.data.control.param, 7u);
    EXPECT_EQ(event.data.control.value, 90);
}

TEST(AlsaEventsTest, APitchBendOutOfRangeFromAnotherClientIsHeldAtItsEnds) {
    // The value must be limited before 8192 is added to it. INT_MAX - 8191 is the smallest value
    // for which that sum would overflow an int, so it is tested beside INT_MAX.
    const struct {
        int value;
        Bytes expected;
    } cases[] = {
        {8191, {0xE0, 0x7F, 0x7F}}, {INT_MAX, {0xE0, 0x7F, 0x7F}}, {INT_MAX - 8191, {0xE0, 0x7F, 0x7F}},
        {-8192, {0xE0, 0, 0}},      {INT_MIN, {0xE0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        snd_seq_event_t event{};
        snd_seq_ev_set_pitchbend(&event, 0, c.value);
        EXPECT_EQ(alsa::messageFromEvent(event), c.expected);
    }
}

TEST(AlsaEventsTest, WhatIsNoCompleteMessageMakesNoEvent) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // One event stands for one whole message, so the byte count must fit the status exactly: 0xC0
    // takes one data byte, and a second is refused rather than ignored.
    const Case cases[] = {
        {"empty", {}},
        {"data byte", {60, 100}},
        {"short note", {0x90, 60}},
        {"too long", {0xC0, 1, 2}},
        {"data byte with bit 7", {0x90, 60, 0x80}},
        {"undefined status", {0xF4}},
        {"unended system exclusive", {0xF0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snd_seq_event_t event;
        EXPECT_FALSE(alsa::eventFromMessage(c.bytes, event));
    }
}

TEST(AlsaEventsTest, AnnouncementsAreSetUpChangesAndNoMidi) {
    snd_seq_event_t event;
    // Cleared once, after which only the type changes, so the answers below depend on the type
    // alone.
    snd_seq_ev_clear(&event);
    for (int type : {SND_SEQ_EVENT_CLIENT_START, SND_SEQ_EVENT_CLIENT_EXIT, SND_SEQ_EVENT_CLIENT_CHANGE,
                     SND_SEQ_EVENT_PORT_START, SND_SEQ_EVENT_PORT_EXIT, SND_SEQ_EVENT_PORT_CHANGE}) {
        SCOPED_TRACE(type);
        event.type = snd_seq_event_type_t(type);
        EXPECT_TRUE(alsa::isSetupChange(event));
        EXPECT_TRUE(alsa::messageFromEvent(event).empty());
    }
    // A subscription joins ports that already exist, so it is not reported as a change of the
    // set-up.
    event.type = SND_SEQ_EVENT_PORT_SUBSCRIBED;
    EXPECT_FALSE(alsa::isSetupChange(event));
    event.type = SND_SEQ_EVENT_NOTEON;
    EXPECT_FALSE(alsa::isSetupChange(event));
}

TEST(AlsaEventsTest, AnEventReachesTheListenerAsMidi1Words) {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_controller(&event, 2, 1, 64);
    const UmpEventList packets = alsa::umpFromEvent(event);
    ASSERT_EQ(packets.size(), 1u);
    // Message type 2 and group 0 give 0x20, controller on channel 2 gives 0xB2, then come
    // controller 1 and value 64, which is 0x40.
    EXPECT_EQ(packets[0].words[0], 0x20B20140u);
}

TEST(AlsaMidiTest, EndpointReferencesHoldTheSequencerAddress) {
    int client = 0, port = 0;
    // Packing and unpacking the address are static calls, so this runs without an open sequencer.
    const MidiRef ref = AlsaMidi::endpointRef(129, 3);
    ASSERT_TRUE(AlsaMidi::addressOf(ref, client, port));
    EXPECT_EQ(client, 129);
    EXPECT_EQ(port, 3);
    EXPECT_FALSE(AlsaMidi::addressOf(5, client, port)) << "a client or port reference";
}

// Where no sequencer opens (no kernel sequencer), opening answers nothing with the reason, and
// the program keeps the in-process system.
TEST(AlsaMidiTest, AFailedOpenGivesItsReasonAndLeavesTheCurrentSystemAlone) {
    QString error;
    std::unique_ptr<AlsaMidi> alsa = AlsaMidi::open(&error);
    // Where opening succeeds there is no failure to look at, so the test is skipped instead of
    // passing without a check.
    if (alsa) GTEST_SKIP() << "a sequencer opens on this machine";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(&MidiSystem::current(), &InProcessMidi::process());
}

// The program's choice: without a sequencer it keeps the in-process system, delivering on its
// own thread, and says why.
TEST(AlsaMidiTest, WithoutASequencerTheProgramFallsBackOnTheInProcessSystem) {
    // Held in an optional so that the branch below can destroy it early and look at what is
    // current afterwards. The true asks for a sequencer.
    std::optional<ProgramMidi> program(std::in_place, true);
    if (program->sequencer()) {
        program.reset();
        EXPECT_EQ(&MidiSystem::current(), &InProcessMidi::process()) << "the sequencer goes with its owner";
        GTEST_SKIP() << "a sequencer opens on this machine";
    }
    MidiSystem& chosen = program->system();
    EXPECT_EQ(&chosen, &InProcessMidi::process());
    EXPECT_EQ(&MidiSystem::current(), &chosen);
    EXPECT_FALSE(program->reason().isEmpty());

    // Delivered on the system's thread, not waiting for a drain.
    InProcessMidi& midi = InProcessMidi::process();
    // Nothing here calls drain, so waiting on this promise returns only if the system delivers on
    // a thread of its own.
    std::promise<std::uint32_t> heard;
    const MidiRef client = midi.createClient(QStringLiteral("fallback test"), {});
    const MidiRef port =
        midi.createInputPort(client, QStringLiteral("in"), [&](const UmpEventList& list, MidiConnectionRef) {
            heard.set_value(list[0].words[0]);
        });
    const MidiRef device = midi.createClient(QStringLiteral("fallback device"), {});
    const MidiRef source = midi.createVirtualSource(device, QStringLiteral("fallback device"));
    midi.connectSource(port, source, 0);
    MidiPacketList list;
    list.add(0, Bytes{0xB0, 1, 9});
    midi.received(source, list);
    // The bytes 0xB0, 1, 9 arrive as one word behind the 0x20 of type 2 and group 0.
    EXPECT_EQ(heard.get_future().get(), 0x20B00109u);
    // The process-wide system outlives this test and its port handler refers to a local promise,
    // so the clients must be disposed of here.
    midi.disposeClient(client);
    midi.disposeClient(device);

    const ProgramMidi simulation(false);
    EXPECT_TRUE(simulation.reason().isEmpty()) << "no sequencer wanted (simulation)";
    EXPECT_FALSE(simulation.sequencer());
}

TEST(AlsaMidiTest, AMessageTravelsThroughTheSequencerFromAVirtualSourceToAnInputPort) {
    QString error;
    std::unique_ptr<AlsaMidi> alsa = AlsaMidi::open(&error);
    if (!alsa) GTEST_SKIP() << "no sequencer opens here: " << error.toStdString();
    const MidiRef sender = alsa->createClient(QStringLiteral("vl test sender"), {});
    const MidiRef source = alsa->createVirtualSource(sender, QStringLiteral("vl test source"));
    std::promise<std::pair<std::uint32_t, MidiConnectionRef>> heard;
    bool once = false;
    const MidiRef receiver = alsa->createClient(QStringLiteral("vl test receiver"), {});
    const MidiRef port = alsa->createInputPort(receiver, QStringLiteral("in"),
                                               [&](const UmpEventList& list, MidiConnectionRef ref) {
                                                   // A promise can be set only once and throws on a
                                                   // second try, so later lists are ignored.
                                                   if (once || list.empty()) return;
                                                   once = true;
                                                   heard.set_value({list[0].words[0], ref});
                                               });
    ASSERT_NE(source, 0u);
    ASSERT_TRUE(alsa->connectSource(port, source, 77));
    bool listed = false;
    // Other programs and devices may have sources on this machine too, so ours is searched for and
    // not expected at a fixed index.
    for (int i = 0; i < alsa->numberOfSources(); ++i)
        listed = listed || alsa->source(i) == source;
    EXPECT_TRUE(listed);
    // Only the end is compared, which leaves room for a prefix in front of the name.
    EXPECT_TRUE(alsa->displayName(source).endsWith(QStringLiteral("vl test source")));
    MidiPacketList list;
    list.add(0, Bytes{0x90, 64, 90});
    ASSERT_TRUE(alsa->received(source, list));
    const auto [word, ref] = heard.get_future().get();
    // 64 is 0x40 and 90 is 0x5A, after the note on status 0x90. The 77 given to connectSource
    // comes back with the list.
    EXPECT_EQ(word, 0x2090405Au);
    EXPECT_EQ(ref, 77u);
    // The handler uses heard and once, which are declared after alsa and so destroyed before it.
    // Disposing of the receiver first ends its use of them.
    alsa->disposeClient(receiver);
    alsa->disposeClient(sender);
}

} // namespace
} // namespace vl
