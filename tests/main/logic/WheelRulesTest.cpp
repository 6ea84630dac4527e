/*
 * Checks the rules that steer a scan by wheel, fed with plain numbers and rectangles instead of a
 * running application. Climb and Descent keep state: each is told the track number shown after a
 * step and answers with a WheelTurn, so the steps of a case must be played in order on one object.
 * The remaining rules are plain functions that decide whether a header is in view, which way to
 * scroll towards a track, and whether a step went the wrong way.
 */
#include "logic/WheelRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace vl::driver {

// Placed outside the unnamed namespace: GoogleTest looks for it in the namespace of WheelTurn and
// would not find it inside.
void PrintTo(const WheelTurn& t, std::ostream* os) {
    *os << "{reverse " << t.reverse << ", stop " << t.stop << ", stepBack " << t.stepBack << "}";
}

namespace {

const WheelTurn go{};
const WheelTurn reverse{.reverse = true};
const WheelTurn stop{.stop = true};
const WheelTurn reverseStop{.reverse = true, .stop = true};
// Takes back a trial reversal that moved the list off its end, and asks for one more step to
// return there.
const WheelTurn undo{.reverse = true, .stop = true, .stepBack = true};

// A number shown after a step and what the rule answers to it.
struct Step {
    int shown;
    WheelTurn turn;
};

struct WalkCase {
    const char* why;
    // Used by Climb alone; the Descent cases set 0 because that object takes its first number from
    // the first call.
    int start;
    std::vector<Step> steps;
};

TEST(WheelRules, ClimbIsNeededFromTrackTwo) {
    EXPECT_FALSE(Climb::needed(0));
    EXPECT_FALSE(Climb::needed(1));
    EXPECT_TRUE(Climb::needed(2));
    EXPECT_TRUE(Climb::needed(300));
}

TEST(WheelRules, Climb) {
    const WalkCase cases[] = {
        {"steady progress ends at track 1", 50, {{30, go}, {10, go}, {1, stop}}},
        {"track 2 is not the top", 10, {{2, go}, {1, stop}}},
        {"a wrong-way step reverses, progress goes on", 50, {{70, reverse}, {40, go}, {1, stop}}},
        {"two steps without progress in a row end it", 50, {{50, reverse}, {50, reverseStop}}},
        {"stalls apart do not end it", 50, {{60, reverse}, {30, go}, {30, reverse}, {20, go}, {1, stop}}},
        // After a wrong-way step, progress counts from where that step left the list.
        {"progress from the wrong-way step's place",
         50,
         {{80, reverse}, {60, go}, {60, reverse}, {60, reverseStop}}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.why);
        // In the last case the reference moves to 80 after the wrong-way step, so 60 is progress.
        // Measured from 50 it would be a second failure in a row and end the climb too early.
        Climb climb(c.start);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(climb.after(c.steps[i].shown), c.steps[i].turn);
        }
    }
}

TEST(WheelRules, Descent) {
    // The first number is the first read's highest, before any step.
    const WalkCase cases[] = {
        {"a list that fits: the trial reversal is undone", 0, {{8, go}, {8, reverse}, {8, reverseStop}}},
        {"descent to the end", 0, {{10, go}, {20, go}, {30, go}, {30, reverse}, {30, reverseStop}}},
        {"the trial moved the list back from its end: one step back",
         0,
         {{30, go}, {30, reverse}, {25, undo}}},
        {"pushed against the top first, then down", 0, {{10, go}, {10, reverse}, {20, go}, {30, go}}},
        {"a wrong-way step that moved the list", 0, {{30, go}, {20, reverse}, {30, go}, {40, go}}},
        // A reversal after a step that moved the list the wrong way is kept.
        {"two stalls after a real wrong-way step", 0, {{30, go}, {20, reverse}, {20, stop}}},
        {"two stalls after a real wrong-way step, the second lower",
         0,
         {{30, go}, {20, reverse}, {15, stop}}},
        {"nothing shown", 0, {{0, go}, {0, reverse}, {0, reverseStop}}},
        {"stalls apart do not end it", 0, {{30, go}, {30, reverse}, {40, go}, {40, reverse}, {50, go}}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A reversal after a stall is only a trial: 30, 30, 25 undoes it. A reversal after a real
        // move back, as in 30, 20, 20, is kept, so the stop comes without another reversal.
        Descent descent;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(descent.after(c.steps[i].shown), c.steps[i].turn);
        }
    }
}

