/*
 * Checks how the rack, library, drawer and tab panels are built, placed, hidden and reset.
 * Content, palette and actions are handed in as callbacks first; buildRack then creates the panels
 * the content and layout call for, and the tests place them or change what a callback returns. In
 * the normal layout the library sits at the screen's right edge, in the compact one beside the
 * rack with a tab on it. Saved frames in the defaults take precedence over both places until a
 * reset removes them.
 */
#include "ColumnFixture.h"

#include "core/Defaults.h"
#include "library/Library.h"
#include "panels/ColumnLayout.h"
#include "panels/ColumnPanels.h"
#include "panels/Furtif.h"
#include "panels/LibraryTab.h"
#include "panels/PanelGeometry.h"

using namespace vl;

class ColumnPanelsTest : public ColumnTest {
protected:
    // Panels with test views, in the normal or compact layout.
    std::unique_ptr<ColumnPanels> build(bool compact, bool withContent = true) {
        auto columns = std::make_unique<ColumnPanels>(library, layout, furtif);
        if (withContent)
            columns->setContent({[](const ColumnPanels::RackActions&) { return testView(); },
                                 [](std::function<void()>) { return testView(); },
                                 [] { return testView(); }});
        // The box height of 400 and the drawer height of 520 differ on purpose in effect: a frame
        // shows which of the two callbacks was used.
        ColumnPanels::Palette palette;
        palette.compact = [compact] { return compact; };
        // Reads the fixture's member at each call, so a test can open or close a category behind
        // the panels' back, even while a hide is waiting.
        palette.openCat = [this] { return openCat; };
        palette.boxH = [] { return 400.0; };
        palette.drawerW = [](const std::optional<QString>&) { return 248.0; };
        palette.drawerH = [] { return 520.0; };
        columns->setPalette(palette);
        ColumnPanels::Actions actions;
        actions.toggleLibrary = [this] { ++libraryToggles; };
        actions.libraryOn = [] { return false; };
        actions.tick = [this] { ++passes; };
        columns->setActions(actions);
        // Comes last because the panels are created here from the content and the layout rule set
        // above.
        columns->buildRack();
        return columns;
    }

    Library library;
    ColumnLayout layout;
    Furtif furtif;
    std::optional<QString> openCat;
    int libraryToggles = 0;
    int passes = 0;
};

// Without content there is nothing to place, so each of these calls must cope with missing panels,
// and the reset must not run a pass either.
TEST_F(ColumnPanelsTest, withoutContentNoPanelIsBuilt) {
    auto columns = build(true, false);
    EXPECT_EQ(columns->rackPanel(), nullptr);
    EXPECT_EQ(columns->libraryPanel(), nullptr);
    EXPECT_EQ(columns->drawerPanel(), nullptr);
    columns->placeCompact(true, true);
    columns->placeDrawer(QStringLiteral("eq"), 100);
    columns->resetLayout();
    EXPECT_EQ(passes, 0);
}

// The library starts at 1440 - 230 = 1210 in the normal layout and at the rack's right edge, 230,
// in the compact one. Without any screen 1440 x 900 is assumed, and the columns take the full 900
// because no visible frame trims it to 875.
TEST_F(ColumnPanelsTest, theColumnsStartAtTheEdgesOfTheFirstScreen) {
    struct Row {
        const char* name;
        bool compact;
        bool screens;
        QRectF rack, library;
    };
    const Row rows[] = {
        {"normal", false, true, {0, 0, 230, 875}, {1210, 0, 230, 875}},
        {"compact", true, true, {0, 0, 230, 875}, {230, 0, 230, 875}},
        {"no screen at all", false, false, {0, 0, 230, 900}, {1210, 0, 230, 900}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.screens)
            workspace.workspace().setScreens({mainScreen()});
        else
            workspace.workspace().setScreens({});
        ColumnLayout own;
        ColumnPanels columns(library, own, furtif);
        columns.setContent({[](const ColumnPanels::RackActions&) { return testView(); },
                            [](std::function<void()>) { return testView(); },
                            {}});
        // Just the layout rule is filled in; the other palette callbacks stay empty, so building
        // must not depend on them.
        columns.setPalette({[&] { return row.compact; }, {}, {}, {}, {}, {}, {}});
        columns.buildRack();
        ASSERT_NE(columns.rackPanel(), nullptr);
        EXPECT_EQ(columns.rackPanel()->frame(), row.rack);
        EXPECT_EQ(columns.libraryPanel()->frame(), row.library);
        EXPECT_FALSE(columns.rackPanel()->isVisible()) << "the main loop shows it";
        EXPECT_EQ(columns.tabPanel() != nullptr, row.compact);
        // The third content callback was left empty, so no drawer is created.
        EXPECT_EQ(columns.drawerPanel(), nullptr);
    }
}

