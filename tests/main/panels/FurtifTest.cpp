/*
 * Drives the hiding and return of the screen-edge columns by moving a test clock and a test mouse,
 * without real waiting. A test places the pointer, calls switchOn() to store the setting and hand
 * over the panel getters, then advances the clock so that the periodic checks run. The outcome is
 * read from shown(), the panels' alpha and whether they ignore the mouse. In the normal layout
 * index 0 is the rack and index 1 the library; the compact layout has a single column. The pointer
 * must be in place before the clock moves, because the first check already acts on it.
 */
#include "ColumnFixture.h"

#include "core/Defaults.h"
#include "panels/Furtif.h"

using namespace vl;

// The normal layout: the rack at the left edge, the library at the right edge, the drawer beside
// the library.
class FurtifTest : public ColumnTest {
protected:
    // The drawer starts transparent, so the pointer does not count as being on it until a test
    // raises its alpha. The two services report whether a menu is open and count the requests to
    // close a category.
    FurtifTest() {
        furtif.setServices({[this] { return menuOpen; }, [this] { ++categoryClosed; }});
        drawer->setAlpha(0);
        pointAt(away);
    }

    // The panels are passed as getters, not pointers, so a panel that a test has reset reads as
    // null. The tab's getter returns null outside the compact layout.
    void configure(bool compact = false) {
        furtif.configurer([this] { return rack.get(); }, [this] { return lib.get(); },
                          [this, compact] { return compact ? tab.get() : nullptr; },
                          [this] { return drawer.get(); }, [this] { return busy; }, compact);
    }
    // The setting is stored before configurer() runs, so the watch is already on when this
    // returns.
    void switchOn(bool compact = false) {
        env.defaults().setValue(QStringLiteral("furtif"), true);
        configure(compact);
    }
    // Runs the watch until the fades are over.
    void settle() { env.clock().advance(0.3); }

    // y grows upwards, so a height of 875 from y 0 ends under the 25 pt menu bar of the 900 pt
    // screen. The library spans x 1140 to 1440, and the drawer reaches 4 pt into it (800 + 344 =
    // 1144).
    std::unique_ptr<FloatingPanel> rack = column({0, 0, 230, 875});
    std::unique_ptr<FloatingPanel> lib = column({1140, 0, 300, 875});
    std::unique_ptr<FloatingPanel> drawer = column({800, 300, 344, 400});
    std::unique_ptr<FloatingPanel> tab = column({228, 394, 24, 112});
    // Declared after the panels so that it is destroyed before them; its getters hand out their
    // raw pointers.
    Furtif furtif;
    bool busy = false;
    bool menuOpen = false;
    int categoryClosed = 0;
    // The middle of the screen, away from both columns.
    const QPointF away{700, 450};
};

TEST_F(FurtifTest, switchedOnWithTheMouseAwayTheColumnsHideOnTheFirstCheck) {
    switchOn();
    EXPECT_TRUE(furtif.watching());
    EXPECT_TRUE(furtif.shown(0));
    // One period is enough here because the pointer was never near a column. The 0.7 s wait
    // applies once it has been near one.
    env.clock().advance(Furtif::period);
    EXPECT_FALSE(furtif.shown(0));
    EXPECT_FALSE(furtif.shown(1));
    settle();
    for (FloatingPanel* panel : {rack.get(), lib.get()}) {
        EXPECT_EQ(panel->alpha(), 0);
        EXPECT_TRUE(panel->ignoresMouse());
        EXPECT_TRUE(panel->isVisible()) << "stays ordered in";
    }
    EXPECT_EQ(categoryClosed, 2) << "hiding closes the palette's category";
}

TEST_F(FurtifTest, aShownColumnHidesAfterTheMouseWasAwayFor0_7s) {
    pointAt({100, 400});
    switchOn();
    env.clock().advance(0.5);
    EXPECT_TRUE(furtif.shown(0));
    // The rack ends at x 230, so 244 is exactly 14 pt away and still counts as being on it.
    pointAt({244, 400});
    env.clock().advance(0.5);
    EXPECT_TRUE(furtif.shown(0)) << "within 14 pt of the column";
    pointAt(away);
    env.clock().advance(0.7);
    EXPECT_TRUE(furtif.shown(0));
    // At exactly 0.7 s the column still stands. The extra 0.1 s spans two checks of 0.05 s, which
    // is enough for one to find the wait over.
    env.clock().advance(0.1);
    EXPECT_FALSE(furtif.shown(0));
}

