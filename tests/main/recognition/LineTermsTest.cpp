/*
 * Checks the text helpers that prepare recognised lines for the search of an instrument name:
 * cleaning, button detection, character counting, trimming and ordering by position. Each test is
 * a table or a few direct calls on fixed input, with no state shared between them.
 */
#include "recognition/LineTerms.h"
#include "Lines.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

using namespace KontaktLecture;

// Leading marks and track numbers go, and the text is cut at "@", "|" or "«". A number stays when
// a single letter follows ("12 A") or when it has four digits ("1234 Drums"). The extension goes
// only at the very end: "Violins.nki *" loses its star but keeps ".nki".
TEST(LineTerms, Nettoyer) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"• 01 Violins.nki", "Violins"},
        {"Violins.nki *", "Violins.nki"},
        {"▼ Strings « A »", "Strings"},
        {"12 A", "12 A"},
        {"vintage keys", "vintage keys"},
        {"  ~ v Legato  ", "Legato"},
        {"--Cellos", "Cellos"},
        {"v2 Brass", "Brass"},
        {"Horns @ 2", "Horns"},
        {"Pad | Warm", "Pad"},
        {"Choir***", "Choir"},
        {"3) Basses", "Basses"},
        {"007 - Flûte douce", "Flûte douce"},
        {"1234 Drums", "1234 Drums"},
        {"Pads.NKI", "Pads"},
        {"\tCordes graves\t", "Cordes graves"},
        {"12 é", "12 é"},
        {"", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(nettoyer(QString::fromUtf8(r.in)), QString::fromUtf8(r.out));
    }
}

// The expression must cover the whole text, in either case: "Copy" is a button, "Copy Strings" is
// not.
TEST(LineTerms, ButtonWords) {
    struct Row {
        const char* text;
        bool button;
    } rows[] = {
        {"Copy", true},        {"RÉTABLIR", true},  {"View 100%", true},
        {"close all", true},   {"(Sustain)", true}, {"Double-click to", true},
        {"Presets", true},     {"m", true},         {"•", true},
        {"12.5 MB", true},     {"87%", true},       {"3 mb/s", true},
        {"Instruments", true}, {"Violins", false},  {"Copy Strings", false},
        {"close", true},       {"Preset A", false}, {"mm", false},
        {"12.5.1", false},     {"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(matches(QString::fromUtf8(r.text), buttonsExpression()), r.button);
    }
}

TEST(LineTerms, CharactersCountGraphemes) {
    EXPECT_EQ(characters(QStringLiteral("Cordes")), 6);
    // Five UTF-16 units, but each accent joins its letter, which leaves 3.
    EXPECT_EQ(characters(QStringLiteral("e\u0301te\u0301")), 3);
    EXPECT_EQ(characters(QStringLiteral("🇫🇷 A")), 3);
    EXPECT_EQ(characters(QString()), 0);
}

TEST(LineTerms, Trimming) {
    // Only spaces and tabs go here; the no-break space and the newline stay.
    EXPECT_EQ(trimmed(QStringLiteral(" \tA b\u00a0\n")), QStringLiteral("A b\u00a0\n"));
    EXPECT_EQ(fullyTrimmed(QStringLiteral(" \tA b\n")), QStringLiteral("A b"));
}

TEST(LineTerms, PositionsAndStableTopFirst) {
    // Heights count upwards from the bottom: the top is 1 - 0.2 = 0.8 and the bottom 0.8 - 0.05 =
    // 0.75. y() turns the top back into the distance of 0.2.
    const Ligne a = test::line("a", 0.1, 0.2, 0.3, 0.05);
    EXPECT_DOUBLE_EQ(left(a), 0.1);
    EXPECT_DOUBLE_EQ(top(a), 0.8);
    EXPECT_DOUBLE_EQ(bottom(a), 0.75);
    EXPECT_DOUBLE_EQ(midX(a), 0.25);
    EXPECT_DOUBLE_EQ(midY(a), 0.775);
    EXPECT_NEAR(y(a), 0.2, 1e-12);

    const QList<Ligne> lines = {test::line("low", 0, 0.9), test::line("first", 0, 0.1),
                                test::line("mid", 0, 0.5), test::line("second", 0, 0.1)};
    QStringList order;
    // "first" and "second" share the bottom 0.87, so they must keep their input order.
    for (const Ligne& l : topFirst(lines, bottom))
        order << l.text;
    EXPECT_EQ(order, QStringList({"first", "second", "mid", "low"}));
}

} // namespace
} // namespace vl
