/*
 * Drives the in-process input through clicks, keys, drags, scrolls and typed text, and checks the
 * list of posted events, what the registered sinks receive, the pointer and the time since each
 * type of event. The fixture puts a fresh input in place and registers a recording sink with it,
 * so both views of an event can be compared. Waits inside an action advance the environment's
 * clock, which lets the tests check exact times.
 */
#include "TestEnv.h"
#include "input/InProcessInput.h"
#include "input/KeyboardLayout.h"

#include <vector>

namespace vl {
namespace {

// Records what reaches a sink, in order.
class RecordingSink final : public EventSink {
public:
    void keyEvent(const KeyEvent& e) override { keys.push_back(e); }
    void mouseEvent(const MouseEvent& e) override { mice.push_back(e); }
    void scrollEvent(const ScrollEvent& e) override { scrolls.push_back(e); }
    void typeText(const QString& text) override { typed.push_back(text); }
    void typeTextToProcess(std::int32_t pid, const QString& text) override {
        typedTo.emplace_back(pid, text);
    }
    std::vector<KeyEvent> keys;
    std::vector<MouseEvent> mice;
    std::vector<ScrollEvent> scrolls;
    std::vector<QString> typed;
    std::vector<std::pair<std::int32_t, QString>> typedTo;
};

class InputTest : public test::EnvTest {
protected:
    // `scoped` is a member and so already in place, which makes the current input the same one
    // that input() returns.
    void SetUp() override { InProcessInput::current().addSink(&sink); }
    // The input knows the sink by its address, and `sink` is destroyed before `scoped`, so it has
    // to be unregistered first.
    void TearDown() override { InProcessInput::current().removeSink(&sink); }
    InProcessInput& input() { return scoped.input(); }
    ScopedInput scoped;
    RecordingSink sink;
};

TEST_F(InputTest, ClickIsMoveDownUpWithItsBlockingWaits) {
    const double t0 = env.clock().now();
    input().click({100, 200});
    const auto& posted = input().posted();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].type, EventType::mouseMoved);
    EXPECT_EQ(posted[1].type, EventType::leftMouseDown);
    EXPECT_EQ(posted[2].type, EventType::leftMouseUp);
    EXPECT_NEAR(posted[0].time - t0, 0.0, 1e-9);
    // The click waits 60 ms after the move, 40 ms after the press and 40 ms after the release,
    // giving 0.06, 0.10 and 0.14. No event follows the last wait, so only the clock shows it.
    EXPECT_NEAR(posted[1].time - t0, 0.06, 1e-9);
    EXPECT_NEAR(posted[2].time - t0, 0.10, 1e-9);
    EXPECT_NEAR(env.clock().now() - t0, 0.14, 1e-9);
    for (const auto& e : posted)
        EXPECT_EQ(e.position, QPointF(100, 200));
    EXPECT_EQ(input().pointer(), QPointF(100, 200));
    ASSERT_EQ(sink.mice.size(), 3u);
    EXPECT_EQ(sink.mice[1].button, MouseButton::left);
}

