/*
 * Checks how characters and shortcut labels map to key codes on the current keyboard layout, and
 * which events a sent shortcut posts. A shortcut stores the code it was recorded with, but the
 * same letter can sit on another key elsewhere, so the label is looked up again on the layout in
 * use. Where that finds nothing, the recorded code stands.
 */
#include "logic/KeyMap.h"
#include "TestEnv.h"
#include "input/InProcessInput.h"
#include "input/KeyboardLayout.h"
#include "logic/LogicAX.h"

#include <optional>

namespace vl {
namespace {

const KeyboardLayout* const us = &KeyboardLayout::us();
const KeyboardLayout* const french = &KeyboardLayout::french();

TEST(KeyMapTest, CodeOfACharacterOnTheCurrentLayout) {
    struct Row {
        const KeyboardLayout* layout;
        const char* character;
        std::optional<std::uint16_t> expected;
    };
    const Row rows[] = {
        {us, "z", 6},
        {french, "z", 13},
        {us, "Z", 6}, // compared lower-cased
        {french, "A", 12},
        {french, "é", 19},
        {us, "é", std::nullopt},
        {us, "1", 18},
        // On AZERTY the digits are on the shift level: the first key that types "1" unmodified
        // is the keypad's.
        {french, "1", 83},
        {french, ";", 43},
        {us, ";", 41},
        {us, " ", 49},
        {us, "€", std::nullopt},
        {nullptr, "a", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.layout ? row.layout->name().toStdString() : "no layout") + " " +
                     row.character);
        // Sets the current layout for this row only. A null layout stands for missing layout data
        // and gives no code.
        ScopedKeyboardLayout layout(row.layout);
        EXPECT_EQ(KeyMap::code(QString::fromUtf8(row.character)), row.expected);
    }
}

TEST(KeyMapTest, ResolvesPrintableLabelsOnTheCurrentLayout) {
    struct Row {
        const char* name;
        const KeyboardLayout* layout;
        const char* label;
        std::uint16_t recorded;
        std::uint16_t expected;
    };
    // Only a label with a single printable character after its modifiers is looked up: "⌘Z"
    // recorded as 6 becomes 13 on the French layout. Arrows, named keys, a label of modifiers
    // alone and characters the layout lacks keep the recorded code.
    const Row rows[] = {
        {"recorded on US, typed on AZERTY", french, "⌘Z", 6, 13},
        {"same layout", us, "⌘Z", 6, 6},
        {"AZERTY shortcut typed on US", us, "⌘A", 12, 0},
        {"punctuation moves", french, "⌥⌘,", 43, 46},
        {"arrow keeps its code", french, "⌘←", 123, 123},
        {"function key keeps its code", french, "⌘F5", 96, 96},
        {"named key keeps its code", french, "⌘Espace", 49, 49},
        {"return glyph keeps its code", french, "⌃↩", 36, 36},
        {"character missing from the layout", french, "⌘€", 14, 14},
        {"modifiers only", french, "⌘", 55, 55},
        {"no layout data", nullptr, "⌘Z", 6, 6},
        {"accented letter", french, "⇧⌘É", 5, 19},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedKeyboardLayout layout(row.layout);
        EXPECT_EQ(KeyMap::resolve(QString::fromUtf8(row.label), row.recorded), row.expected);
    }
}

TEST(KeyMapTest, ResolvesAShortcutItem) {
    // A local type is enough here, because resolve() needs only the members keyLabel and keyCode.
    struct Item {
        QString keyLabel;
        std::uint16_t keyCode;
    };
    ScopedKeyboardLayout layout(french);
    EXPECT_EQ(KeyMap::resolve(Item{QStringLiteral("⌘Z"), 6}), 13);
}

class SendKeysTest : public test::EnvTest {
protected:
    ScopedInput input;
};

TEST_F(SendKeysTest, PostsKeyDownThenUpWithOnlyTheFourModifiers) {
    // The last two bits stand for state that must not reach the receiver, so the posted events
    // carry command and shift alone.
    const std::uint64_t flags = EventFlags::command | EventFlags::shift | 0x10000 /* caps lock */ | 0x800000;
    const double t0 = env.clock().now();
    LogicAX::sendKeys(6, flags);
    const auto& posted = input.input().posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, EventType::keyDown);
    EXPECT_EQ(posted[1].type, EventType::keyUp);
    for (const auto& e : posted) {
        EXPECT_EQ(e.keyCode, 6);
        EXPECT_EQ(e.flags, EventFlags::command | EventFlags::shift);
        EXPECT_EQ(e.time, t0); // no delay between down and up
    }
    // Sending does not wait, so the clock has not moved by the time the call returns.
    EXPECT_EQ(env.clock().now(), t0);
}

} // namespace
} // namespace vl
