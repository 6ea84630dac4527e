/*
 * Builds two fixed tables, U.S. and French, that turn a virtual key code into the text its key
 * types, one string per shift level. Each builder starts from an empty 128-entry table, adds the
 * keys shared by both layouts, then its letters, then its digits and punctuation. Each layout is a
 * function-local static, built on first use and kept until the program exits, so pointers and
 * references to it stay valid. The current layout is recognised by address, which is why none() is
 * a distinct object.
 */
#include "KeyboardLayout.h"

#include "Input.h"

#include <utility>

namespace vl {

namespace {

using Keys = std::array<KeyboardLayout::Key, 128>;

// Decodes as UTF-8 because literals such as "§" take more than one byte. The code is not
// range-checked, so callers must pass 0 to 127.
void set(Keys& keys, int code, const char* plain, const char* shifted) {
    keys[code] = {QString::fromUtf8(plain), QString::fromUtf8(shifted)};
}

// Gives both levels the same character, so Shift does not change what a control or function key
// types.
void set(Keys& keys, int code, char16_t plain) {
    keys[code] = {QString(QChar(plain)), QString(QChar(plain))};
}

// Keys that type the same on every layout: control characters of the named keys and the keypad.
void setCommon(Keys& keys) {
    set(keys, 36, u'\r');
    set(keys, 48, u'\t');
    set(keys, 49, " ", " ");
    set(keys, 51, u'\b');
    set(keys, 53, u'\x1b');
    set(keys, 76, u'\x03');
    set(keys, 71, u'\x1b'); // keypad clear
    set(keys, 117, u'\x7f');
    set(keys, 115, u'\x01');
    set(keys, 119, u'\x04');
    set(keys, 116, u'\x0b');
    set(keys, 121, u'\x0c');
    set(keys, 123, u'\x1c');
    set(keys, 124, u'\x1d');
    set(keys, 126, u'\x1e');
    set(keys, 125, u'\x1f');
    // Function keys type the function-key character.
    for (int code :
         {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106, 64, 79, 80, 90})
        set(keys, code, u'\x10');
    set(keys, 65, ".", ".");
    set(keys, 67, "*", "*");
    set(keys, 69, "+", "+");
    set(keys, 75, "/", "/");
    set(keys, 78, "-", "-");
    set(keys, 81, "=", "=");
    // Indexed by digit. The codes are not contiguous: 90 is a function key above, so digit 7 is
    // code 89 but digit 8 is code 91.
    const int keypad[10] = {82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
    for (int digit = 0; digit < 10; ++digit) {
        const QString text = QString::number(digit);
        keys[keypad[digit]] = {text, text};
    }
}

// Takes lower-case Latin-1 letters and derives the shifted level from them, so a table needs one
// entry per letter: code 0 with 'a' yields "a" and "A".
void setLetters(Keys& keys, const std::pair<int, char>* letters, int count) {
    for (int i = 0; i < count; ++i) {
        const QString lower(QChar::fromLatin1(letters[i].second));
        keys[letters[i].first] = {lower, lower.toUpper()};
    }
}

// Value-initialised, so a code that nothing below sets keeps two empty strings and types nothing.
Keys usKeys() {
    Keys keys{};
    setCommon(keys);
    static const std::pair<int, char> letters[] = {
        {0, 'a'},  {1, 's'},  {2, 'd'},  {3, 'f'},  {4, 'h'},  {5, 'g'},  {6, 'z'},  {7, 'x'},  {8, 'c'},
        {9, 'v'},  {11, 'b'}, {12, 'q'}, {13, 'w'}, {14, 'e'}, {15, 'r'}, {16, 'y'}, {17, 't'}, {31, 'o'},
        {32, 'u'}, {34, 'i'}, {35, 'p'}, {37, 'l'}, {38, 'j'}, {40, 'k'}, {45, 'n'}, {46, 'm'}};
    // The count comes from the array itself, so a letter can be added to the table without
    // changing a number here.
    setLetters(keys, letters, int(std::size(letters)));
    set(keys, 10, "§", "±");
    set(keys, 18, "1", "!");
    set(keys, 19, "2", "@");
    set(keys, 20, "3", "#");
    set(keys, 21, "4", "$");
    set(keys, 23, "5", "%");
    set(keys, 22, "6", "^");
    set(keys, 26, "7", "&");
    set(keys, 28, "8", "*");
    set(keys, 25, "9", "(");
    set(keys, 29, "0", ")");
    set(keys, 27, "-", "_");
    set(keys, 24, "=", "+");
    set(keys, 33, "[", "{");
    set(keys, 30, "]", "}");
    set(keys, 42, "\\", "|");
    set(keys, 41, ";", ":");
    set(keys, 39, "'", "\"");
    set(keys, 43, ",", "<");
    set(keys, 47, ".", ">");
    set(keys, 44, "/", "?");
    set(keys, 50, "`", "~");
    return keys;
}

// French AZERTY as the platform's "French" layout types it, dead keys disabled.
Keys frenchKeys() {
    // The digits sit on the shifted level here: code 18 gives "&" plain and "1" with Shift, the
    // reverse of the U.S. arrangement, where it gives "1" and "!".
    Keys keys{};
    setCommon(keys);
    // M is on code 41 in this table, which leaves code 46, the U.S. M, free for the comma set
    // below. A code set twice would keep the later value.
    static const std::pair<int, char> letters[] = {
        {0, 'q'},  {1, 's'},  {2, 'd'},  {3, 'f'},  {4, 'h'},  {5, 'g'},  {6, 'w'},  {7, 'x'},  {8, 'c'},
        {9, 'v'},  {11, 'b'}, {12, 'a'}, {13, 'z'}, {14, 'e'}, {15, 'r'}, {16, 'y'}, {17, 't'}, {31, 'o'},
        {32, 'u'}, {34, 'i'}, {35, 'p'}, {37, 'l'}, {38, 'j'}, {40, 'k'}, {41, 'm'}, {45, 'n'}};
    setLetters(keys, letters, int(std::size(letters)));
    set(keys, 10, "@", "#");
    set(keys, 18, "&", "1");
    set(keys, 19, "é", "2");
    set(keys, 20, "\"", "3");
    set(keys, 21, "'", "4");
    set(keys, 23, "(", "5");
    set(keys, 22, "§", "6");
    set(keys, 26, "è", "7");
    set(keys, 28, "!", "8");
    set(keys, 25, "ç", "9");
    set(keys, 29, "à", "0");
    set(keys, 27, ")", "°");
    set(keys, 24, "-", "_");
    set(keys, 33, "^", "¨");
    set(keys, 30, "$", "*");
    set(keys, 42, "`", "£");
    set(keys, 39, "ù", "%");
    set(keys, 46, ",", "?");
    set(keys, 43, ";", ".");
    set(keys, 47, ":", "/");
    set(keys, 44, "=", "+");
    set(keys, 50, "<", ">");
    return keys;
}

} // namespace

KeyboardLayout::KeyboardLayout(QString id, QString name, std::array<Key, 128> keys)
    : m_id(std::move(id)), m_name(std::move(name)), m_keys(std::move(keys)) {}

QString KeyboardLayout::translate(std::uint16_t keyCode, std::uint64_t flags) const {
    // Guards the array access: keyCode is 16 bits wide, but only 0 to 127 have an entry, so 128
    // and above give an empty string.
    if (keyCode >= m_keys.size()) return {};
    const Key& key = m_keys[keyCode];
    return (flags & EventFlags::shift) ? key.shifted : key.plain;
}

const KeyboardLayout& KeyboardLayout::us() {
    static const KeyboardLayout layout(QStringLiteral("com.apple.keylayout.US"), QStringLiteral("U.S."),
                                       usKeys());
    return layout;
}

const KeyboardLayout& KeyboardLayout::french() {
    static const KeyboardLayout layout(QStringLiteral("com.apple.keylayout.French"), QStringLiteral("French"),
                                       frenchKeys());
    return layout;
}

// The list holds pointers to the static layouts, not copies; a new layout has to be added here for
// byId() to find it.
std::vector<const KeyboardLayout*> KeyboardLayout::all() {
    return {&us(), &french()};
}

// An unknown identifier gives null. none() is not in the list, so a lookup cannot return it.
const KeyboardLayout* KeyboardLayout::byId(const QString& id) {
    for (const KeyboardLayout* layout : all())
        if (layout->id() == id) return layout;
    return nullptr;
}

// current() compares addresses with this object to report that no layout is active, so it must
// remain a single instance; a copy would pass for a real layout.
const KeyboardLayout& KeyboardLayout::none() {
    static const KeyboardLayout layout(QString(), QString(), {});
    return layout;
}

const KeyboardLayout& ProcessDefault<const KeyboardLayout>::object() {
    return KeyboardLayout::us();
}

} // namespace vl
