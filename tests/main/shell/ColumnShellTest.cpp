/*
 * Launches the whole shell with labels as column views and checks where the rack, library and tab
 * panels end up. The views must reach the delegate before it finishes launching; after that the
 * main loop's passes, driven by the test clock, place the panels. Layout mode and saved frames go
 * into the defaults before the launch, so that the first placement already uses them. Menu items,
 * the tab and the switches then change the state, and either the action itself or the next pass
 * turns it into frames, visibility and check marks.
 */
#include "ShellFixture.h"

#include "core/Defaults.h"
#include "desktop/FloatingPanel.h"
#include "panels/ColumnLayout.h"
#include "panels/Furtif.h"
#include "panels/LibraryTab.h"
#include "panels/PanelGeometry.h"
#include "shell/StatusMenuView.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace vl;

// The rack and library columns holding test views, beside Logic in front.
class ColumnShellTest : public ShellTest {
protected:
    void SetUp() override {
        env.defaults().setValue(QStringLiteral("loginItemAsked"), true);
        env.defaults().setValue(QStringLiteral("libraryOn"), true);
        // The work area leaves out 25 of the 900 points, hence the column height of 875 expected
        // below. With a width of 230, the right-hand column starts at 1440 - 230 = 1210.
        workspace.workspace().setScreens(
            {{QStringLiteral("Main"), QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875), 1.0}});
    }

    // Takes the launch in steps, because the column views have to be set after create() and before
    // applicationDidFinishLaunching(). Waiting for the background tasks and advancing the clock by
    // 0 lets work that is already due run before a test looks at the panels.
    AppDelegate& launchWithColumns() {
        startLogic();
        create();
        delegate->setColumnContent(
            {[](const ColumnPanels::RackActions&) { return new QLabel(QStringLiteral("rack")); },
             [](std::function<void()>) { return new QLabel(QStringLiteral("library")); },
             {}});
        program->applicationDidFinishLaunching();
        delegate->waitForBackgroundTasks();
        env.clock().advance(0);
        return *delegate;
    }

    // The status menu's items running `action`, at any depth.
    QList<QAction*> items(const QString& action) {
        QList<QAction*> found;
        // A std::function, since the lambda has to call itself for submenus. An item is tested
        // before its submenu is entered, so the result keeps the menu's reading order, which the
        // tests that index it rely on.
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* item : menu->actions()) {
                if (StatusMenuView::actionOf(item) == action) found.append(item);
                if (item->menu()) walk(item->menu());
            }
        };
        walk(delegate->statusMenu());
        return found;
    }
};

TEST_F(ColumnShellTest, withoutViewsNoColumnIsBuilt) {
    startLogic();
    launch();
    EXPECT_EQ(delegate->columns().rackPanel(), nullptr);
    EXPECT_EQ(delegate->columns().libraryPanel(), nullptr);
    EXPECT_EQ(delegate->columns().tabPanel(), nullptr);
    // The reset has to succeed even though there is no panel to move.
    ASSERT_TRUE(delegate->perform(QStringLiteral("resetLayout")));
}

TEST_F(ColumnShellTest, aLockedColumnIsBackOnTheNextPassOfTheMainLoop) {
    env.defaults().setValue(QStringLiteral("layoutMode"), QStringLiteral("large"));
    launchWithColumns();
    FloatingPanel* rack = delegate->columns().rackPanel();
    ASSERT_NE(rack, nullptr);
    EXPECT_TRUE(rack->isVisible());
    EXPECT_TRUE(delegate->columns().libraryPanel()->isVisible());
    EXPECT_EQ(delegate->columns().libraryPanel()->frame(), QRectF(1210, 0, 230, 875));

    const QList<QAction*> lock = items(QStringLiteral("toggleLayoutLock"));
    ASSERT_EQ(lock.size(), 1);
    // Locking also writes the rack's current frame to the defaults, so the saved value is compared
    // before the panel is moved away.
    lock.first()->trigger();
    EXPECT_TRUE(ColumnLayout::locked());
    EXPECT_TRUE(lock.first()->isChecked());
    EXPECT_EQ(PanelGeometry::parseRect(env.defaults().stringValue(QStringLiteral("rackFrame"))),
              QRectF(0, 0, 230, 875));

    rack->setFrame({400, 0, 230, 875});
    // Passes are 0.4 s apart, so 0.41 s takes in at least one, wherever the clock stands within
    // the period.
    env.clock().advance(0.41);
    EXPECT_EQ(rack->frame(), QRectF(0, 0, 230, 875));

    lock.first()->trigger();
    EXPECT_FALSE(ColumnLayout::locked());
    EXPECT_FALSE(lock.first()->isChecked());
    rack->setFrame({400, 0, 230, 875});
    env.clock().advance(0.41);
    EXPECT_EQ(rack->frame().x(), 400) << "unlocked, the main loop leaves it";
}