TEST_F(InputTest, ModifiedClickCarriesFlagsAndReleasesEachModifierKey) {
    struct Row {
        const char* name;
        MouseButton button;
        std::uint64_t flags;
        EventType down;
        // The key codes released after the click, in order. Option with control gives 58 and then
        // 59, five events in all.
        std::vector<std::uint16_t> releasedKeys;
    };
    const Row rows[] = {
        {"command click", MouseButton::left, EventFlags::command, EventType::leftMouseDown, {55}},
        {"shift right click", MouseButton::right, EventFlags::shift, EventType::rightMouseDown, {56}},
        {"option+control",
         MouseButton::left,
         EventFlags::option | EventFlags::control,
         EventType::leftMouseDown,
         {58, 59}},
        // Bits other than the four modifiers are not carried and release nothing.
        {"caps lock bit ignored", MouseButton::left, 0x10000, EventType::leftMouseDown, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list keeps growing across clicks, so each row starts from an empty one.
        input().clearPosted();
        input().click({5, 5}, row.button, row.flags);
        const auto& posted = input().posted();
        ASSERT_EQ(posted.size(), 3 + row.releasedKeys.size());
        // The move comes before the modifiers apply and carries none of them.
        EXPECT_EQ(posted[0].flags, 0u);
        EXPECT_EQ(posted[1].type, row.down);
        EXPECT_EQ(posted[1].flags, row.flags & EventFlags::keyMask);
        EXPECT_EQ(posted[2].flags, row.flags & EventFlags::keyMask);
        for (std::size_t i = 0; i < row.releasedKeys.size(); ++i) {
            EXPECT_EQ(posted[3 + i].type, EventType::flagsChanged);
            EXPECT_EQ(posted[3 + i].keyCode, row.releasedKeys[i]);
            // Each release reports no flags at all, even that of key 58 while 59 has still to
            // follow.
            EXPECT_EQ(posted[3 + i].flags, 0u);
        }
    }
}

TEST_F(InputTest, KeyEventsCarryTheCharactersOfTheCurrentLayout) {
    struct Row {
        // Null stands for no layout: the event is still delivered, with empty characters.
        const KeyboardLayout* layout;
        std::uint16_t code;
        std::uint64_t flags;
        const char* characters;
        // Shift is left out here too. On the French layout code 18 with shift gives "1", but "&"
        // when modifiers are ignored; command changes neither text.
        const char* ignoringModifiers;
    };
    const Row rows[] = {
        {&KeyboardLayout::us(), 6, 0, "z", "z"},
        {&KeyboardLayout::us(), 6, EventFlags::shift | EventFlags::command, "Z", "z"},
        {&KeyboardLayout::french(), 6, EventFlags::command, "w", "w"},
        {&KeyboardLayout::french(), 18, EventFlags::shift, "1", "&"},
        {nullptr, 6, 0, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout ? row.layout->id().toStdString() : "no layout");
        // Lasts for one turn of the loop, so each row gives back the previous layout before the
        // next installs its own.
        ScopedKeyboardLayout layout(row.layout);
        sink.keys.clear();
        input().postKey(row.code, true, row.flags);
        ASSERT_EQ(sink.keys.size(), 1u);
        EXPECT_EQ(sink.keys[0].characters, QString::fromUtf8(row.characters));
        EXPECT_EQ(sink.keys[0].charactersIgnoringModifiers, QString::fromUtf8(row.ignoringModifiers));
        EXPECT_EQ(sink.keys[0].flags, row.flags);
    }
}

TEST_F(InputTest, IdleSecondsFollowTheClockPerEventType) {
    EXPECT_EQ(input().secondsSinceLastEvent(EventType::keyDown), Input::never);
    // Posts a press and a release without moving the clock on, so both are 0.3 + 0.2 = 0.5 seconds
    // old below. The mouse press noted between the two advances is 0.2 old.
    input().keyStroke(0);
    env.clock().advance(0.3);
    input().noteUserEvent(EventType::leftMouseDown);
    env.clock().advance(0.2);
    EXPECT_NEAR(input().secondsSinceLastEvent(EventType::keyDown), 0.5, 1e-9);
    EXPECT_NEAR(input().secondsSinceLastEvent(EventType::keyUp), 0.5, 1e-9);
    EXPECT_NEAR(input().secondsSinceLastEvent(EventType::leftMouseDown), 0.2, 1e-9);
    // A type that has not occurred keeps this value however far the clock moves.
    EXPECT_EQ(input().secondsSinceLastEvent(EventType::scrollWheel), Input::never);
    // A reset forgets every event time.
    input().reset();
    EXPECT_EQ(input().secondsSinceLastEvent(EventType::keyDown), Input::never);
}

TEST_F(InputTest, TypedTextReachesTheSinkAsOneString) {
    input().typeText(QStringLiteral("Piste été"));
    ASSERT_EQ(sink.typed.size(), 1u);
    EXPECT_EQ(sink.typed[0], QStringLiteral("Piste été"));
    // The text is not broken into key events for the sink, yet it counts as a key press for the
    // idle time checked at the end.
    EXPECT_TRUE(sink.keys.empty());
    ASSERT_EQ(input().posted().size(), 1u);
    EXPECT_TRUE(input().posted()[0].typed);
    EXPECT_EQ(input().posted()[0].text, QStringLiteral("Piste été"));
    EXPECT_LT(input().secondsSinceLastEvent(EventType::keyDown), 0.001);
}

TEST_F(InputTest, TextTypedToOneProcessNamesItAndIsNotSystemText) {
    // The last character takes two UTF-16 units, so the comparison below would also show a pair
    // that was split or lost.
    input().typeTextToProcess(4242, QStringLiteral("Cordes “1” 𝄞"));
    EXPECT_TRUE(sink.typed.empty());
    ASSERT_EQ(sink.typedTo.size(), 1u);
    EXPECT_EQ(sink.typedTo[0].first, 4242);
    EXPECT_EQ(sink.typedTo[0].second, QStringLiteral("Cordes “1” 𝄞"));
    // The text is still recorded among the posted events, and the process id there tells it from
    // text typed to the whole system.
    ASSERT_EQ(input().posted().size(), 1u);
    EXPECT_TRUE(input().posted()[0].typed);
    EXPECT_EQ(input().posted()[0].pid, 4242);
}

TEST_F(InputTest, DragGoesDownMovesInStepsAndReleasesAtTheTarget) {
    input().drag({0, 0}, {100, 50}, 4, 0.01);
    const auto& posted = input().posted();
    // One move to the start, the press, four steps and the release: seven events.
    ASSERT_EQ(posted.size(), 1 + 1 + 4 + 1u);
    EXPECT_EQ(posted[1].type, EventType::leftMouseDown);
    EXPECT_EQ(posted[1].position, QPointF(0, 0));
    // Step i of 4 lies i/4 of the way along, so the first is at (25, 12.5) and the fourth exactly
    // on the target.
    EXPECT_EQ(posted[2].position, QPointF(25, 12.5));
    EXPECT_EQ(posted[5].type, EventType::leftMouseDragged);
    EXPECT_EQ(posted[5].position, QPointF(100, 50));
    EXPECT_EQ(posted[6].type, EventType::leftMouseUp);
    EXPECT_EQ(input().pointer(), QPointF(100, 50));
    // The last step is followed by little more than its own 10 ms wait, so it is under 20 ms old.
    EXPECT_LT(input().secondsSinceLastEvent(EventType::leftMouseDragged), 0.02);
}

TEST_F(InputTest, ScrollIsPostedAtThePointer) {
    input().moveMouse({40, 60});
    // The vertical amount comes first: -3 arrives as deltaY and 1 as deltaX.
    input().scroll(-3, 1);
    ASSERT_EQ(sink.scrolls.size(), 1u);
    EXPECT_EQ(sink.scrolls[0].deltaY, -3);
    EXPECT_EQ(sink.scrolls[0].deltaX, 1);
    EXPECT_EQ(sink.scrolls[0].position, QPointF(40, 60));
    EXPECT_LT(input().secondsSinceLastEvent(EventType::scrollWheel), 0.001);
}

// A sink that unregisters itself and another while handling an event must not crash the
// delivery nor reach the removed one.
TEST_F(InputTest, SinksMayUnregisterWhileHandlingAnEvent) {
    struct Remover final : EventSink {
        EventSink* other = nullptr;
        int calls = 0;
        void keyEvent(const KeyEvent&) override {
            ++calls;
            InProcessInput::current().removeSink(this);
            InProcessInput::current().removeSink(other);
        }
    };
    // SetUp registered this sink first. It is taken out and added again behind the remover; in its
    // old place it would hear the key press before being removed.
    InProcessInput::current().removeSink(&sink);
    Remover remover;
    remover.other = &sink;
    InProcessInput::current().addSink(&remover);
    InProcessInput::current().addSink(&sink);
    input().keyStroke(0);
    // The press reaches the remover, which takes out both sinks, so the release reaches neither.
    // Both events are still recorded as posted.
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(sink.keys.empty());
    EXPECT_EQ(input().posted().size(), 2u);
}

} // namespace
} // namespace vl
