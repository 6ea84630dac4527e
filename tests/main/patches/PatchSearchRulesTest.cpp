/*
 * Pins down the rules that decide which text, button, field or index line counts when a patch is
 * searched for, saved or loaded. The tests call the rule functions directly with literal input,
 * without a fixture or a simulated Logic, so they share no state. Most walk a table of rows;
 * SCOPED_TRACE names the failing row and EXPECT lets the remaining rows run.
 */
#include "patches/PatchSearchRules.h"

#include "logic/LogicAX.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

using namespace PatchSearch;

// Case is lowered but accents stay, and outer spaces and tabs go while a newline stays. Of the
// four dots in "A....B" three are removed as an ellipsis and one is left, which gives "a.b".
TEST(PatchSearchRules, NormFoldsWhatLogicWritesDifferently) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"Cello…", "cello"},
        {"Cello...", "cello"},
        {"Bob’s Pad", "bob's pad"},
        {"Grand\u00a0Piano", "grand piano"},
        {" \tStrings\u2003", "strings"},
        {"Line\n", "line\n"},
        {"ÉCHO", "écho"},
        {"A....B", "a.b"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(norm(QString::fromUtf8(r.in)), QString::fromUtf8(r.out));
    }
}

// The whole label has to match, so "Save As…" fails; "\nsave" fails because a newline is not
// trimmed.
TEST(PatchSearchRules, SaveLabels) {
    struct Row {
        const char* label;
        bool save;
    } rows[] = {
        {"Save…", true},       {"save...", true},     {"  SAVE\t", true},
        {"Guardar…", true},    {"Enregistrer", true}, {"Save As…", false},
        {"Save Patch", false}, {"\nsave", false},     {"", false},
    };
    // Makes a label added to or dropped from the list show up even when no row below uses it.
    EXPECT_EQ(saveLabels().size(), 9);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(isSaveLabel(QString::fromUtf8(r.label)), r.save);
    }
}

