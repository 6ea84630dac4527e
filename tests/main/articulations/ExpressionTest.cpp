/*
 * Checks how raw MIDI messages are sent out through a source that Expression creates on demand.
 * Each sending test makes the source with a first message, connects a receiving port with
 * listen(), empties what has arrived so far and then examines the lists delivered for the next
 * send. Delivery happens when the test drains the in-process MIDI system, so the order of send,
 * clock step and drain matters. A last test covers recognising a machine by its folders.
 */
#include "articulations/Expression.h"
#include "TestEnv.h"
#include "midi/InProcessMidi.h"

#include <QDir>

namespace vl {
namespace {

using Messages = std::vector<std::vector<std::uint8_t>>;

class ExpressionTest : public test::EnvTest {
protected:
    // A port of another client connected to every source, as Logic's would be.
    void listen() {
        const MidiRef client = midi.midi().createClient(QStringLiteral("Logic"), {});
        port = midi.midi().createInputPort(
            client, QStringLiteral("in"),
            [this](const UmpEventList& list, MidiConnectionRef) { lists.push_back(list); });
        // Connects just the sources that exist at this moment, so a test must send once before
        // calling listen(), or the port hears nothing.
        for (int i = 0; i < midi.midi().numberOfSources(); ++i)
            midi.midi().connectSource(port, midi.midi().source(i), 0);
    }

    ScopedMidi midi;
    MidiRef port = 0;
    std::vector<UmpEventList> lists;
};

TEST_F(ExpressionTest, AnEmptyListCreatesNothing) {
    Expression expression(midi.midi());
    expression.sendRaw({});
    EXPECT_FALSE(expression.ready());
    // Creating the source waits for a real message; neither the constructor nor an empty send
    // makes one.
    EXPECT_EQ(midi.midi().numberOfSources(), 0);
    EXPECT_EQ(midi.midi().queued(), 0u);
}

TEST_F(ExpressionTest, TheFirstSendMakesTheSourceAndDeliversEveryMessageInOneList) {
    Expression expression(midi.midi());
    expression.sendRaw({{0xB0, 1, 10}});
    ASSERT_TRUE(expression.ready());
    ASSERT_EQ(midi.midi().numberOfSources(), 1);
    EXPECT_EQ(midi.midi().displayName(midi.midi().source(0)), QStringLiteral("VelmorShortCuts"));
    EXPECT_EQ(midi.midi().nameOf(expression.client()), QStringLiteral("VelmorShortCuts CC"));
    listen();
    // Clears away anything left from the first send, so that the counts below concern the second
    // send alone.
    midi.midi().drain();
    lists.clear();

    const std::uint64_t sent = midi::now();
    expression.sendRaw({{0x90, 24, 100}, {0x80, 24, 0}});
    // The clock moves between sending and delivery, so a time stamp taken at delivery would differ
    // from the one noted before the send.
    env.clock().advance(1);
    midi.midi().drain();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 2u);
    // A MIDI 1.0 channel voice message in one UMP word: type 2, group 0, then the three bytes.
    // 0x90, 24, 100 becomes 0x20 90 18 64.
    EXPECT_EQ(lists[0][0].words[0], 0x20901864u);
    EXPECT_EQ(lists[0][1].words[0], 0x20801800u);
    EXPECT_EQ(lists[0][0].timeStamp, sent) << "sent now: the time it went out, not the delivery's";
    EXPECT_EQ(lists[0][1].timeStamp, sent);
    EXPECT_EQ(midi.midi().numberOfSources(), 1) << "made once";
}

TEST_F(ExpressionTest, MessagesBeyondOneListGoOutInOrderInFurtherLists) {
    Expression expression(midi.midi());
    expression.sendRaw({{0xB0, 1, 0}});
    listen();
    midi.midi().drain();
    lists.clear();
    Messages many;
    // The controller value doubles as a sequence number, 0 to 49, so a lost, repeated or swapped
    // message shows in the result.
    for (int i = 0; i < 50; ++i)
        many.push_back({0xB0, 1, std::uint8_t(i)});
    expression.sendRaw(many);
    midi.midi().drain();
    std::vector<int> values;
    // The lowest seven bits of the word are the last data byte, here the controller value.
    for (const UmpEventList& list : lists)
        for (const UmpPacket& p : list)
            values.push_back(int(p.words[0] & 0x7F));
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[std::size_t(i)] = i;
    EXPECT_EQ(values, expected);
    EXPECT_GT(lists.size(), 1u);
}

TEST_F(ExpressionTest, TheDevelopersMachineIsKnownByItsFolders) {
    struct Case {
        const char* name;
        QString folder;
        bool file;
        bool developer;
    };
    const Case cases[] = {
        {"neither folder", {}, false, false},
        {"the patch folder", "DEV APP QX/VelmorPatch", false, true},
        {"the old patch folder", "DEV APP QX/OLD/VelmorPatch", false, true},
        {"a file of that name", "DEV APP QX/VelmorPatch", true, false},
        {"another folder", "DEV APP QX/VelmorShortCuts", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one home folder, so what the previous case created has to go first.
        QDir(env.folders().inHome(QStringLiteral("DEV APP QX"))).removeRecursively();
        if (!c.folder.isEmpty()) {
            const QString path = env.folders().inHome(c.folder);
            if (c.file)
                ASSERT_TRUE(test::writeAll(path, "x"));
            else
                ASSERT_TRUE(QDir().mkpath(path));
        }
        // The name must belong to a folder; a file of the same name does not count.
        EXPECT_EQ(Expression::isOrwenSetup(), c.developer);
    }
}

} // namespace
} // namespace vl
