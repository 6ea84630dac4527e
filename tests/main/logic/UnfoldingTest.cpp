/*
 * Checks unfoldPass, which goes through a list of headers once, adds to a set the numbers held by
 * each retained stack, and returns the folded stacks still to be opened. The cases are written as
 * short H rows, turned into real headers by headers(), and run with the levels, the stacks already
 * opened and the retained numbers. The set is changed in place, so a case compares both the
 * returned list and the set left behind.
 */
#include "logic/Unfolding.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vl::driver {
namespace {

// A header as an unfolding reads it: its number, whether it is a stack, its indent and its
// parent (0: not measured).
struct H {
    int index;
    bool pile = false;
    double retrait = 0;
    int parent = 0;
};

// ouverte is left unknown, so a stack counts as folded here through the gap in the numbers after
// it. Element ids are shifted by 1000 to stay apart from the small parent ids, and a parent of 0
// becomes an empty element.
QList<EntetePiste> headers(const QList<H>& rows) {
    QList<EntetePiste> out;
    for (const H& r : rows)
        out.append(EntetePiste(QStringLiteral("T%1").arg(r.index), r.index,
                               ax::Element::make(1, r.index + 1000), QRectF(0, 0, 200, 44), false, r.retrait,
                               r.pile, std::nullopt,
                               r.parent ? ax::Element::make(1, r.parent) : ax::Element()));
    return out;
}

// A QSet has no defined order, so it is sorted before being compared with a list.
QList<int> sorted(const QSet<int>& set) {
    QList<int> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

QList<int> range(int from, int to) {
    QList<int> out;
    for (int n = from; n <= to; ++n)
        out.append(n);
    return out;
}

TEST(Unfolding, OnePass) {
    struct Row {
        const char* why;
        QList<H> liste;
        QHash<int, int> niveaux;
        QList<int> ouvertes;
        QList<int> retenus;   // before the pass
        QList<int> keptAfter; // after it
        QList<int> toUnfold;
    };
    // Levels, when given, decide what an open stack holds; otherwise a different measured parent
    // does, or an indent more than 6 larger. With indents 10, 26, 16.5 and 10, the differences
    // from the stack are 16, 6.5 and 0: the first two rows are held and the last ends the run.
    const Row rows[] = {
        {"no stack retained", {{1}, {2, true}, {5}}, {}, {}, {1}, {1}, {}},
        {"a folded stack holds the numbers up to the next header",
         {{4}, {5, true}, {9}, {10}},
         {},
         {},
         {5, 9},
         {5, 6, 7, 8, 9},
         {5}},
        {"a folded stack already opened is not opened again",
         {{4}, {5, true}, {9}},
         {},
         {5},
         {5},
         {5, 6, 7, 8},
         {}},
        {"an unselected folded stack is left", {{5, true}, {9}}, {}, {}, {9}, {9}, {}},
        {"by levels: the run of higher levels",
         {{1, true}, {2}, {3, true}, {4}, {5}},
         {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 1}},
         {},
         {1},
         {1, 2, 3, 4},
         {}},
        {"by levels: an unknown level ends the run",
         {{1, true}, {2}, {3}},
         {{1, 1}, {2, 2}},
         {},
         {1},
         {1, 2},
         {}},
        {"by levels: an equal level ends the run",
         {{1, true}, {2}, {3}},
         {{1, 1}, {2, 1}, {3, 2}},
         {},
         {1},
         {1},
         {}},
        {"by indent: more than 6 points",
         {{1, true, 10}, {2, false, 26}, {3, false, 16.5}, {4, false, 10}},
         {},
         {},
         {1},
         {1, 2, 3},
         {}},
        {"by indent: 6 points end the run", {{1, true, 10}, {2, false, 16}}, {}, {}, {1}, {1}, {}},
        {"by parent: another parent whatever the indent",
         {{1, true, 10, 7}, {2, false, 0, 8}, {3, false, 10, 7}},
         {},
         {},
         {1},
         {1, 2},
         {}},
        {"by parent: an unmeasured parent falls back on the indent",
         {{1, true, 10, 7}, {2, false, 10, 0}, {3, false, 30, 0}},
         {},
         {},
         {1},
         {1},
         {}},
        {"an open stack retains a folded one it holds, in the same pass",
         {{1, true, 0}, {2, true, 16}, {6, false, 0}},
         {},
         {},
         {1},
         {1, 2, 3, 4, 5},
         {2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const QList<EntetePiste> liste = headers(row.liste);
        QSet<int> retenus(row.retenus.begin(), row.retenus.end());
        const QList<EntetePiste> toUnfold = unfoldPass(liste, row.niveaux, row.ouvertes, retenus);
        EXPECT_EQ(sorted(retenus), row.keptAfter);
        QList<int> numbers;
        for (const EntetePiste& h : toUnfold)
            numbers.append(h.index);
        EXPECT_EQ(numbers, row.toUnfold);
    }
}

TEST(Unfolding, LastFoldedStackHoldsTheTwoThousandNumbersAfterIt) {
    // No later header bounds the last stack, so a fixed reach applies: 4 + 2000 = 2004.
    QSet<int> retenus{4};
    const auto toUnfold = unfoldPass(headers({{3}, {4, true}}), {}, {}, retenus);
    EXPECT_EQ(sorted(retenus), range(4, 2004));
    ASSERT_EQ(toUnfold.size(), 1);
    EXPECT_EQ(toUnfold.first().index, 4);
}

} // namespace
} // namespace vl::driver