// Auto is compact below a width of 1700, and an empty setting behaves like auto at 1440. The
// explicit settings win over the width: large stays normal at 1440 and compact stays compact at
// 2560.
TEST_F(ColumnPanelsTest, theLayoutRuleFollowsTheSettingAndTheScreenWidth) {
    struct Row {
        const char* mode;
        double width;
        bool compact;
    };
    const Row rows[] = {{"large", 1440, false}, {"compact", 2560, true}, {"auto", 1699, true},
                        {"auto", 1700, false},  {"", 1440, true},        {"other", 2560, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(PanelGeometry::compactLayout(QString::fromLatin1(row.mode), row.width), row.compact);
    }
}

// In the normal layout the right edge stays at 1440, so x becomes 1440 - 300 = 1140. In the
// compact layout the left edge stays at 230, against the rack.
TEST_F(ColumnPanelsTest, aWidthChangeKeepsTheLayoutsEdge) {
    struct Row {
        bool compact;
        QRectF expected;
    };
    const Row rows[] = {{false, {1140, 0, 300, 875}}, {true, {230, 0, 300, 875}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.compact);
        // The library object is shared by the rows, so the width of 300 left by the previous one
        // has to be undone before building.
        library.setPanelWidth(230);
        ColumnLayout own;
        ColumnPanels columns(library, own, furtif);
        columns.setContent({{}, [](std::function<void()>) { return testView(); }, {}});
        columns.setPalette({[&] { return row.compact; }, {}, {}, {}, {}, {}, {}});
        columns.buildRack();
        library.setPanelWidth(300);
        EXPECT_EQ(columns.libraryPanel()->frame(), row.expected);
    }
}

TEST_F(ColumnPanelsTest, theDrawerOpensBesideTheLibraryAndHides0_11sAfterTheCategoryCloses) {
    auto columns = build(false);
    FloatingPanel* drawer = columns->drawerPanel();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->alpha(), 0);
    columns->libraryPanel()->orderFront();

    openCat = QStringLiteral("eq");
    columns->placeDrawer(openCat, 100);
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_EQ(drawer->alpha(), 1);
    EXPECT_FALSE(drawer->ignoresMouse());
    // The drawer's right edge is 966 + 248 = 1214, so it reaches 4 under or over the library that
    // starts at 1210. Its height is the box height of 400, not the drawer height of 520.
    EXPECT_EQ(drawer->frame(), QRectF(966, 381, 248, 400)) << "left of the library at the right edge";

    openCat.reset();
    columns->placeDrawer(openCat, 100);
    env.clock().advance(0.1);
    // Opened again through the callback alone, without another placeDrawer. The waiting hide
    // therefore has to ask for the open category once more when it falls due.
    openCat = QStringLiteral("reverb");
    env.clock().advance(0.05);
    EXPECT_EQ(drawer->alpha(), 1) << "a category opened again meanwhile";

    openCat.reset();
    columns->placeDrawer(openCat, 100);
    env.clock().advance(0.12);
    EXPECT_EQ(drawer->alpha(), 0);
    // A fully transparent panel that is still ordered in would otherwise catch clicks meant for
    // what lies beneath it.
    EXPECT_TRUE(drawer->ignoresMouse());
    EXPECT_TRUE(drawer->isVisible()) << "ordered in while the library is visible";

    // With the library gone there is no reason to keep the drawer ordered in, so this time it
    // really leaves the screen.
    columns->libraryPanel()->orderOut();
    columns->placeDrawer(openCat, 100);
    env.clock().advance(0.12);
    EXPECT_FALSE(drawer->isVisible());
}

TEST_F(ColumnPanelsTest, theTabSitsOnTheShownColumnAndGoesWithTheRack) {
    auto columns = build(true);
    ASSERT_NE(columns->tabPanel(), nullptr);
    columns->rackPanel()->orderFront();

    columns->placeCompact(true, true);
    EXPECT_EQ(columns->libraryPanel()->frame().x(), 230);
    // The library ends at 230 + 230 = 460, which puts the tab at 458. Vertically (875 - 112) / 2 =
    // 381.5 is rounded down to 381.
    EXPECT_EQ(columns->tabPanel()->frame(), QRectF(458, 381, 24, 112))
        << "2 pt into the library, centred to the pixel";
    EXPECT_TRUE(columns->tabPanel()->isVisible());
    EXPECT_TRUE(columns->tabHost()->rootView()->open());

    // The second argument says whether the library is shown. Without it the tab moves to the
    // rack's edge at 230 and reads as closed.
    columns->placeCompact(true, false);
    EXPECT_EQ(columns->tabPanel()->frame().x(), 228) << "2 pt into the rack";
    EXPECT_FALSE(columns->tabHost()->rootView()->open());
    // A click on the tab goes out through the toggleLibrary action.
    columns->tabHost()->rootView()->click();
    EXPECT_EQ(libraryToggles, 1);

    columns->placeCompact(false, true);
    EXPECT_FALSE(columns->tabPanel()->isVisible());
    EXPECT_EQ(columns->libraryPanel()->frame().x(), 0) << "follows the screen's edge without the rack";
}

