/*
 * Pins down the pure geometry behind the panels with tables of rectangles and expected results:
 * first placement, fitting to content, resizing by an edge, the drawer and tab, remembered
 * columns, stealth edges and the text form of a rectangle. The functions take the screens as
 * arguments, so no window or application is needed and an empty or changed screen list can be
 * tested directly. Coordinates have y growing upwards, so a panel's top edge is y + height and
 * keeping the top fixed means recomputing y. The expected numbers encode the margins and limits,
 * so changing one of those means recalculating the rows.
 */
#include "panels/PanelGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vl;
using namespace vl::PanelGeometry;

namespace {

// A 1440 x 900 screen with a 25 pt menu bar, and a second one to its right.
const ScreenArea mainScreen{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
// The menu bar comes off the height and leaves y alone, because y grows upwards: 1080 - 25 = 1055.
const ScreenArea rightScreen{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}};

} // namespace

TEST(PanelGeometry, surUnEcranNeedsSixtyByTwentyOfOverlap) {
    struct Row {
        const char* name;
        QRectF rect;
        QList<ScreenArea> screens;
        bool expected;
    };
    // Overlap is measured against the visible area. At x 1380 the overlap is 1440 - 1380 = 60,
    // just enough, and at 1390 it is 50. At y 855 it is 875 - 855 = 20, and at 860 it is 15,
    // although the full 900 pt frame would give 40.
    const Row rows[] = {
        {"inside", {100, 100, 250, 200}, {mainScreen}, true},
        {"60 pt wide overlap on the right edge", {1380, 100, 250, 200}, {mainScreen}, true},
        {"50 pt wide overlap refused", {1390, 100, 250, 200}, {mainScreen}, false},
        {"20 pt high overlap at the top", {100, 855, 250, 200}, {mainScreen}, true},
        {"15 pt high overlap refused", {100, 860, 250, 200}, {mainScreen}, false},
        {"on a display no longer connected", {2000, 100, 250, 200}, {mainScreen}, false},
        {"on the second screen", {2000, 100, 250, 200}, {mainScreen, rightScreen}, true},
        {"no screen", {100, 100, 250, 200}, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(surUnEcran(row.rect, row.screens), row.expected);
    }
}

TEST(PanelGeometry, initialFrameUsesTheSavedPositionOnlyOnAScreen) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        std::optional<double> x, top;
        QList<ScreenArea> screens;
        QRectF expected;
    };
    // The saved value is the top edge, so y = 700 - 200 = 500 for the default 250 x 200 panel.
    // Without a usable position the panel goes 20 pt from the top right corner of the visible
    // area: 1440 - 250 - 20 = 1170 and 875 - 200 - 20 = 655. A NaN counts as never saved, and with
    // no screen the panel lands at the origin.
    const Row rows[] = {
        {"saved position", 300, 700, {mainScreen}, {300, 500, 250, 200}},
        {"saved on an unplugged display", 3000, 700, {mainScreen}, {1170, 655, 250, 200}},
        {"never saved", std::nullopt, std::nullopt, {mainScreen}, {1170, 655, 250, 200}},
        {"not a number", nan, 700, {mainScreen}, {1170, 655, 250, 200}},
        {"no screen", 300, 700, {}, {0, 0, 250, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(initialPanelFrame(row.x, row.top, row.screens), row.expected);
    }
}

TEST(PanelGeometry, fitKeepsTheTopEdgeAndIgnoresSmallChanges) {
    const QRectF current(100, 500, 250, 200); // top edge at 700
    struct Row {
        const char* name;
        QSizeF content;
        bool ignored;
        bool frameChanged;
        QRectF frame;
    };
    // A content height of 10 pt or less means no layout yet and is ignored. Otherwise y = 700 -
    // height, as in 700 - 120 = 580. A change of 0.4 pt still gives a computed frame but is not
    // reported as a change; 0.6 pt is.
    const Row rows[] = {
        {"0.4 pt taller", {250, 200.4}, false, false, {100, 499.6, 250, 200.4}},
        {"0.6 pt taller", {250, 200.6}, false, true, {100, 499.4, 250, 200.6}},
        {"0.6 pt wider", {250.6, 200}, false, true, {100, 500, 250.6, 200}},
        {"shorter", {250, 120}, false, true, {100, 580, 250, 120}},
        {"not laid out yet (8 pt)", {250, 8}, true, false, {}},
        {"exactly 10 pt", {250, 10}, true, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Fit f = fit(current, row.content);
        EXPECT_EQ(f.ignored, row.ignored);
        EXPECT_EQ(f.frameChanged, row.frameChanged);
        // An ignored fit has no frame worth comparing, so those rows leave theirs empty.
        if (!row.ignored) {
            EXPECT_DOUBLE_EQ(f.frame.x(), row.frame.x());
            EXPECT_DOUBLE_EQ(maxY(f.frame), 700);
            EXPECT_DOUBLE_EQ(f.frame.height(), row.frame.height());
            EXPECT_DOUBLE_EQ(f.frame.width(), row.frame.width());
        }
    }
}

TEST(PanelGeometry, resizedWidthRoundsHalvesAwayAndClamps) {
    struct Row {
        const char* name;
        double start, distance;
        bool left;
        double expected;
    };
    // Dragging the left edge subtracts the distance and dragging the right edge adds it; the
    // result is rounded and then held between 180 and 700. So 250 - (-50) = 300, 250 + 10.5 =
    // 260.5 becomes 261, and 250 - 75 = 175 is raised to 180. The 250.5 row would give 250 under
    // rounding to even.
    const Row rows[] = {
        {"left edge 50 pt to the left", 250, -50, true, 300},
        {"right edge 10.5 pt to the right", 250, 10.5, false, 261},
        {"right edge 10.4 pt to the right", 250, 10.4, false, 260},
        {"left edge far to the left", 250, -2000, true, 700},
        {"left edge right past the start by more than 70", 250, 75, true, 180},
        {"right edge far to the left", 250, -500, false, 180},
        {"half to the left rounds away from zero", 250.5, 0, false, 251},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(resizedWidth(row.start, row.distance, row.left), row.expected);
    }
    // The left edge keeps the right edge.
    const QRectF f = leftEdgeFrame({100, 500, 250, 200}, 300, 350);
    // 350 is the right edge to hold (100 + 250), so x becomes 350 - 300 = 50.
    EXPECT_EQ(f, QRectF(50, 500, 300, 200));
}

TEST(PanelGeometry, drawerStaysOnTheVisibleFrame) {
    const QRectF V(0, 0, 1440, 875);
    const QRectF libRight(1210, 0, 230, 875); // normal layout: library at the right edge
    const QRectF libLeft(230, 0, 230, 875);   // compact layout: right of the rack
    struct Row {
        const char* name;
        bool compact;
        QRectF library;
        double width, height, anchorY;
        QRectF expected;
    };
    // anchorY counts down from the top of the visible frame, and the drawer's top sits 6 pt above
    // it: 875 - 100 + 6 = 781, less 400 gives y 381. It overlaps the library by 4 pt: 1210 + 4 -
    // 300 = 914 on the left, 230 + 230 - 4 = 456 on the right. A 6 pt margin at top and bottom
    // caps the height at 863. When the preferred side lacks room, the side with more space wins,
    // and x is then clamped to the frame: 200 + 4 - 300 = -96 becomes 0.
    const Row rows[] = {
        {"normal layout opens to the left", false, libRight, 300, 400, 100, {914, 381, 300, 400}},
        {"near the bottom is pushed up 6 pt above the bottom",
         false,
         libRight,
         300,
         400,
         800,
         {914, 6, 300, 400}},
        {"never taller than the visible height less 12", false, libRight, 300, 2000, 0, {914, 6, 300, 863}},
        {"near the top stays 6 pt under the top", false, libRight, 300, 100, -50, {914, 769, 300, 100}},
        {"compact layout opens to the right", true, libLeft, 300, 400, 100, {456, 381, 300, 400}},
        {"compact, no room on the right and more on the left",
         true,
         {1000, 0, 230, 875},
         300,
         400,
         100,
         {704, 381, 300, 400}},
        {"normal, no room on the left and more on the right",
         false,
         {10, 0, 230, 875},
         300,
         400,
         100,
         {236, 381, 300, 400}},
        {"shifted inside the visible frame", false, {200, 0, 1240, 875}, 300, 400, 100, {0, 381, 300, 400}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(drawerFrame(row.compact, row.library, V, row.width, row.height, row.anchorY), row.expected);
    }
}

TEST(PanelGeometry, tabAndLibraryWidth) {
    const QRectF V(0, 0, 1440, 875);
    // The tab overlaps the rack by 2 pt (230 - 2 = 228) and is centred vertically: (875 - 112) / 2
    // = 381.5.
    EXPECT_EQ(tabFrame({0, 0, 230, 875}, V), QRectF(228, 381.5, 24, 112));
    // The normal layout holds the library's right edge: 1440 - 300 = 1140. The compact one holds
    // the left edge at 230, next to the rack.
    EXPECT_EQ(libraryWidthFrame({1210, 0, 230, 875}, 300, false), QRectF(1140, 0, 300, 875));
    EXPECT_EQ(libraryWidthFrame({230, 0, 230, 875}, 300, true), QRectF(230, 0, 300, 875));
    // An empty list still yields a usable 1440 x 900 area. Otherwise the first entry in the list
    // wins, not the leftmost screen.
    EXPECT_EQ(firstVisible({}), QRectF(0, 0, 1440, 900));
    EXPECT_EQ(firstVisible({rightScreen, mainScreen}), rightScreen.visible);
}

TEST(PanelGeometry, cibleFindsTheRememberedScreenAndSide) {
    struct Row {
        const char* name;
        QRectF remembered;
        double width;
        bool anchorRight;
        QList<ScreenArea> screens;
        std::optional<QRectF> expected;
    };
    // Only the horizontal place is remembered; y and height come from the visible area of the
    // screen found. Anchored right, x = 1100 + 230 - 300 = 1030. A column past the edge is pulled
    // back to 1440 - 230 = 1210. At x -200 the centre is off screen, but 30 pt still touch it, so
    // the screen is found and x becomes 0. A rectangle touching no screen gives no result, which
    // lets the caller tell a lost screen from a position.
    const Row rows[] = {
        {"left anchored keeps its left edge",
         {100, 50, 230, 400},
         230,
         false,
         {mainScreen},
         QRectF(100, 0, 230, 875)},
        {"right anchored keeps its right edge",
         {1100, 50, 230, 400},
         300,
         true,
         {mainScreen},
         QRectF(1030, 0, 300, 875)},
        {"kept inside the screen", {1400, 50, 230, 400}, 230, false, {mainScreen}, QRectF(1210, 0, 230, 875)},
        {"on the second screen",
         {2000, 50, 230, 400},
         230,
         false,
         {mainScreen, rightScreen},
         QRectF(2000, 0, 230, 1055)},
        {"screen gone", {2000, 50, 230, 400}, 230, false, {mainScreen}, std::nullopt},
        {"centre off screen but touching",
         {-200, 50, 230, 400},
         230,
         false,
         {mainScreen},
         QRectF(0, 0, 230, 875)},
        {"wider than the screen", {0, 0, 230, 400}, 2000, false, {mainScreen}, QRectF(0, 0, 1440, 875)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cible(row.remembered, row.width, row.anchorRight, row.screens), row.expected);
    }
}

TEST(PanelGeometry, snapColumnFallsBackToOwnThenFirstScreen) {
    EXPECT_EQ(snapColumn({2000, 300, 230, 200}, {mainScreen, rightScreen}), QRectF(2000, 0, 230, 1055));
    // x 5000 touches no screen, so the column's own screen, passed as the third argument, is used
    // and x is clamped to 3360 - 230 = 3130. Without it the first screen gives 1440 - 230 = 1210.
    EXPECT_EQ(snapColumn({5000, 300, 230, 200}, {mainScreen, rightScreen}, rightScreen.visible),
              QRectF(3130, 0, 230, 1055));
    EXPECT_EQ(snapColumn({5000, 300, 230, 200}, {mainScreen, rightScreen}), QRectF(1210, 0, 230, 875));
    EXPECT_EQ(snapColumn({0, 0, 230, 200}, {}), std::nullopt);
}

TEST(PanelGeometry, stealthEdgeZones) {
    const QRectF S(0, 0, 1440, 900);
    const QRectF left(0, 0, 230, 900), right(1210, 0, 230, 900);
    struct Row {
        const char* name;
        QPointF mouse;
        QRectF panel;
        bool shared, held;
        bool expected;
    };
    // The tolerance differs by side: 2 pt on the left and 3 pt on the right, where 1437 is 1440 -
    // 3. A shared edge widens it to 8 pt. The left zone also extends 2 pt beyond the screen. In
    // the last row the mouse at y 400 is below a column that starts at 500.
    const Row rows[] = {
        {"left edge within 2 pt", {2, 400}, left, false, false, true},
        {"left edge 3 pt away", {3, 400}, left, false, false, false},
        {"shared left edge within 8 pt", {8, 400}, left, true, false, true},
        {"shared left edge 9 pt away", {9, 400}, left, true, false, false},
        {"right edge within 3 pt", {1437, 400}, right, false, false, true},
        {"right edge 4 pt away", {1436, 400}, right, false, false, false},
        {"beyond the screen by 2 pt", {-2, 400}, left, false, false, true},
        {"beyond the screen by 3 pt", {-3, 400}, left, false, false, false},
        {"button held", {1, 400}, left, false, true, false},
        {"outside the column's vertical extent", {1, 400}, {0, 500, 230, 300}, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool l = onLeftSide(S, row.panel);
        EXPECT_EQ(pushesEdge(row.mouse, S, row.panel, l, row.shared, row.held), row.expected);
    }
    EXPECT_TRUE(onLeftSide(S, left));
    EXPECT_FALSE(onLeftSide(S, right));
}

TEST(PanelGeometry, bordPartageAndEdgeLine) {
    // b starts 1 pt to the right of a, and that gap still counts as touching, while the 3 pt gap
    // further down does not.
    const QRectF a(0, 0, 1440, 900), b(1441, 100, 1920, 1080), above(0, 900, 1440, 900);
    EXPECT_TRUE(bordPartage(a, {a, b}, false));
    // The last argument selects the left edge. The list contains the tested screen itself, which
    // must not count as its own neighbour.
    EXPECT_FALSE(bordPartage(a, {a, b}, true));
    EXPECT_TRUE(bordPartage(b, {a, b}, true));
    EXPECT_FALSE(bordPartage(a, {a, QRectF(1443, 0, 100, 100)}, false)) << "3 pt apart";
    EXPECT_FALSE(bordPartage(a, {a, above}, false)) << "touching above, no vertical overlap";
    EXPECT_FALSE(bordPartage(a, {a}, true));

    EXPECT_EQ(edgeLine(a, {0, 0, 230, 900}, true, false), QRectF(0, 40, 3, 820));
    EXPECT_EQ(edgeLine(a, {1210, 0, 230, 900}, false, true), QRectF(1432, 40, 8, 820));
    // Taking 40 pt off both ends of a 100 pt column would leave 20, but the line is kept at 60.
    EXPECT_EQ(edgeLine(a, {0, 0, 230, 100}, true, false), QRectF(0, 40, 3, 60));
}

TEST(PanelGeometry, rectStringsRoundTripAndBadTextGivesZero) {
    const QRectF r(12.5, -40, 230, 875);
    EXPECT_EQ(rectString(r), QStringLiteral("{{12.5, -40}, {230, 875}}"));
    EXPECT_EQ(parseRect(rectString(r)), r);
    struct Row {
        const char* text;
        QRectF expected;
    };
    // Missing numbers read as 0, so a lone pair keeps its position with an empty size. 1e400 does
    // not fit in a double, and that discards the whole rectangle, including the values that were
    // readable.
    const Row rows[] = {
        {"", {}},
        {"garbage", {}},
        {"{{1, 2}}", {1, 2, 0, 0}},
        {"{{1e400, 2}, {3, 4}}", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseRect(QString::fromUtf8(row.text)), row.expected);
    }
}