// onlyEmptyChoice() is given text that has already been through LogicAX::fold(), not the raw
// title.
TEST(PatchSearchRules, TheOnlyEmptyTracksChoiceOfTheDeleteConfirmation) {
    struct Row {
        const char* title;
        bool onlyEmpty;
    } rows[] = {
        {"Delete only empty tracks", true},
        {"Supprimer uniquement les pistes vides", true},
        {"Eliminar solo las pistas vacías", true},
        {"Delete all selected tracks", false},
        {"Supprimer toutes les pistes sélectionnées", false},
        {"Eliminar todas las pistas seleccionadas", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        EXPECT_EQ(onlyEmptyChoice(LogicAX::fold(QString::fromUtf8(r.title))), r.onlyEmpty);
    }
}

// The quoted name has to be equal as a whole, so “Cello 2” does not match "cello". Case is ignored
// inside the quotes but not in the word before the number: "track 3" is refused.
TEST(PatchSearchRules, HeaderLabelsThatQuoteAName) {
    struct Row {
        const char* label;
        bool counts;
    } rows[] = {
        {"Piste 3 « Cello »", true}, {"Piste 3 «Cello»", true},    {"Track 12 “Cello”", true},
        {"Pista 1 \"CELLO\"", true}, {"Track 2 “Cello…”", true},   {"Cello", false},
        {"track 3 “Cello”", false},  {"Track 3 “Cello 2”", false}, {"Track 3: Cello", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(headerQuotes(QString::fromUtf8(r.label), QStringLiteral("cello")), r.counts);
    }
}

// The two rules lean opposite ways on numbers. loadedAs() accepts "Cello" for the patch "Cello 2",
// and takenAs() refuses it; takenAs() accepts "Cello 2" for the patch "Cello", and loadedAs()
// refuses it.
TEST(PatchSearchRules, LoadedAndTakenRules) {
    struct Row {
        const char* selected;
        const char* patch;
        bool loaded;
        bool taken;
    } rows[] = {
        {"Cello", "Cello", true, true},          {"cello…", "Cello", true, true},
        {"Strings Cello", "Cello", true, false}, {"Cello 2", "Cello", false, true},
        {"Cello", "Cello 2", true, false},       {"My Cello", "Cello", true, false},
        {"Inst 5", "Cello", false, false},       {"", "42", false, false},
        {"Bob's Pad", "Bob’s Pad", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.selected) + " / " + r.patch);
        EXPECT_EQ(loadedAs(QString::fromUtf8(r.selected), QString::fromUtf8(r.patch)), r.loaded);
        EXPECT_EQ(takenAs(QString::fromUtf8(r.selected), QString::fromUtf8(r.patch)), r.taken);
    }
    // A name stripped to nothing is compared whole only.
    EXPECT_FALSE(loadedAs(QString(), QStringLiteral(" 2")));
}

// The rows straddle the limits. A right edge may pass the Save button's left edge at 500 by 2 (470
// + 32 = 502) but not by 3, and y may differ by 13 (787) but not by 14 (786).
TEST(PatchSearchRules, NeighbourButtonsOfSave) {
    const QRectF save(500, 800, 80, 22);
    struct Row {
        QRectF button;
        bool neighbour;
    } rows[] = {
        {{460, 800, 30, 22}, true}, {{470, 800, 32, 22}, true},  {{471, 800, 32, 22}, false},
        {{81, 800, 30, 22}, true},  {{80, 800, 30, 22}, false},  {{460, 786, 30, 22}, false},
        {{460, 787, 30, 22}, true}, {{600, 800, 30, 22}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button.x());
        SCOPED_TRACE(r.button.y());
        EXPECT_EQ(isNeighbour(save, r.button), r.neighbour);
    }
}

// x runs 160, 230, 300, 370 and y runs from 80 to 380 in steps of 10, so 4 columns by 31 rows make
// 124 points. A row is finished before y moves on, hence x 160 again at grid[4].
TEST(PatchSearchRules, SweepGridCoversTheTopLeftRowByRow) {
    const QList<QPointF> grid = sweepGrid(QRectF(100, 50, 1000, 800));
    ASSERT_EQ(grid.size(), 124);
    EXPECT_EQ(grid.first(), QPointF(160, 80));
    EXPECT_EQ(grid[1], QPointF(230, 80));
    EXPECT_EQ(grid[3], QPointF(370, 80));
    EXPECT_EQ(grid[4], QPointF(160, 90));
    EXPECT_EQ(grid.last(), QPointF(370, 380));
}

// chosen is an index into fields, or -1 for an empty list. Texts outrank position: "Buscar" wins
// even without a frame.
TEST(PatchSearchRules, FieldChoice) {
    using F = FieldFacts;
    struct Row {
        const char* why;
        QList<F> fields;
        int chosen;
    } rows[] = {
        {"none", {}, -1},
        {"the sound search wins over a field further left",
         {F{"Search", "", "", QRectF(10, 0, 100, 20)}, F{"Search Sounds", "", "", QRectF(300, 0, 100, 20)}},
         1},
        {"mention in the help", {F{"", "", "", QRectF(10, 0, 9, 9)}, F{"", "", "Buscar", std::nullopt}}, 1},
        {"leftmost without a mention",
         {F{"Filter", "", "", QRectF(300, 0, 9, 9)}, F{"Find", "", "", QRectF(20, 0, 9, 9)}},
         1},
        {"earlier on a tie", {F{"a", "", "", QRectF(20, 0, 9, 9)}, F{"b", "", "", QRectF(20, 5, 9, 9)}}, 0},
        {"no frame counts as far right",
         {F{"a", "", "", std::nullopt}, F{"b", "", "", QRectF(5000, 0, 9, 9)}},
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(chooseField(r.fields), r.chosen);
    }
    // A mention of sounds in either text, in any case, rules the field out.
    EXPECT_FALSE(isBrowserField(QStringLiteral("Rechercher des sons"), {}));
    EXPECT_FALSE(isBrowserField(QStringLiteral("Search"), QStringLiteral("SOUND search")));
    EXPECT_TRUE(isBrowserField(QStringLiteral("Search"), QStringLiteral("Browser")));
}

// Both words have to stand in the same text; "Name" in one and "contains" in another do not add
// up.
TEST(PatchSearchRules, SuggestionMatch) {
    const QStringList& words = nameContainsWords();
    EXPECT_TRUE(suggestionMatches(QStringLiteral("Name Contains"), {}, {}, words));
    EXPECT_TRUE(suggestionMatches({}, QStringLiteral("Le nom contient « x »"), {}, words));
    EXPECT_TRUE(suggestionMatches({}, {}, QStringLiteral("El nombre contiene"), words));
    EXPECT_FALSE(suggestionMatches(QStringLiteral("Name"), {}, QStringLiteral("contains"), words));
    EXPECT_FALSE(suggestionMatches(QStringLiteral("Name is"), {}, {}, words));
}

// A line is dropped when a tab follows the path, so the longer path ending in "2" survives. The
// blank line keeps its place, and no newline is left at the end.
TEST(PatchSearchRules, FactoryIndexRewriteKeepsOtherLinesInOrder) {
    const QString p = QStringLiteral("/A/Contents/Resources/Patches/Instrument/Cello.patch");
    const QString index = p + QStringLiteral("\tApple\tCello\n\n/other\tx\n") + p +
                          QStringLiteral("2\tnot the same\n") + p + QStringLiteral("\tagain");
    EXPECT_EQ(withoutPatch(index, p),
              QStringLiteral("\n/other\tx\n") + p + QStringLiteral("2\tnot the same"));
    EXPECT_EQ(withoutPatch(QString(), p), QString());
}

// taken is an index into added. An exact name beats one that differs in case even when it comes
// later in the list.
TEST(PatchSearchRules, SavedPatchIsTakenOnlyUnderItsName) {
    struct Row {
        const char* why;
        QStringList added;
        std::optional<int> taken;
    } rows[] = {
        {"exact name", {"Other", "Mesure"}, 1},
        {"exact before case", {"MESURE", "Mesure"}, 1},
        {"case differs", {"mesure"}, 0},
        {"numbered by Logic", {"Template Pad", "Mesure 2"}, 1},
        {"only new item, other name", {"Template Pad"}, std::nullopt},
        {"name with more words", {"Mesure old"}, std::nullopt},
        {"nothing new", {}, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(savedPatch(r.added, QStringLiteral("Mesure")), r.taken);
    }
}

} // namespace
} // namespace vl