TEST(WheelRules, HeaderInView) {
    const QRectF zone(0, 100, 300, 400); // bottom at 500
    struct Row {
        const char* why;
        QRectF header;
        bool inView;
    };
    // The top may lie 1 point above the zone, and the first 40 points, or the whole height if
    // smaller, must end by 501: 461 + 40 and 480 + 21 pass, 462 + 40 and 481 + 21 do not.
    const Row rows[] = {
        {"inside", {0, 200, 300, 44}, true},
        {"one point above the top", {0, 99, 300, 44}, true},
        {"one and a half above", {0, 98.5, 300, 44}, false},
        {"its first 40 points reach the bottom plus one", {0, 461, 300, 44}, true},
        {"its first 40 points pass the bottom plus one", {0, 462, 300, 44}, false},
        {"a low header wholly inside at the bottom", {0, 480, 300, 21}, true},
        {"a low header one point too low", {0, 481, 300, 21}, false},
        {"below the zone", {0, 600, 300, 44}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(inView(row.header, zone), row.inView);
    }
}

TEST(WheelRules, RevealAim) {
    struct Row {
        const char* why;
        QList<int> shown;
        int target;
        // The direction is 1 for down and -1 for up; the reference is the highest number shown
        // when going down, the lowest when going up, and 0 when nothing is shown.
        RevealAim aim;
    };
    const Row rows[] = {
        {"every shown number below: down from the highest", {10, 11, 12}, 40, {1, 12}},
        {"every shown number above: up from the lowest", {50, 51, 52}, 40, {-1, 50}},
        {"the target among the numbers shown (not found): up from the lowest", {30, 50}, 40, {-1, 30}},
        {"the target is the highest shown", {30, 40}, 40, {-1, 30}},
        {"nothing shown, a track number", {}, 40, {1, 0}},
        {"nothing shown, track 1", {}, 1, {1, 0}},
        {"nothing shown, no number", {}, 0, {-1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const RevealAim aim = revealAim(row.shown, row.target);
        EXPECT_EQ(aim.direction, row.aim.direction);
        EXPECT_EQ(aim.reference, row.aim.reference);
    }
}

TEST(WheelRules, RevealReverses) {
    struct Row {
        const char* why;
        RevealAim aim;
        bool hadHeaders;
        QList<int> after;
        bool reverses;
    };
    // Going down, the highest number must rise above the reference: 12 after 12 reverses. Going
    // up, the lowest must fall below it: 50 after 50 reverses. An empty list after the step gives
    // no ground to reverse.
    const Row rows[] = {
        {"down, moved down", {1, 12}, true, {20, 30}, false},
        {"down, moved up", {1, 12}, true, {1, 10}, true},
        {"down, did not move", {1, 12}, true, {5, 12}, true},
        {"down from nothing, nothing after", {1, 0}, false, {}, false},
        {"down from nothing, headers after", {1, 0}, false, {3, 9}, false},
        {"up, moved up", {-1, 50}, true, {20, 30}, false},
        {"up, moved down", {-1, 50}, true, {60, 70}, true},
        {"up, did not move", {-1, 50}, true, {50, 60}, true},
        {"up, the headers vanished", {-1, 50}, true, {}, false},
        {"up from nothing, nothing after", {-1, 0}, false, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(revealReverses(row.aim, row.hadHeaders, row.after), row.reverses);
    }
}

TEST(WheelRules, StepTowardsAShownHeaderMovedItAway) {
    struct Row {
        double before, after;
        bool away;
    };
    // A growth of up to 1 is tolerated: 100 to 101 is no move away, 100 to 101.5 is.
    const Row rows[] = {{100, 10, false}, {100, 101, false}, {100, 101.5, true}, {0, 300, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.before << " → " << row.after);
        EXPECT_EQ(movedAway(row.before, row.after), row.away);
    }
}

} // namespace
} // namespace vl::driver