// The compact place beside the rack would be x 230; a stored frame means the user chose another,
// so placeCompact has to leave 600 alone.
TEST_F(ColumnPanelsTest, aSavedLibraryFrameIsNeverOverriddenByTheCompactPlacement) {
    env.defaults().setValue(QStringLiteral("libFrame"), PanelGeometry::rectString({600, 0, 230, 875}));
    auto columns = build(true);
    columns->placeCompact(true, true);
    EXPECT_EQ(columns->libraryPanel()->frame().x(), 600);
}

TEST_F(ColumnPanelsTest, resetPutsTheColumnsBackAndRunsAPass) {
    struct Row {
        bool compact;
        double libraryX;
    };
    const Row rows[] = {{false, 1210}, {true, 230}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.compact);
        // Written again for each row, because the reset in the previous one removed both keys.
        env.defaults().setValue(QStringLiteral("rackFrame"), PanelGeometry::rectString({500, 0, 230, 875}));
        env.defaults().setValue(QStringLiteral("libFrame"), PanelGeometry::rectString({800, 0, 230, 875}));
        ColumnLayout own;
        ColumnPanels columns(library, own, furtif);
        columns.setContent({[](const ColumnPanels::RackActions&) { return testView(); },
                            [](std::function<void()>) { return testView(); },
                            {}});
        columns.setPalette({[&] { return row.compact; }, {}, {}, {}, {}, {}, {}});
        int ticks = 0;
        columns.setActions({{}, {}, {}, [&] { ++ticks; }});
        columns.buildRack();
        EXPECT_EQ(columns.rackPanel()->frame().x(), 500);
        // The reset forgets the stored frames as well as moving the panels; otherwise the next
        // pass or start would bring the old places back.
        columns.resetLayout();
        EXPECT_EQ(columns.rackPanel()->frame(), QRectF(0, 0, 230, 875));
        EXPECT_EQ(columns.libraryPanel()->frame(), QRectF(row.libraryX, 0, 230, 875));
        EXPECT_FALSE(ColumnLayout::isCustom(QStringLiteral("rackFrame")));
        EXPECT_FALSE(ColumnLayout::isCustom(QStringLiteral("libFrame")));
        // The count starts before buildRack, so a total of 1 also shows that building runs no pass
        // of its own.
        EXPECT_EQ(ticks, 1);
    }
}

// Either condition is enough, and both are read afresh on each call: the category through the
// palette callback, the search text from the library.
TEST_F(ColumnPanelsTest, theLibraryIsBusyWhileACategoryIsOpenOrASearchIsTyped) {
    auto columns = build(false);
    EXPECT_FALSE(columns->rackOccupee());
    openCat = QStringLiteral("eq");
    EXPECT_TRUE(columns->rackOccupee());
    openCat.reset();
    library.setSearch(QStringLiteral("verb"));
    EXPECT_TRUE(columns->rackOccupee());
    library.setSearch(QString());
    EXPECT_FALSE(columns->rackOccupee());
}

TEST_F(ColumnPanelsTest, stealthModeHidingTheColumnsClosesThePalettesCategory) {
    env.defaults().setValue(QStringLiteral("furtif"), true);
    int closed = 0;
    ColumnPanels columns(library, layout, furtif);
    columns.setContent({[](const ColumnPanels::RackActions&) { return testView(); },
                        [](std::function<void()>) { return testView(); },
                        {}});
    ColumnPanels::Palette palette;
    palette.compact = [] { return false; };
    palette.closeCategory = [&] { ++closed; };
    columns.setPalette(palette);
    columns.buildRack();
    columns.rackPanel()->orderFront();
    columns.libraryPanel()->orderFront();
    // This point lies between the columns, which cover x 0 to 230 and 1210 to 1440, so the pointer
    // holds neither of them open.
    pointAt({700, 450});
    env.clock().advance(Furtif::period);
    EXPECT_FALSE(furtif.shown(0));
    EXPECT_FALSE(furtif.shown(1));
    // Both columns are hidden in the same period and the close callback runs for each, so it has
    // to tolerate being called when the category is already closed.
    EXPECT_EQ(closed, 2);
}
