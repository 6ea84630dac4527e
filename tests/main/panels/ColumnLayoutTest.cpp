/*
 * Checks when a column's frame is snapped, remembered or put back. A test attaches a panel under a
 * defaults key, moves it with the mouse button held or free, advances the test clock and compares
 * the panel's frame with the stored one. The button is what separates a user's move, which gets
 * stored, from a frame set by the program, which does not. Frames have a bottom-left origin, so a
 * column of full visible height on the main screen has y 0 and height 875.
 */
#include "ColumnFixture.h"

#include "core/Defaults.h"
#include "panels/ColumnGrip.h"
#include "panels/ColumnLayout.h"
#include "panels/PanelGeometry.h"

using namespace vl;

namespace {
const QString rackKey = QStringLiteral("rackFrame");
const QString libKey = QStringLiteral("libFrame");
} // namespace

class ColumnLayoutTest : public ColumnTest {
protected:
    // Reads the defaults directly, so the tests see what was really written and not what the
    // layout remembers.
    std::optional<QRectF> stored(const QString& key) {
        if (!env.defaults().contains(key)) return std::nullopt;
        return PanelGeometry::parseRect(env.defaults().stringValue(key));
    }
    void attach(FloatingPanel* panel, const QString& key, bool anchorRight = false) {
        layout.attach(panel, key, anchorRight, [this] { ++passes; });
    }

    ColumnLayout layout;
    // Counts calls of the callback given to attach, which follows a completed user move.
    int passes = 0;
};

TEST_F(ColumnLayoutTest, aGripDragIsSnappedAndStoredOnce0_2sAfterTheRelease) {
    auto rack = column({0, 0, 230, 875});
    attach(rack.get(), rackKey);
    // The grip's mouse-down, a drag with the button held, the release.
    layout.setDragging(true);
    hold(true);
    rack->setFrame({300, 100, 230, 600});
    rack->setFrame({320, 120, 230, 600});
    hold(false);
    // The wait runs from the release, not from the last frame change. The column is still marked
    // as dragging until the check has run.
    layout.dragEnded(rack.get());
    env.clock().advance(0.19);
    EXPECT_FALSE(stored(rackKey));
    EXPECT_TRUE(layout.dragging());
    env.clock().advance(0.02);
    EXPECT_EQ(rack->frame(), QRectF(320, 0, 230, 875)) << "full visible height";
    EXPECT_EQ(stored(rackKey), QRectF(320, 0, 230, 875));
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(layout.dragging());
    env.clock().advance(2);
    EXPECT_EQ(passes, 1);
}

TEST_F(ColumnLayoutTest, aHeldButtonKeepsTheMoveOpenUntilItIsReleased) {
    auto rack = column({0, 0, 230, 875});
    attach(rack.get(), rackKey);
    hold(true);
    rack->setFrame({500, 0, 230, 875});
    // The check comes due several times while the button is down and must keep waiting, without
    // storing a frame from the middle of the move.
    env.clock().advance(0.4);
    env.clock().advance(3);
    EXPECT_FALSE(stored(rackKey));
    EXPECT_TRUE(layout.pendingCheck(rackKey));
    hold(false);
    env.clock().advance(0.3);
    EXPECT_EQ(stored(rackKey), QRectF(500, 0, 230, 875));
    EXPECT_EQ(passes, 1);
}

// Same kind of move as above but without the button, so no check is even started.
TEST_F(ColumnLayoutTest, aFrameSetByTheProgramIsNeverStored) {
    auto rack = column({0, 0, 230, 875});
    attach(rack.get(), rackKey);
    rack->setFrame({600, 0, 230, 875});
    env.clock().advance(2);
    EXPECT_FALSE(stored(rackKey));
    EXPECT_FALSE(layout.pendingCheck(rackKey));
    EXPECT_EQ(passes, 0);
}

TEST_F(ColumnLayoutTest, aLockedColumnGoesBackOnTheNextPass) {
    env.defaults().setValue(rackKey, PanelGeometry::rectString({100, 0, 230, 875}));
    auto rack = column({0, 0, 230, 875});
    attach(rack.get(), rackKey);
    EXPECT_EQ(rack->frame(), QRectF(100, 0, 230, 875)) << "attached on its remembered frame";

    rack->setFrame({700, 0, 230, 875});
    layout.imposer(true);
    EXPECT_EQ(rack->frame(), QRectF(700, 0, 230, 875)) << "unlocked: the main loop leaves it";

    ColumnLayout::setLocked(true);
    // Locking changes two things: moves made with the button held no longer start a check, and a
    // pass restores the remembered frame as soon as the button is free.
    hold(true);
    rack->setFrame({800, 0, 230, 875});
    env.clock().advance(1);
    EXPECT_FALSE(layout.pendingCheck(rackKey)) << "a locked column's moves are ignored";
    layout.imposer(true);
    EXPECT_EQ(rack->frame(), QRectF(800, 0, 230, 875)) << "not while the button is held";
    hold(false);
    layout.imposer(true);
    EXPECT_EQ(rack->frame(), QRectF(100, 0, 230, 875));
    EXPECT_EQ(stored(rackKey), QRectF(100, 0, 230, 875));
}

