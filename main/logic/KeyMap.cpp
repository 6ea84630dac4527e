/*
 * Finds the key to press for a character by asking the current keyboard layout what each key
 * types. `resolve` strips the modifier glyphs from a recorded label and, if one printable
 * character is left, has `code` search the layout for it; failing that, the recorded key code
 * stands.
 */
#include "KeyMap.h"

#include "input/KeyboardLayout.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace vl::KeyMap {

namespace {

// Counts characters as a reader sees them: "e" with a combining accent gives 1, "F1" gives 2, an
// empty text 0.
int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Judged by the first code point alone; spaces, control and private-use characters fall to the
// default.
bool isPrintable(const QString& character) {
    const auto codePoints = character.toUcs4();
    if (codePoints.isEmpty()) return false;
    switch (QChar::category(codePoints.front())) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<std::uint16_t> code(const QString& character) {
    const KeyboardLayout* layout = KeyboardLayout::current();
    if (!layout) return std::nullopt;
    const QString target = character.toLower();
    for (std::uint16_t keyCode = 0; keyCode < 128; ++keyCode) {
        // Keys that type nothing are passed over, so an empty `character` finds no key.
        const QString typed = layout->translate(keyCode, 0).left(4);
        if (!typed.isEmpty() && typed.toLower() == target) return keyCode;
    }
    return std::nullopt;
}

std::uint16_t resolve(const QString& keyLabel, std::uint16_t keyCode) {
    QString rest = keyLabel;
    for (const QString& glyph :
         {QStringLiteral("⌃"), QStringLiteral("⌥"), QStringLiteral("⇧"), QStringLiteral("⌘")})
        rest.remove(glyph);
    static const QString namedKeys = QStringLiteral("←→↑↓⌫⌦⇥↩⌤↖↘⇞⇟");
    // Arrows and "↩" are single symbols that pass `isPrintable`, hence the list. "⌘A" recorded
    // with code 0 on a US layout gives 12 on a French AZERTY one.
    if (graphemeCount(rest) == 1 && isPrintable(rest) && !namedKeys.contains(rest)) {
        if (const auto typed = code(rest)) return *typed;
    }
    return keyCode;
}

} // namespace vl::KeyMap