TEST_F(FurtifTest, aColumnStaysShownWhileItIsInUse) {
    struct Row {
        const char* name;
        std::function<void()> use;
    };
    const Row rows[] = {
        {"the library is busy", [this] { busy = true; }},
        {"a menu is open", [this] { menuOpen = true; }},
        {"the mouse is on the visible drawer",
         [this] {
             // (900, 500) lies inside the drawer but well left of the library's edge at 1140, so
             // it is the drawer alone that keeps the library shown.
             drawer->setAlpha(1);
             pointAt({900, 500});
         }},
        {"a drag that started in the column goes on",
         [this] {
             pointAt({1200, 400});
             hold(true);
             // One check has to see the button down over the library before the pointer leaves, or
             // nothing ties the drag to that column.
             env.clock().advance(Furtif::period);
             pointAt(away);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        busy = menuOpen = false;
        drawer->setAlpha(0);
        hold(false);
        // The pointer starts on the library, so the first check hides the rack and keeps the
        // library. The 2 s after row.use() far exceed the 0.7 s wait, leaving the row's condition
        // as the reason it stays.
        pointAt({1200, 400});
        switchOn();
        env.clock().advance(Furtif::period);
        row.use();
        env.clock().advance(2);
        EXPECT_TRUE(furtif.shown(1)) << "the library";
        EXPECT_FALSE(furtif.shown(0)) << "the rack hid at the first check";
    }
}

TEST_F(FurtifTest, pushingAgainstTheEdgeForTheChosenDelayBringsTheColumnBack) {
    struct Row {
        QVariant stored;
        double delay;
    };
    // Zero, negative and non-numeric values fall back to 0.25 s.
    const Row rows[] = {{0.1, 0.1},  {0.25, 0.25}, {0.5, 0.5},
                        {0.0, 0.25}, {-3, 0.25},   {QStringLiteral("soon"), 0.25}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored.toString().toStdString());
        env.defaults().setValue(QStringLiteral("furtifDelai"), row.stored);
        EXPECT_DOUBLE_EQ(Furtif::delai(), row.delay);
        pointAt(away);
        switchOn();
        settle();
        ASSERT_FALSE(furtif.shown(0));
        pointAt({1, 400});
        // The first check that sees the push starts the delay; checks come every 0.05 s.
        env.clock().advance(Furtif::period);
        // With a delay of 0.25 this stops 0.19 s after the first check, too early. The next 0.11 s
        // bring it to 0.30 s, past the delay and at least one more check.
        env.clock().advance(row.delay - 0.06);
        EXPECT_FALSE(furtif.shown(0));
        env.clock().advance(0.11);
        EXPECT_TRUE(furtif.shown(0));
        EXPECT_FALSE(furtif.shown(1)) << "the library is on the right";
        EXPECT_FALSE(rack->ignoresMouse());
        // The column takes the mouse again as soon as it counts as shown, while its alpha reaches
        // 1 only when the fade ends.
        env.clock().advance(Furtif::showDuration + 0.02);
        EXPECT_EQ(rack->alpha(), 1);
    }
}

TEST_F(FurtifTest, noPushOutsideTheColumnOrWithTheButtonHeld) {
    struct Row {
        const char* name;
        QPointF mouse;
        bool held;
    };
    // The rack's top is at 875, so y 890 is above it although x is on the edge.
    const Row rows[] = {
        {"the button is held", {0, 400}, true},
        {"beyond 2 pt from the edge", {3, 400}, false},
        {"above the column", {0, 890}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hold(false);
        pointAt(away);
        switchOn();
        settle();
        pointAt(row.mouse);
        hold(row.held);
        env.clock().advance(2);
        EXPECT_FALSE(furtif.shown(0));
    }
}

TEST_F(FurtifTest, aHiddenColumnShowsAThinLineAtItsEdge) {
    switchOn();
    settle();
    ASSERT_NE(furtif.line(0), nullptr);
    ASSERT_NE(furtif.line(1), nullptr);
    EXPECT_TRUE(furtif.line(0)->isVisible());
    // The line is 3 pt wide and stops 40 pt short of the column at both ends: 875 - 80 = 795. On
    // the right it starts at 1440 - 3 = 1437.
    EXPECT_EQ(furtif.line(0)->frame(), QRectF(0, 40, 3, 795));
    EXPECT_EQ(furtif.line(1)->frame(), QRectF(1437, 40, 3, 795));
    EXPECT_TRUE(furtif.line(0)->ignoresMouse());

    EXPECT_FALSE(furtif.basculerLisere());
    EXPECT_FALSE(furtif.line(0)->isVisible());
    EXPECT_FALSE(furtif.line(1)->isVisible());
    // Later checks must not bring the line back while the columns stay hidden.
    env.clock().advance(1);
    EXPECT_FALSE(furtif.line(0)->isVisible());
}

TEST_F(FurtifTest, aSharedEdgeHasAWiderZoneAndAlwaysItsLine) {
    twoScreens();
    env.defaults().setValue(QStringLiteral("furtifLisere"), false);
    switchOn();
    settle();
    ASSERT_NE(furtif.line(1), nullptr);
    EXPECT_TRUE(furtif.line(1)->isVisible()) << "the library's edge touches the second screen";
    EXPECT_EQ(furtif.line(1)->frame(), QRectF(1432, 40, 8, 795));
    EXPECT_TRUE(!furtif.line(0) || !furtif.line(0)->isVisible());
    // 7 pt from the edge at 1440: inside the 8 pt zone of a shared edge, but outside the zone of
    // an ordinary one.
    pointAt({1433, 400});
    env.clock().advance(0.4);
    EXPECT_TRUE(furtif.shown(1));
}

TEST_F(FurtifTest, switchingOffShowsEveryColumnAtOnceAndRemovesTheLines) {
    switchOn();
    settle();
    EXPECT_FALSE(furtif.basculer());
    EXPECT_FALSE(furtif.watching());
    // The clock is not advanced after basculer(), so full alpha here means that switching off
    // skips the fade.
    for (FloatingPanel* panel : {rack.get(), lib.get()}) {
        EXPECT_EQ(panel->alpha(), 1);
        EXPECT_FALSE(panel->ignoresMouse());
    }
    EXPECT_FALSE(furtif.line(0)->isVisible());
    EXPECT_TRUE(furtif.basculer());
    EXPECT_TRUE(furtif.watching());
}

TEST_F(FurtifTest, inTheCompactLayoutTheRackLibraryAndTabHideTogether) {
    switchOn(true);
    EXPECT_EQ(furtif.columnCount(), 1u);
    settle();
    for (FloatingPanel* panel : {rack.get(), lib.get(), tab.get()})
        EXPECT_EQ(panel->alpha(), 0);
    EXPECT_EQ(drawer->alpha(), 0) << "a zone is never faded by stealth mode";
    // A push at the rack's edge brings back the three panels together, since they form one column.
    pointAt({1, 400});
    env.clock().advance(0.5);
    for (FloatingPanel* panel : {rack.get(), lib.get(), tab.get()})
        EXPECT_EQ(panel->alpha(), 1);
}

TEST_F(FurtifTest, settingsThatAreNotTheirTypeTakeTheirDefaults) {
    struct Row {
        QVariant stored;
        bool lisere;
    };
    const Row rows[] = {
        {QVariant(), true}, {true, true}, {false, false}, {QStringLiteral("peut-être"), true}, {3, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored.toString().toStdString());
        // An invalid QVariant stands for a setting that was never stored, so the key is removed
        // rather than written.
        if (row.stored.isValid())
            env.defaults().setValue(QStringLiteral("furtifLisere"), row.stored);
        else
            env.defaults().remove(QStringLiteral("furtifLisere"));
        EXPECT_EQ(Furtif::lisere(), row.lisere);
    }
}

TEST_F(FurtifTest, missingPanelsAreSkipped) {
    // Reset before switchOn(), so the rack's getter returns null from the first check on. Its
    // column keeps its initial shown state while the library still hides.
    rack.reset();
    switchOn();
    env.clock().advance(2);
    EXPECT_TRUE(furtif.shown(0)) << "a column without its panel is neither shown nor hidden";
    EXPECT_FALSE(furtif.shown(1));
}
