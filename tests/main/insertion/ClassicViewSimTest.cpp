/*
 * Drives the classic plug-in view from a click on its reread button to an effect on the simulated
 * track. The test builds Logic, calls start() and only then column(), because the view is made
 * from the library, the rack and hooks that spawn insertion tasks. Those tasks move on as the
 * simulated clock runs, while the widgets catch up in settle(), so the view's state after a click
 * is read once both have happened.
 */
#include "InsertionFixture.h"

#include "palette/ClassicSections.h"
#include "palette/ClassicView.h"
#include "palette/LibraryView.h"
#include "palette/PaletteState.h"
#include "palette/PluginGrid.h"
#include "patches/PatchLib.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace vl {
namespace {

using test::InsertionTest;

// The classic view wired to the insertion as the program wires it, against the simulated Logic.
class ClassicViewSimTest : public InsertionTest {
protected:
    std::unique_ptr<LibraryView> column() {
        LibraryHooks hooks;
        // The hook spawns the task without waiting for it, so after a click the test has to run
        // the clock until the library is no longer busy.
        hooks.scan = [this] { insertion->tasks().spawn(insertion->scan()); };
        hooks.insert = [this](const LibPlugin& p) { insertion->tasks().spawn(insertion->insert(p, false)); };
        hooks.classicView = [](LibraryView& v) -> QWidget* { return new ClassicView(v); };
        library->setClassic(true);
        auto view = std::make_unique<LibraryView>(
            *library, rack.get(), [] {}, nullptr, hooks, &pal, &plib);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(321, 900);
        view->show();
        QApplication::processEvents();
        return view;
    }
    // Events are processed on both sides of the view's own settle(), so that those already pending
    // and those posted by settling are both delivered.
    static void settle(ClassicView& c) {
        QApplication::processEvents();
        c.settle();
        QApplication::processEvents();
    }
    static void click(PluginGrid& grid, int index) {
        const QPointF at = grid.tileRect(index).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, grid.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
        QApplication::sendEvent(&grid, &release);
    }

    PatchLib plib;
    PaletteState pal;
};

TEST_F(ClassicViewSimTest, TheRereadButtonScansAndACardClickInserts) {
    auto logic = logicWith({});
    start();
    auto view = column();
    auto* c = qobject_cast<ClassicView*>(view->pageWidget());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->emptyText()->isVisible()) << "nothing read yet";

    c->reread()->click();
    ASSERT_TRUE(env.clock().runUntil([&] { return !library->busy(); }));
    settle(*c);
    EXPECT_TRUE(c->reread()->isEnabled());
    EXPECT_FALSE(library->plugins().isEmpty());
    EXPECT_FALSE(c->emptyText()->isVisible());
    EXPECT_EQ(c->message()->text(), QStringLiteral("%1 plugins.").arg(library->plugins().size()));

    library->setSearch("ChromaVerb");
    settle(*c);
    PluginGrid* grid = nullptr;
    int index = -1;
    // Sections without a grid are skipped. The loops do not stop at a match, so the last
    // ChromaVerb tile found is the one clicked.
    for (const ClassicSections::Section& s : c->sections()->sections())
        if (s.grid)
            for (int i = 0; i < s.grid->tiles().size(); ++i)
                if (s.grid->tiles()[i].plugin.name == "ChromaVerb") {
                    grid = s.grid;
                    index = i;
                }
    ASSERT_NE(grid, nullptr);
    click(*grid, index);
    ASSERT_TRUE(env.clock().runUntil([&] { return !library->busy(); }));
    EXPECT_EQ(effectsOf(*logic), QStringList{"ChromaVerb"});
    settle(*c);
    EXPECT_EQ(c->message()->text(), QStringLiteral("✓ ChromaVerb inséré sur « Piano »."));
    // Lets the insertion's follow-up run while the view and Logic still exist.
    env.clock().advance(2);
}

} // namespace
} // namespace vl
