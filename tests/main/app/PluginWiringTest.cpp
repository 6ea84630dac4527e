/*
 * Sends Qt events and clicks to the palette's widgets and checks what they bring about in the
 * simulated Logic, the insertion object and the library. SetUp starts Logic with one selected
 * track, launches the program, then makes the insertion and the hooks that the tests hand to a
 * drawer or a column. The palette and patch states belong to the fixture and are shared with those
 * widgets. Work started by an event finishes as the tests run the simulated clock.
 */
#include "../shell/ShellFixture.h"

#include "Wiring.h"

#include "insertion/Insertion.h"
#include "library/Library.h"
#include "palette/LibraryView.h"
#include "palette/PaletteColumn.h"
#include "palette/PaletteDrawer.h"
#include "palette/PaletteRow.h"
#include "palette/PaletteState.h"
#include "palette/PluginGrid.h"
#include "patches/PatchLib.h"
#include "rack/Rack.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QToolButton>

using namespace vl;

namespace {

// The library column and its drawer as the program connects them, against the simulated Logic: a
// track "Piano" selected, its strip in the inspector with a free effect slot.
class PluginWiringTest : public ShellTest {
protected:
    void SetUp() override {
        sim::Track piano;
        piano.name = QStringLiteral("Piano");
        piano.instrument = sim::Plugin{QStringLiteral("Alchemy"), false};
        sim::InsertMenuOptions menu;
        // Logic's menu offers Shimmer while the library does not list it yet, which gives the
        // reread test something to find.
        menu.audioUnits = {{QStringLiteral("Acme"), QStringLiteral("Shimmer"), false}};
        startLogic(sim::LogicBuilder()
                       .components(nullptr)
                       .track(piano)
                       .selected({1})
                       .on(QStringLiteral("inspector"))
                       .insertMenu(menu));
        launch();
        // Needs the launched program, and must precede the hooks, which are built from the
        // insertion.
        insertion = makeInsertion(*program);
        hooks = paletteHooks(*program, *insertion);
    }
    // Left to the destructor, the insertion would outlive the hooks and both states, since members
    // are destroyed in reverse order of declaration.
    void TearDown() override { insertion.reset(); }

    QStringList effects() const {
        QStringList out;
        // Track 1 is the Piano: the same number that `selected` was given.
        for (const sim::Plugin& p : logic->model().tracks().track(1).effects)
            out.append(p.name);
        return out;
    }
    std::unique_ptr<LibraryView> column() {
        auto view = std::make_unique<LibraryView>(
            delegate->library(), &delegate->rack(), [] {}, nullptr, hooks.library, &pal, &plib);
        // Qt treats the widget as shown and lays it out, but no window appears on the screen.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(230, 1600);
        view->show();
        QApplication::processEvents();
        return view;
    }

    std::unique_ptr<Insertion> insertion;
    PaletteHooks hooks;
    PaletteState pal;
    PatchLib plib;
};

TEST_F(PluginWiringTest, AClickOnATileInsertsThePluginIntoTheSelectedTrack) {
    Library& lib = delegate->library();
    PaletteDrawer drawer(lib, &delegate->rack(), pal, plib, hooks.drawer);
    drawer.resize(600, 500);
    pal.setOpenCat(QStringLiteral("Dynamics"));
    PluginGrid* grid = drawer.grid();
    ASSERT_TRUE(grid);
    // Stays -1 when no tile matches, so the assertion below stops the test before tileRect gets a
    // bad index.
    int compressor = -1;
    for (int i = 0; i < grid->tiles().size(); ++i)
        if (grid->tiles()[i].plugin.name == QStringLiteral("Compressor")) compressor = i;
    ASSERT_GE(compressor, 0);

    const QPointF at = grid->tileRect(compressor).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton, {}, {});
    QApplication::sendEvent(grid, &release);
    // Both conditions are needed: an idle library alone could also mean that the insertion has not
    // begun.
    ASSERT_TRUE(env.clock().runUntil([&] { return !lib.busy() && !effects().isEmpty(); }, 2000));
    EXPECT_EQ(effects(), QStringList{QStringLiteral("Compressor")});
    EXPECT_EQ(lib.message(), QStringLiteral("✓ Compressor inséré sur « Piano »."));
}

TEST_F(PluginWiringTest, HoveringACategoryRowPreparesTheSlot) {
    const auto view = column();
    PaletteRow* dynamics = view->palette()->row(QStringLiteral("Dynamics"));
    ASSERT_TRUE(dynamics);
    // Nothing is prepared beforehand, so a slot found at the end comes from the hover.
    EXPECT_FALSE(insertion->preSlot());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(dynamics, &enter);
    // The hover takes effect over simulated time, so the clock must move before the checks.
    env.clock().advance(0.2);
    EXPECT_EQ(pal.openCat(), QStringLiteral("Dynamics"));
    EXPECT_TRUE(insertion->preSlot());
    EXPECT_TRUE(insertion->preStrip());
}

TEST_F(PluginWiringTest, TheRereadButtonReadsLogicsMenuIntoTheLibrary) {
    Library& lib = delegate->library();
    const auto view = column();
    auto names = [&lib] {
        QStringList out;
        for (const LibPlugin& p : lib.plugins())
            out.append(p.name);
        return out;
    };
    EXPECT_FALSE(names().contains(QStringLiteral("Shimmer")));
    view->palette()->rereadButton()->click();
    ASSERT_TRUE(env.clock().runUntil([&] { return !lib.busy(); }, 2000));
    EXPECT_TRUE(names().contains(QStringLiteral("Shimmer")));
    EXPECT_EQ(lib.message(), QStringLiteral("%1 plugins.").arg(lib.plugins().size()));
    // Reading must not leave the insert menu open in Logic.
    EXPECT_FALSE(logic->model().insertMenu().openMenu());
}

} // namespace