TEST_F(ColumnLayoutTest, lockingRemembersTheVisibleColumnsFirst) {
    env.defaults().setValue(libKey, PanelGeometry::rectString({900, 0, 300, 875}));
    auto rack = column({0, 0, 230, 875});
    auto lib = column({1000, 0, 300, 875});
    attach(rack.get(), rackKey);
    attach(lib.get(), libKey, true);
    lib->orderOut();
    // Set without the button, so this move is not stored by itself; the 40 found below can only
    // come from retenirTout.
    rack->setFrame({40, 0, 230, 875});
    ColumnLayout::setLocked(true);
    layout.retenirTout();
    EXPECT_EQ(stored(rackKey), QRectF(40, 0, 230, 875));
    EXPECT_EQ(stored(libKey), QRectF(900, 0, 300, 875)) << "a hidden column keeps its older frame";
}

// The column keeps its own width of 340, not the stored 440. Right-anchored, the stored right edge
// 1000 + 440 = 1440 is kept and x becomes 1440 - 340 = 1100; left-anchored, x stays 1000.
TEST_F(ColumnLayoutTest, theTargetKeepsTheAnchoredEdgeWhenTheWidthChanged) {
    struct Row {
        const char* name;
        bool anchorRight;
        QRectF expected;
    };
    const Row rows[] = {
        {"right-anchored", true, {1100, 0, 340, 875}},
        {"left-anchored", false, {1000, 0, 340, 875}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.defaults().setValue(libKey, PanelGeometry::rectString({1000, 0, 440, 875}));
        ColumnLayout own;
        auto lib = column({0, 0, 340, 875});
        own.attach(lib.get(), libKey, row.anchorRight, {});
        EXPECT_EQ(lib->frame(), row.expected);
    }
}

TEST_F(ColumnLayoutTest, aColumnFollowsItsDisplayAwayAndBack) {
    twoScreens();
    // On the second screen, whose visible frame is (1440, -180, 1920, 1080) here.
    env.defaults().setValue(rackKey, PanelGeometry::rectString({2000, -180, 230, 1080}));
    auto rack = column({0, 0, 230, 875});
    attach(rack.get(), rackKey);
    EXPECT_EQ(rack->frame(), QRectF(2000, -180, 230, 1080));

    workspace.workspace().setScreens({mainScreen()});
    // x is pulled in to 1440 - 230 = 1210. The stored frame must not follow, or the column could
    // not return when the second screen comes back.
    EXPECT_EQ(rack->frame(), QRectF(1210, 0, 230, 875)) << "snapped inside the remaining screen";
    rack->setFrame({100, 200, 230, 300});
    env.clock().advance(ColumnLayout::screensSettle);
    EXPECT_EQ(rack->frame(), QRectF(100, 0, 230, 875)) << "snapped again once the displays settled";
    twoScreens();
    EXPECT_EQ(rack->frame(), QRectF(2000, -180, 230, 1080));
    EXPECT_EQ(stored(rackKey), QRectF(2000, -180, 230, 1080)) << "the remembered frame stays";
}

TEST_F(ColumnLayoutTest, aWakeUpPutsTheColumnsBack1_5sLater) {
    env.defaults().setValue(rackKey, PanelGeometry::rectString({100, 0, 230, 875}));
    auto rack = column({0, 0, 230, 875});
    attach(rack.get(), rackKey);
    // Unlocked and moved by the program, the column would normally stay here; the wake-up alone
    // brings it back.
    rack->setFrame({500, 0, 230, 875});
    workspace.workspace().wake();
    env.clock().advance(1.4);
    EXPECT_EQ(rack->frame().x(), 500);
    env.clock().advance(0.2);
    EXPECT_EQ(rack->frame().x(), 100);
}

// The fallbacks differ. An unreadable text puts the column at x 0 and a bare number at that x,
// while a frame on no screen leaves the column at its own x of 300 and just snaps its height.
TEST_F(ColumnLayoutTest, badRememberedFramesFallBackToSnapping) {
    struct Row {
        const char* name;
        QVariant stored;
        QRectF expected;
    };
    const Row rows[] = {
        {"not a rectangle", QStringLiteral("left side"), {0, 0, 230, 875}},
        {"on no screen", PanelGeometry::rectString({5000, 5000, 230, 875}), {300, 0, 230, 875}},
        {"a bare number, read as the left edge", 42, {42, 0, 230, 875}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.defaults().setValue(rackKey, row.stored);
        ColumnLayout own;
        auto rack = column({300, 100, 230, 500});
        own.attach(rack.get(), rackKey, false, {});
        own.imposer(false);
        EXPECT_EQ(rack->frame(), row.expected);
    }
}

// The grip exists before the lock changes, so it has to follow the setting live. Height and
// visibility change together in both directions.
TEST_F(ColumnLayoutTest, theGripTakesNoRoomWhileLocked) {
    ColumnGrip grip(layout);
    EXPECT_EQ(grip.maximumHeight(), ColumnGrip::height);
    EXPECT_FALSE(grip.isHidden());
    ColumnLayout::setLocked(true);
    EXPECT_EQ(grip.maximumHeight(), 0);
    EXPECT_TRUE(grip.isHidden());
    ColumnLayout::setLocked(false);
    EXPECT_EQ(grip.maximumHeight(), ColumnGrip::height);
}
