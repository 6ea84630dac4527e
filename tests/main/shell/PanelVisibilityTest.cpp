/*
 * Checks decideVisibility, which turns a set of flags into a decision on which windows to show,
 * and isMakerApp, which recognises application identifiers. A table of named situations fixes the
 * expected decision for each, with its inputs written as short letter strings that inputs()
 * expands. A second test runs through every combination of the ten flags and checks rules that
 * must hold whatever the situation, including combinations the letters cannot express.
 */
#include "shell/PanelVisibility.h"

#include <gtest/gtest.h>

using namespace vl;

namespace {

// Inputs by letter: L Logic front, R Logic runs, O our own window front, M another of the maker's
// applications front, W Logic has a window on screen, P paused, H hidden by the user, K rack on,
// B library on, N pinned.
VisibilityInputs inputs(const char* letters) {
    // Rack and pin are cleared explicitly, so only K and N turn them on, whatever the struct
    // starts with.
    VisibilityInputs in;
    in.rackOn = false;
    in.pinned = false;
    for (const char* c = letters; *c; ++c) {
        switch (*c) {
        case 'L':
            // Front implies running with a window on screen, so "LB" sets four flags: these three
            // and the library.
            in.logicFront = in.logicRuns = in.logicWindow = true;
            break;
        case 'R':
            in.logicRuns = true;
            break;
        case 'O':
            in.ownFront = true;
            break;
        case 'M':
            in.makerFront = true;
            break;
        case 'W':
            // A window implies a running Logic, but not one in front. R alone stands for Logic
            // running without a window.
            in.logicRuns = in.logicWindow = true;
            break;
        case 'P':
            in.paused = true;
            break;
        case 'H':
            in.hiddenByUser = true;
            break;
        case 'K':
            in.rackOn = true;
            break;
        case 'B':
            in.libraryOn = true;
            break;
        case 'N':
            in.pinned = true;
            break;
        default:
            // A mistyped letter fails the test instead of being skipped, which would leave the row
            // testing other inputs than it names.
            ADD_FAILURE() << "unknown input " << *c;
        }
    }
    return in;
}

// The five flags follow the order of the checks in TruthTable; swapping two of them would silently
// change the meaning of each row.
struct VisibilityRow {
    const char* name;
    const char* in;
    bool panel, unhide, columns, rack, library;
};

// Neighbouring rows often differ in one input. "WKBN" shows the columns, rack and library while
// "WKB" shows nothing, so the pin decides there. "OW" and "MW" differ only in the panel. The
// paused rows with Logic in front still expect unhide, although no window is shown.
const VisibilityRow visibilityRows[] = {
    {"nothing runs", "KBN", false, false, false, false, false},
    {"Logic front, rack on: the rack lists the shortcuts", "LKB", false, true, true, true, true},
    {"Logic front, rack off: the panel shows", "LB", true, true, true, false, true},
    {"Logic front, panel hidden by the user", "LH", false, true, true, false, false},
    {"Logic front, paused", "LKBP", false, true, false, false, false},
    {"Logic front, paused, rack off", "LP", false, true, false, false, false},
    {"Finder front, pinned, Logic window", "WKBN", false, true, true, true, true},
    {"Finder front, not pinned, Logic window", "WKB", false, false, false, false, false},
    {"Finder front, pinned, Logic without window", "RKBN", false, false, false, false, false},
    {"own window front, not pinned, Logic window", "OWKB", false, true, true, true, true},
    {"own window front, rack off, Logic runs", "ORB", true, false, false, false, false},
    {"own window front, rack off, Logic window", "OW", true, false, true, false, false},
    {"own window front, Logic not running", "O", false, false, false, false, false},
    {"own window front, paused", "OWKP", false, false, false, false, false},
    {"maker's application front, not pinned", "MWKB", false, true, true, true, true},
    {"maker's application front, Logic without window", "MRKBN", false, false, false, false, false},
    {"maker's application front, rack off: no panel", "MW", false, false, true, false, false},
    {"Finder front, pinned, paused", "WKBNP", false, false, false, false, false},
};

} // namespace

TEST(PanelVisibilityTest, TruthTable) {
    for (const VisibilityRow& row : visibilityRows) {
        SCOPED_TRACE(row.name);
        const VisibilityDecision d = decideVisibility(inputs(row.in));
        EXPECT_EQ(d.panelShown, row.panel);
        EXPECT_EQ(d.unhide, row.unhide);
        EXPECT_EQ(d.columnsShown, row.columns);
        EXPECT_EQ(d.rackShown, row.rack);
        EXPECT_EQ(d.libraryShown, row.library);
    }
}

// Over every combination of inputs: what the pause and the rack forbid, they always forbid.
TEST(PanelVisibilityTest, ThePauseHidesEverythingAndTheRackAlwaysReplacesThePanel) {
    // Ten flags give 1024 combinations, one bit for each. Some are states the letters never build,
    // such as bits = 1: Logic in front but not running.
    for (unsigned bits = 0; bits < (1u << 10); ++bits) {
        VisibilityInputs in;
        // The position in this array is the bit number. For example, bits = 33 sets bits 0 and 5,
        // so logicFront and paused. A new input needs an entry here and a higher count in both
        // loops.
        bool* fields[] = {&in.logicFront, &in.logicRuns,    &in.ownFront, &in.makerFront, &in.logicWindow,
                          &in.paused,     &in.hiddenByUser, &in.rackOn,   &in.libraryOn,  &in.pinned};
        for (unsigned i = 0; i < 10; ++i)
            *fields[i] = (bits >> i) & 1u;
        const VisibilityDecision d = decideVisibility(in);
        SCOPED_TRACE(bits);
        // unhide is left out on purpose: the table expects it to stay true under pause when Logic
        // is in front.
        if (in.paused) {
            EXPECT_FALSE(d.panelShown || d.columnsShown || d.rackShown || d.libraryShown);
        }
        if (in.rackOn || in.hiddenByUser) {
            EXPECT_FALSE(d.panelShown);
        }
        // Equality checks both directions: the rack must appear whenever it is on and the columns
        // are shown, and never otherwise. The library follows the same rule.
        EXPECT_EQ(d.rackShown, in.rackOn && d.columnsShown);
        EXPECT_EQ(d.libraryShown, in.libraryOn && d.columnsShown);
        if (!in.logicWindow && !in.logicFront) {
            EXPECT_FALSE(d.columnsShown);
        }
    }
}

// The third identifier shares its beginning with the two accepted ones and is still refused, so
// matching that common prefix would not be enough. The empty identifier is refused too.
TEST(PanelVisibilityTest, TheMakersApplicationsAreKnownByTheirIdentifier) {
    const std::pair<const char*, bool> cases[] = {
        {"com.dorlinquest.velmortemplate", true},
        {"com.dorlinquest.velmortarnly", true},
        {"com.dorlinquest.velmorkast", false},
        {"com.dorlinquest", false},
        {"com.apple.logic10", false},
        {"", false},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(isMakerApp(QString::fromLatin1(id)), expected);
    }
}
