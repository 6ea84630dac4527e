/*
 * Checks the text shown for a keyboard shortcut, built from key code, modifier flags and the
 * characters typed. Modifiers come first in a fixed order, then a special name if the code has
 * one, otherwise the characters in upper case.
 */
#include "logic/KeyLabel.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <optional>

namespace vl {
namespace {

TEST(KeyLabelTest, WritesModifiersInOrderThenTheKey) {
    struct Row {
        const char* name;
        std::uint16_t code;
        std::uint64_t flags;
        std::optional<QString> characters;
        const char* expected;
    };
    using F = std::uint64_t;
    // Absent and empty characters differ: without any the label is "?", while an empty string
    // gives an empty label. Flag bits other than the four modifiers add nothing, so 0x10000 |
    // 0x800000 with "s" is just "S".
    const Row rows[] = {
        {"space has a name", 49, EventFlags::command, std::nullopt, "⌘Espace"},
        {"characters upper-cased", 0, EventFlags::shift, QStringLiteral("a"), "⇧A"},
        {"nothing known", 0, 0, std::nullopt, "?"},
        {"empty characters", 0, 0, QString(), ""},
        {"all four modifiers in order", 123,
         F(EventFlags::command | EventFlags::shift | EventFlags::option | EventFlags::control), std::nullopt,
         "⌃⌥⇧⌘←"},
        {"special name wins over characters", 36, EventFlags::option, QStringLiteral("\r"), "⌥↩"},
        {"escape", 53, 0, QStringLiteral("\x1b"), "Échap"},
        {"function key", 111, EventFlags::control, std::nullopt, "⌃F12"},
        {"forward delete", 117, 0, std::nullopt, "⌦"},
        {"accented character", 19, EventFlags::command, QStringLiteral("é"), "⌘É"},
        {"other bits are not modifiers", 1, 0x10000 | 0x800000, QStringLiteral("s"), "S"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KeyLabel::make(row.code, row.flags, row.characters), QString::fromUtf8(row.expected));
    }
}

} // namespace
} // namespace vl
