/*
 * Checks the keyboard layout tables and the choice of the current layout. One test compares chosen
 * codes with the text they type, and another walks through all 128 codes of each layout to find
 * letters or digits that are missing or typed twice. The last follows the current layout through
 * nested scopes. Layouts are compared by address, so each is expected to be one shared object.
 */
#include "input/KeyboardLayout.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <map>

namespace vl {
namespace {

TEST(KeyboardLayoutTest, TranslatesKeysOnEachLayout) {
    struct Row {
        const KeyboardLayout* layout;
        std::uint16_t code;
        std::uint64_t flags;
        const char* expected;
    };
    // The same code gives different text on each layout: 12 is "q" on the US one and "a" on the
    // French one. Shift picks the second level, so French 19 types "é" plain and "2" shifted.
    const Row rows[] = {
        {&KeyboardLayout::us(), 0, 0, "a"},
        {&KeyboardLayout::us(), 12, 0, "q"},
        {&KeyboardLayout::us(), 13, EventFlags::shift, "W"},
        {&KeyboardLayout::us(), 18, EventFlags::shift, "!"},
        {&KeyboardLayout::us(), 41, 0, ";"},
        {&KeyboardLayout::french(), 0, 0, "q"},
        {&KeyboardLayout::french(), 12, 0, "a"},
        {&KeyboardLayout::french(), 13, 0, "z"},
        {&KeyboardLayout::french(), 41, 0, "m"},
        {&KeyboardLayout::french(), 46, 0, ","},
        {&KeyboardLayout::french(), 19, 0, "é"},
        {&KeyboardLayout::french(), 19, EventFlags::shift, "2"},
        // Dead keys are disabled: the circumflex key types its accent.
        {&KeyboardLayout::french(), 33, 0, "^"},
        // Command and control do not change the characters.
        {&KeyboardLayout::french(), 13, EventFlags::command | EventFlags::control, "z"},
        {&KeyboardLayout::us(), 49, 0, " "},
        {&KeyboardLayout::us(), 36, 0, "\r"},
        {&KeyboardLayout::french(), 83, 0, "1"},
        // Codes that type nothing, and codes outside the keyboard.
        {&KeyboardLayout::us(), 55, 0, ""},
        {&KeyboardLayout::us(), 128, 0, ""},
        {&KeyboardLayout::us(), 0xFFFF, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout->id().toStdString() + " key " + std::to_string(row.code));
        EXPECT_EQ(row.layout->translate(row.code, row.flags), QString::fromUtf8(row.expected));
    }
}

// Each letter and digit is typed by exactly one main key of each layout (keypad digits aside),
// with its upper case on the shift level; a slip in a table shows as a duplicate or a gap.
TEST(KeyboardLayoutTest, EveryLetterHasExactlyOneKey) {
    // Keypad codes are left out because their digits would be counted on top of those of the main
    // keys: French 83 types "1" as well.
    static const int keypad[] = {65, 67, 69, 75, 78, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
    for (const KeyboardLayout* layout : KeyboardLayout::all()) {
        SCOPED_TRACE(layout->id().toStdString());
        std::map<QString, int> keysPerText;
        for (std::uint16_t code = 0; code < 128; ++code) {
            if (std::find(std::begin(keypad), std::end(keypad), code) != std::end(keypad)) continue;
            const QString plain = layout->translate(code, 0);
            const QString shifted = layout->translate(code, EventFlags::shift);
            // The upper case check is tied to keys whose plain text is a to z, since other keys
            // have unrelated text on the shift level.
            if (plain.size() == 1 && plain[0] >= u'a' && plain[0] <= u'z') {
                EXPECT_EQ(shifted, plain.toUpper()) << plain.toStdString();
            }
            // Both levels are counted because the French digits need shift. The limit of 128 keeps
            // out accented letters such as "é", which isLetterOrNumber would accept.
            for (const QString& text : {plain, shifted})
                if (text.size() == 1 && text[0].unicode() < 128 && text[0].isLetterOrNumber())
                    ++keysPerText[text];
        }
        for (char c = 'a'; c <= 'z'; ++c) {
            // Looking up a text that no key typed creates an entry of 0, so a gap fails here just
            // as a count of 2 does.
            EXPECT_EQ(keysPerText[QString(QChar::fromLatin1(c))], 1) << c;
            EXPECT_EQ(keysPerText[QString(QChar::fromLatin1(c)).toUpper()], 1) << c;
        }
        for (char c = '0'; c <= '9'; ++c)
            EXPECT_EQ(keysPerText[QString(QChar::fromLatin1(c))], 1) << c;
    }
}

TEST(KeyboardLayoutTest, CurrentLayoutIsChosenAndRestored) {
    EXPECT_EQ(KeyboardLayout::byId(QStringLiteral("com.apple.keylayout.French")), &KeyboardLayout::french());
    EXPECT_EQ(KeyboardLayout::byId(QStringLiteral("com.apple.keylayout.German")), nullptr);
    // The starting layout is remembered rather than assumed, so the test holds whatever is current
    // when it begins.
    const KeyboardLayout* before = KeyboardLayout::current();
    {
        ScopedKeyboardLayout french(&KeyboardLayout::french());
        EXPECT_EQ(KeyboardLayout::current(), &KeyboardLayout::french());
        {
            // A null layout is a valid choice: current() then answers null and does not fall back
            // on the French scope around it.
            ScopedKeyboardLayout none(nullptr);
            EXPECT_EQ(KeyboardLayout::current(), nullptr);
        }
        EXPECT_EQ(KeyboardLayout::current(), &KeyboardLayout::french());
    }
    EXPECT_EQ(KeyboardLayout::current(), before);
}

} // namespace
} // namespace vl
