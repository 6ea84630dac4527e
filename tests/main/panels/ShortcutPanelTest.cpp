/*
 * Checks how the shortcut panel is placed, sized and shown, using the environment's stored
 * defaults, a clock moved by hand and a workspace. buildPanel() creates the panel hidden, at a
 * position read from the defaults, and moving it later writes the position back. Changes to the
 * live state reach the frame through a delayed measurement, so tests advance the clock before they
 * read the result. Frames count y upwards, with the top edge at y + height.
 */
#include "PanelFixture.h"

#include "desktop/FloatingPanel.h"
#include "desktop/OwnApplication.h"
#include "panels/PanelGeometry.h"
#include "panels/PanelView.h"
#include "panels/ShortcutPanel.h"

#include <QCoreApplication>

using namespace vl;

class ShortcutPanelTest : public PanelTest {
protected:
    ShortcutPanelTest() {
        // One context with two key items gives the panel some content, so that folding it can make
        // it lower.
        Contexte always(QStringLiteral("Toujours"), QString(),
                        {keys(QStringLiteral("Save")), keys(QStringLiteral("Undo"))});
        store.setContexts({always});
    }
};

TEST_F(ShortcutPanelTest, startsAtTheSavedPositionWhenItIsOnAScreen) {
    struct Row {
        const char* name;
        QVariant x, top;
        QRectF expected;
    };
    // The defaults hold the top edge, the frame holds the bottom one: top 700 less height 200
    // gives y 500. A position that is off the screens, unreadable or absent is dropped as a whole,
    // even where the top alone is valid; the default frame then has its top edge at 655 + 200 =
    // 855.
    const Row rows[] = {
        {"saved", 300.0, 700.0, {300, 500, 250, 200}},
        {"saved as text numbers", QStringLiteral("300"), QStringLiteral("700"), {300, 500, 250, 200}},
        {"on a display no longer connected", 3000.0, 700.0, {1170, 655, 250, 200}},
        {"not a number", QStringLiteral("left"), 700.0, {1170, 655, 250, 200}},
        {"never saved", QVariant(), QVariant(), {1170, 655, 250, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both keys are cleared first, so that the row without values does not find those of the
        // row before.
        env.defaults().remove(QStringLiteral("panelX"));
        env.defaults().remove(QStringLiteral("panelTop"));
        if (row.x.isValid()) env.defaults().setValue(QStringLiteral("panelX"), row.x);
        if (row.top.isValid()) env.defaults().setValue(QStringLiteral("panelTop"), row.top);
        ShortcutPanel shortcuts(store, live, {});
        shortcuts.buildPanel();
        ASSERT_NE(shortcuts.panel(), nullptr);
        EXPECT_EQ(shortcuts.panel()->frame(), row.expected);
        EXPECT_FALSE(shortcuts.panel()->isVisible()) << "the main loop shows it";
    }
}

TEST_F(ShortcutPanelTest, aMoveStoresLeftAndTopEdges) {
    ShortcutPanel shortcuts(store, live, {});
    shortcuts.buildPanel();
    shortcuts.panel()->orderFront();
    shortcuts.panel()->setFrame(QRectF(120, 400, 250, 180));
    EXPECT_EQ(env.defaults().value(QStringLiteral("panelX")).toDouble(), 120);
    // The top edge is stored, not y: 400 + 180 = 580.
    EXPECT_EQ(env.defaults().value(QStringLiteral("panelTop")).toDouble(), 580);
}

TEST_F(ShortcutPanelTest, aBurstOfChangesGivesOneMeasurement) {
    ShortcutPanel shortcuts(store, live, {});
    shortcuts.buildPanel();
    // Lets anything buildPanel() has scheduled finish, so that the count taken next is stable.
    env.clock().advance(1);
    const int before = shortcuts.measurements();
    for (int i = 0; i < 100; ++i)
        live.setStatus(QStringLiteral("message %1").arg(i));
    // The delay ends between 0.019 and 0.021 after the burst: no measurement at the first reading,
    // one at the second, and a longer wait adds none.
    env.clock().advance(0.019);
    EXPECT_EQ(shortcuts.measurements(), before);
    env.clock().advance(0.002);
    EXPECT_EQ(shortcuts.measurements(), before + 1);
    env.clock().advance(1);
    EXPECT_EQ(shortcuts.measurements(), before + 1);
}

TEST_F(ShortcutPanelTest, refitFollowsTheContentKeepingTheTopEdge) {
    ShortcutPanel shortcuts(store, live, {});
    shortcuts.buildPanel();
    shortcuts.refit();
    const QRectF unfolded = shortcuts.panel()->frame();
    EXPECT_EQ(unfolded.width(), 250);
    EXPECT_EQ(unfolded.height(), shortcuts.host()->measuredHeight(250));
    EXPECT_EQ(PanelGeometry::maxY(unfolded), 855);

    live.setCollapsed(true);
    // refit() is not called here: letting the delay pass is enough for the frame to follow the
    // live state.
    env.clock().advance(0.05);
    const QRectF folded = shortcuts.panel()->frame();
    EXPECT_LT(folded.height(), unfolded.height());
    EXPECT_EQ(PanelGeometry::maxY(folded), 855);
    EXPECT_EQ(folded.x(), unfolded.x());

    live.setWidth(320);
    env.clock().advance(0.05);
    EXPECT_EQ(shortcuts.panel()->frame().width(), 320);
    EXPECT_EQ(shortcuts.panel()->frame().x(), unfolded.x());
}

TEST_F(ShortcutPanelTest, needsFrontWhenHiddenOrMinimised) {
    ShortcutPanel shortcuts(store, live, {});
    shortcuts.buildPanel();
    FloatingPanel* panel = shortcuts.panel();
    EXPECT_TRUE(ShortcutPanel::needsFront(panel));
    panel->orderFront();
    EXPECT_FALSE(ShortcutPanel::needsFront(panel));
    panel->showMinimized();
    EXPECT_TRUE(ShortcutPanel::needsFront(panel));
    panel->orderOut();
    EXPECT_TRUE(ShortcutPanel::needsFront(panel));
    // Null is accepted and means there is nothing to bring forward.
    EXPECT_FALSE(ShortcutPanel::needsFront(nullptr));
}

// A panel shown beside another application once made this program frontmost where the windowing
// system focuses every shown window.
TEST_F(ShortcutPanelTest, showingThePanelLeavesTheFrontApplicationInFront) {
    OwnApplication own(QStringLiteral("com.dorlinquest.velmortarnly"), QStringLiteral("VelmorTarnly"));
    const RunningApplication other =
        workspace.workspace().launch(QStringLiteral("com.apple.logic10"), QStringLiteral("Logic Pro"), 4242);
    ASSERT_TRUE(workspace.workspace().activate(other.processIdentifier()));
    ShortcutPanel shortcuts(store, live, {});
    shortcuts.buildPanel();
    shortcuts.panel()->orderFront();
    // Delivers queued window events first, since a change of front application could arrive after
    // orderFront() has returned.
    QCoreApplication::processEvents();
    ASSERT_TRUE(workspace.workspace().frontmostApplication().has_value());
    EXPECT_EQ(workspace.workspace().frontmostApplication()->processIdentifier(), 4242);
}
