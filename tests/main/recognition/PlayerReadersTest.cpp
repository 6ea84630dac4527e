/*
 * Checks, player by player, how a name is picked from the recognised lines of a plug-in window. A
 * table row gives a reader, a few hand-made lines and the expected name, and check runs the reader
 * on them, so no window, capture or clock is involved. A line is placed by its left edge and its
 * distance from the top, as fractions of the window. Many rows sit on either side of a limit, so
 * the tables also record which values are accepted and which line wins a tie.
 */
#include "recognition/PlayerReaders.h"
#include "Lines.h"

#include <gtest/gtest.h>

#include <functional>

namespace vl {
namespace {

using namespace KontaktLecture;
using test::line;
using Reader = std::function<Name(const QList<Ligne>&)>;

struct Case {
    const char* why;
    Reader reader;
    QList<Ligne> lines;
    std::optional<const char*> name;
};

void check(const Case& c) {
    SCOPED_TRACE(c.why);
    const Name got = c.reader(c.lines);
    if (c.name) {
        // ASSERT leaves only check, not the calling test, so the remaining rows still run.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, QString::fromUtf8(*c.name));
    } else {
        // The message is built only when this fails, that is when got holds a value, so the
        // dereference does not meet an empty optional.
        EXPECT_FALSE(got.has_value()) << got->toStdString();
    }
}

// Each zone's bounds are strict: a line on a bound is out, one just inside is in. Top distances
// come out of a subtraction, so their bounds are probed a boundHair away on either side.
constexpr double boundHair = 1e-9;
// For opus the left must be below 0.12 and the top between 0.12 and 0.22, so (0.11, 0.121) is read
// while a left of exactly 0.12 is not.
TEST(PlayerReaders, ZoneBounds) {
    // When several lines fit, opus keeps the one nearest the top (0.15 beats 0.2), while play and
    // modo keep the longest: "Strings Sus" has 11 characters against 9 for "Hollywood". "Strings
    // Leg" has 11 too, so the earlier line stays.
    const Case cases[] = {
        {"opus inside", opus, {line("Epic Strings", 0.11, 0.121)}, "Epic Strings"},
        {"opus left on the bound", opus, {line("Epic Strings", 0.12, 0.15)}, std::nullopt},
        {"opus top on the bound", opus, {line("Epic Strings", 0.05, 0.12 - boundHair)}, std::nullopt},
        {"opus bottom bound", opus, {line("Epic Strings", 0.05, 0.22 + boundHair)}, std::nullopt},
        {"opus just inside the bottom", opus, {line("Epic Strings", 0.05, 0.22 - boundHair)}, "Epic Strings"},
        {"opus skips its own name",
         opus,
         {line("OPUS", 0.05, 0.13), line("Epic Strings", 0.05, 0.2)},
         "Epic Strings"},
        {"opus takes the highest, first on ties",
         opus,
         {line("Low", 0.05, 0.2), line("High A", 0.05, 0.15), line("High B", 0.05, 0.15)},
         "High A"},
        {"uvi left on the upper bound", uvi, {line("Grand Piano", 0.66, 0.15)}, std::nullopt},
        {"uvi just inside", uvi, {line("Grand Piano", 0.659, 0.111)}, "Grand Piano"},
        {"uvi tab words", uvi, {line("Effects", 0.4, 0.15)}, std::nullopt},
        {"uvi one character", uvi, {line("A", 0.4, 0.15)}, std::nullopt},
        {"play longest, first on equal lengths",
         play,
         {line("Hollywood", 0.6, 0.1), line("Strings Sus", 0.7, 0.12), line("Strings Leg", 0.7, 0.13)},
         "Strings Sus"},
        {"play bounds", play, {line("Strings Sus", 0.86, 0.1), line("Brass Long", 0.55, 0.16)}, std::nullopt},
        {"play button words", play, {line("Player", 0.6, 0.1)}, std::nullopt},
        {"modo longest", modo, {line("Bass Finger", 0.1, 0.08), line("Slap Bass", 0.1, 0.1)}, "Bass Finger"},
        {"modo three characters", modo, {line("Pop", 0.1, 0.08)}, std::nullopt},
        {"modo left bound", modo, {line("Bass Finger", 0.25, 0.08)}, std::nullopt},
    };
    for (const Case& c : cases)
        check(c);
}

// Without a label the top distance must stay below 0.16. A PATCH label at 0.3 moves that limit
// down the window to 0.295, which is 0.005 above the label.
TEST(PlayerReaders, Synchron) {
    // The text is cut at " - " only if the first piece is long enough: "A" is not, so "A -
    // Strings" stays whole. "Info panel" is refused for the "inf" in it, whatever its case.
    const Case cases[] = {
        {"no label: 0.16 is outside", synchron, {line("Violins", 0.7, 0.16)}, std::nullopt},
        {"no label: just inside", synchron, {line("Violins", 0.7, 0.154)}, "Violins"},
        {"a PATCH label lowers the limit",
         synchron,
         {line("PATCH", 0.1, 0.3), line("Violins", 0.7, 0.295 - boundHair)},
         "Violins"},
        {"the PATCH limit is strict",
         synchron,
         {line("PATCH", 0.1, 0.3), line("Violins", 0.7, 0.295 + boundHair)},
         std::nullopt},
        {"the first piece", synchron, {line("Violins - Long Notes", 0.7, 0.1)}, "Violins"},
        {"a first piece too short", synchron, {line("A - Strings", 0.7, 0.1)}, "A - Strings"},
        {"text holding inf", synchron, {line("Info panel", 0.7, 0.1)}, std::nullopt},
        {"left bound", synchron, {line("Violins", 0.6, 0.1)}, std::nullopt},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PlayerReaders, Pigments) {
    const QList<Ligne> tabs = {line("SYNTH", 0.4, 0.02), line("Play", 0.3, 0.02)};
    // The middle of a line counts, not its left edge: "Near" spans 0.45 to 0.55 and is centred on
    // 0.5, "Far Pad" on 0.325. In the tie row the middles are 0.4 and 0.6, both 0.1 away.
    const Case cases[] = {
        {"nearest the centre", pigments,
         tabs + QList{line("Far Pad", 0.3, 0.1, 0.05), line("Near", 0.45, 0.1, 0.1)}, "Near"},
        {"equal distances: first wins", pigments,
         tabs + QList{line("Left One", 0.35, 0.1, 0.1), line("Right One", 0.55, 0.1, 0.1)}, "Left One"},
        {"no SYNTH tab", pigments, {line("PLAY", 0.3, 0.02), line("Near", 0.45, 0.1)}, std::nullopt},
        {"no PLAY tab", pigments, {line("SYNTH", 0.3, 0.02), line("Near", 0.45, 0.1)}, std::nullopt},
        {"Cyrillic text", pigments, tabs + QList{line("Пэд", 0.45, 0.1)}, std::nullopt},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PlayerReaders, KeyscapeAndTopBar) {
    // barreDuHaut also takes the player's name, so it is wrapped to fit Reader.
    const auto topBar = [](const QList<Ligne>& lines) { return barreDuHaut(lines, QStringLiteral("Any")); };
    // A reference line moves the zone. Without the KEYSCAPE title a top of 0.19 is refused, yet
    // under a title at 0.05 the name at 0.08 is taken, ahead of the lower one at 0.12. Likewise a
    // Copy button at 0.3 makes the top bar take the text at 0.35 and pass over the one at 0.1.
    const Case cases[] = {
        {"credits page",
         keyscape,
         {line("LA Custom C7", 0.4, 0.25), line("Show Credits", 0.1, 0.9)},
         std::nullopt},
        {"no title: zone under 0.8", keyscape, {line("LA Custom C7", 0.4, 0.25, 0.2, 0.02)}, "LA Custom C7"},
        {"no title: above the zone", keyscape, {line("LA Custom C7", 0.4, 0.19, 0.2, 0.02)}, std::nullopt},
        {"digits only", keyscape, {line("12 - 34", 0.4, 0.25, 0.2, 0.02)}, std::nullopt},
        {"under the title, highest",
         keyscape,
         {line("KEYSCAPE", 0.4, 0.05, 0.2, 0.03), line("Lower", 0.4, 0.12), line("Wurli 200A", 0.4, 0.08)},
         "Wurli 200A"},
        {"top bar without edit buttons", topBar, {line("Warm Pad", 0.4, 0.1, 0.2, 0.03)}, "Warm Pad"},
        {"top bar: lower than the zone", topBar, {line("Warm Pad", 0.4, 0.19, 0.2, 0.03)}, std::nullopt},
        {"top bar: two characters", topBar, {line("Ab", 0.4, 0.1)}, std::nullopt},
        {"top bar under the edit buttons",
         topBar,
         {line("Copy", 0.1, 0.3, 0.05, 0.03), line("Bright Lead", 0.4, 0.35), line("Above", 0.4, 0.1)},
         "Bright Lead"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PlayerReaders, SineAndSpitfire) {
    // Names are looked for below this line, and no further left than 0.03 before it: with the
    // anchor at 0.2, a left of 0.17 is refused and 0.171 accepted.
    const Ligne anchor = line("Loaded Articulations", 0.2, 0.3);
    // spitfire returns what follows the first colon, so "Violins: Long" keeps its own. It picks
    // the line before cleaning it: a topmost value made only of marks gives no name, even with
    // "Mic: Close" below.
    const Case cases[] = {
        {"skips numbers, key switches and notes",
         sine,
         {anchor, line("12", 0.2, 0.35), line("KS C1", 0.2, 0.4), line("C#1", 0.2, 0.45),
          line("• Legato", 0.2, 0.5)},
         "Legato"},
        {"a leading number", sine, {anchor, line("3 Legato", 0.2, 0.4)}, "Legato"},
        {"too far left", sine, {anchor, line("Legato", 0.17, 0.4)}, std::nullopt},
        {"just inside on the left", sine, {anchor, line("Legato", 0.171, 0.4)}, "Legato"},
        {"no anchor", sine, {line("Legato", 0.2, 0.4)}, std::nullopt},
        {"later colons stay", spitfire, {line("Patch: Violins: Long", 0.1, 0.1)}, "Violins: Long"},
        {"excluded labels",
         spitfire,
         {line("Tune: 0.00", 0.1, 0.05), line("MIDI: Omni", 0.1, 0.08), line("Patch: Cellos", 0.1, 0.1)},
         "Cellos"},
        {"value too short", spitfire, {line("Patch: A", 0.1, 0.1)}, std::nullopt},
        {"the topmost value cleans to nothing",
         spitfire,
         {line("Patch: •  **", 0.1, 0.1), line("Mic: Close", 0.1, 0.2)},
         std::nullopt},
    };
    for (const Case& c : cases)
        check(c);
}

} // namespace
} // namespace vl
