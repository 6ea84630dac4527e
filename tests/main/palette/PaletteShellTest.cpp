/*
 * Runs the palette inside its floating panels, with the library, the palette state and the panels
 * wired together as a shell would do it. Bringing a panel to the front creates its view; after
 * that, changes to the palette state open, move, resize and hide the drawer's panel. Input goes
 * the other way: typing and clicks in the column change the search and the open key.
 */
#include "../panels/ColumnFixture.h"

#include "library/Library.h"
#include "palette/LibraryView.h"
#include "palette/PaletteColumn.h"
#include "palette/PaletteDrawer.h"
#include "palette/PaletteFields.h"
#include "palette/PaletteRow.h"
#include "palette/PaletteShell.h"
#include "palette/PaletteState.h"
#include "panels/ColumnLayout.h"
#include "panels/ColumnPanels.h"
#include "panels/Furtif.h"
#include "panels/PanelGeometry.h"
#include "patches/PatchLib.h"
#include "rack/Rack.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

using namespace vl;

namespace {

// The members that columns refers to are declared before it, so they are constructed first and
// destroyed last.
class PaletteShellTest : public ColumnTest {
protected:
    PaletteShellTest() {
        // The palette is connected and the actions are set before buildRack() makes the panels.
        connectPalette(columns, library, rack, layout, {}, pal, plib);
        ColumnPanels::Actions actions;
        actions.toggleLibrary = [this] { ++toggles; };
        actions.libraryOn = [] { return true; };
        actions.tick = [] {};
        columns.setActions(actions);
        columns.buildRack();
    }

    Library library;
    Rack rack;
    ColumnLayout layout;
    Furtif furtif;
    PaletteState pal;
    PatchLib plib;
    ColumnPanels columns{library, layout, furtif};
    int toggles = 0;
};

// The two views cost a launch much and are often hidden at launch: each is made when its panel
// first shows.
TEST_F(PaletteShellTest, TheColumnAndTheDrawerFillTheirPanelsWhenTheyFirstShow) {
    // Both panels exist from the start with null content, and orderFront() is what fills them.
    ASSERT_NE(columns.libraryPanel(), nullptr);
    ASSERT_NE(columns.drawerPanel(), nullptr);
    EXPECT_EQ(columns.libraryPanel()->content(), nullptr);
    EXPECT_EQ(columns.drawerPanel()->content(), nullptr);
    columns.libraryPanel()->orderFront();
    columns.drawerPanel()->orderFront();
    auto* view = qobject_cast<LibraryView*>(columns.libraryPanel()->content());
    ASSERT_NE(view, nullptr);
    EXPECT_NE(qobject_cast<PaletteDrawer*>(columns.drawerPanel()->content()), nullptr);
    EXPECT_EQ(columns.libraryPanel()->frame().size(), QSizeF(230, 875)) << "the column fits the panel";
    view->close();
    EXPECT_EQ(toggles, 1) << "the column's close is the shell's library toggle";
}

TEST_F(PaletteShellTest, TheDrawerFollowsTheOpenKeyItsAnchorAndItsHeight) {
    FloatingPanel* drawer = columns.drawerPanel();
    columns.libraryPanel()->orderFront();
    const QRectF L = columns.libraryPanel()->frame();
    const QRectF V(0, 25, 1440, 875);
    // Reads the box height at each call, since opening a key can change it. The panel takes the
    // smaller of that height and the drawer's own limit.
    const auto expected = [&](const QString& key, double anchorY) {
        const double h = std::min(PaletteState::drawerH(), pal.boxH());
        return PanelGeometry::drawerFrame(columns.compact(), L, V, PaletteState::drawerW(key), h, anchorY);
    };

    // The anchor is set before the key, so the panel opens at the right height on the screen;
    // later anchor changes move it while it stays open.
    pal.setAnchorY(120);
    pal.setOpenCat(QString("Reverb"));
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_EQ(drawer->alpha(), 1);
    EXPECT_EQ(drawer->frame(), expected("Reverb", 120));

    pal.setAnchorY(300);
    EXPECT_EQ(drawer->frame(), expected("Reverb", 300));
    pal.setBoxH(200);
    EXPECT_EQ(drawer->frame().height(), 200);
    pal.setOpenCat(PaletteState::brandsKey);
    EXPECT_EQ(drawer->frame().width(), PaletteState::drawerW(PaletteState::brandsKey));

    pal.setOpenCat(std::nullopt);
    // Closing is delayed, so the clock goes just past the delay. The panel then ends up
    // transparent and lets the mouse through to what lies below.
    env.clock().advance(ColumnPanels::drawerHideDelay + 0.01);
    EXPECT_EQ(drawer->alpha(), 0);
    EXPECT_TRUE(drawer->ignoresMouse());
}

TEST_F(PaletteShellTest, TheColumnTakesTypingAndAFirstClickWithoutActivating) {
    FloatingPanel* panel = columns.libraryPanel();
    EXPECT_TRUE(panel->acceptsKeyboard());
    panel->orderFront();
    auto* view = qobject_cast<LibraryView*>(panel->content());
    ASSERT_NE(view, nullptr);
    QLineEdit* field = view->palette()->pluginSearch()->edit();
    // The key goes straight to the field, without window focus. One letter must reach the
    // library's search and also open the search results in the drawer.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, "e");
    QApplication::sendEvent(field, &key);
    EXPECT_EQ(library.search(), "e");
    EXPECT_EQ(pal.openCat(), PaletteState::searchKey);
    EXPECT_FALSE(QApplication::activeWindow()) << "nothing was activated";

    library.setSearch("");
    PaletteRow* brands = view->palette()->row(PaletteState::brandsKey);
    ASSERT_NE(brands, nullptr) << "Logic's own plug-ins are listed";
    // A click needs both events at the same point of the row. The release carries no pressed
    // buttons, as Qt leaves out the one just let go.
    const QPointF at(100, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, brands->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, brands->mapToGlobal(at), Qt::LeftButton, {}, {});
    QApplication::sendEvent(brands, &press);
    QApplication::sendEvent(brands, &release);
    EXPECT_EQ(pal.openCat(), PaletteState::brandsKey) << "the first click acts";
}

} // namespace