TEST_F(ColumnShellTest, theMainLoopPlacesTheCompactTab) {
    env.defaults().setValue(QStringLiteral("layoutMode"), QStringLiteral("compact"));
    launchWithColumns();
    FloatingPanel* tab = delegate->columns().tabPanel();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    // Two columns of 230 end at 460 and the tab starts 2 points before that edge, at 458. With the
    // library gone, the same rule gives 230 - 2 = 228.
    EXPECT_EQ(tab->frame().x(), 458) << "on the library, right of the rack";
    EXPECT_TRUE(delegate->columns().tabHost()->rootView()->open());

    delegate->columns().tabHost()->rootView()->click();
    // The click flips the switch at once, but the panels and the tab are checked after a pass has
    // applied it.
    EXPECT_FALSE(delegate->switches().libraryOn());
    env.clock().advance(0.41);
    EXPECT_FALSE(delegate->columns().libraryPanel()->isVisible());
    EXPECT_EQ(tab->frame().x(), 228) << "on the rack";
    EXPECT_FALSE(delegate->columns().tabHost()->rootView()->open());

    delegate->switches().setRackOn(false);
    env.clock().advance(0.41);
    EXPECT_FALSE(tab->isVisible()) << "goes with the rack";
}

TEST_F(ColumnShellTest, theStealthItemsSwitchTheModeAndMoveTheirCheckMarks) {
    launchWithColumns();
    const QList<QAction*> mode = items(QStringLiteral("basculer:"));
    const QList<QAction*> delays = items(QStringLiteral("choisirDelai:"));
    const QList<QAction*> line = items(QStringLiteral("basculerLisere:"));
    ASSERT_EQ(mode.size(), 1);
    ASSERT_EQ(delays.size(), 3);
    ASSERT_EQ(line.size(), 1);
    EXPECT_FALSE(mode.first()->isChecked());
    EXPECT_TRUE(line.first()->isChecked());
    // Reads the check marks again at each call, so one expectation covers both the mark that
    // appears and the one that must go.
    const auto marks = [&] {
        QList<bool> list;
        for (QAction* item : delays)
            list.append(item->isChecked());
        return list;
    };
    EXPECT_EQ(marks(), (QList<bool>{false, true, false}));

    mode.first()->trigger();
    EXPECT_TRUE(mode.first()->isChecked());
    EXPECT_TRUE(Furtif::actif());
    EXPECT_TRUE(delegate->furtif().watching());

    // The third delay in menu order is 0.5 s. The second was marked at the start, and its mark has
    // to move, not stay beside the new one.
    delays[2]->trigger();
    EXPECT_EQ(Furtif::delai(), 0.5);
    EXPECT_EQ(marks(), (QList<bool>{false, false, true}));

    line.first()->trigger();
    EXPECT_FALSE(line.first()->isChecked());
    EXPECT_FALSE(Furtif::lisere());

    // Leaving the mode must stop the watching and leave the rack fully opaque.
    mode.first()->trigger();
    EXPECT_FALSE(delegate->furtif().watching());
    EXPECT_EQ(delegate->columns().rackPanel()->alpha(), 1);
}

TEST_F(ColumnShellTest, resetPutsTheColumnsBackAtTheScreenEdges) {
    env.defaults().setValue(QStringLiteral("layoutMode"), QStringLiteral("large"));
    // A saved frame 300 points from the edge, so that the reset has something to undo.
    env.defaults().setValue(QStringLiteral("rackFrame"), PanelGeometry::rectString({300, 0, 230, 875}));
    launchWithColumns();
    EXPECT_EQ(delegate->columns().rackPanel()->frame().x(), 300);
    const auto passes = delegate->mainLoop().tickCount();
    ASSERT_TRUE(delegate->perform(QStringLiteral("resetLayout")));
    EXPECT_EQ(delegate->columns().rackPanel()->frame(), QRectF(0, 0, 230, 875));
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("rackFrame")));
    // The clock has not moved since the count was taken, so the extra pass was run by the reset
    // itself and not by the timer.
    EXPECT_EQ(delegate->mainLoop().tickCount(), passes + 1);
}
