/*
 * Drives the floating shortcut panel through the whole program, launched by the fixture against
 * the simulated Logic. A pass of the main loop decides whether the panel shows, and the tests
 * compare that decision with the real window, its height and its rows. The later tests send mouse
 * events to a row and follow the click through the runner to the live state and back to the panel.
 * Time moves on the manual clock only, so a delayed refit happens when a test advances it.
 */
#include "ShellFixture.h"

#include "core/Defaults.h"
#include "desktop/FloatingPanel.h"
#include "panels/PanelView.h"
#include "panels/ShortcutPanel.h"
#include "panels/ShortcutRow.h"
#include "shortcuts/Live.h"
#include "shortcuts/Store.h"
#include "texts/UiLanguage.h"

#include <QAction>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

using namespace vl;

class ShortcutPanelShellTest : public ShellTest {
protected:
    void SetUp() override {
        // Stored before any launch, because the switches are read when the delegate is created.
        // With the rack column on, its fallback, the panel would not show.
        env.defaults().setValue(QStringLiteral("rackOn"), false);
        // Marks the login item question as already settled, so that start-up leaves out that step.
        env.defaults().setValue(QStringLiteral("loginItemAsked"), true);
    }
};

TEST_F(ShortcutPanelShellTest, theMainLoopShowsThePanelBesideLogicInEachLanguage) {
    struct Row {
        const char* language;
        sim::Language logic;
        QString menuTitle;
    };
    const Row rows[] = {
        {"en", sim::Language::en, QStringLiteral("Tracks")},
        {"fr", sim::Language::fr, QStringLiteral("Pistes")},
        {"es", sim::Language::es, QStringLiteral("Pistas")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        // One per round, so that a language does not start from the Logic session of the one
        // before.
        vl::test::FreshLogicSession session;
        UiLanguage::choose(QString::fromLatin1(row.language));
        // The simulated Logic and the program's own interface are put in the same language, both
        // before the launch.
        startLogic(sim::LogicBuilder().language(row.logic));
        launch();
        ShortcutPanel* shortcuts = delegate->shortcutPanel();
        ASSERT_NE(shortcuts, nullptr);
        FloatingPanel* panel = shortcuts->panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(delegate->mainLoop().decision().panelShown);
        EXPECT_TRUE(panel->isVisible());
        // Fitted to its content before it came to the front.
        EXPECT_EQ(panel->frame().height(), shortcuts->host()->measuredHeight(int(panel->frame().width())));
        EXPECT_FALSE(shortcuts->host()->rows().isEmpty());
        EXPECT_EQ(shortcuts->host()->menuTitle(), row.menuTitle);
        // The program goes before the Logic it watches, in the same order as the fixture's
        // destructor. The fixture's delegate pointer is stale from here until the next launch sets
        // it again.
        program.reset();
        logic.reset();
    }
}

TEST_F(ShortcutPanelShellTest, theRackColumnTakesThePanelsPlace) {
    // Overrides the value stored by SetUp; it has to come before launch() to be read.
    env.defaults().setValue(QStringLiteral("rackOn"), true);
    startLogic();
    launch();
    EXPECT_FALSE(delegate->mainLoop().decision().panelShown);
    EXPECT_FALSE(delegate->shortcutPanel()->panel()->isVisible());
}

// With the rack column on, the panel does not show at launch; the pass that first shows it, once the
// rack is switched off, brings it fitted to its content and listing the shortcuts.
TEST_F(ShortcutPanelShellTest, aPanelFirstShownAfterLaunchIsFittedAndFilled) {
    env.defaults().setValue(QStringLiteral("rackOn"), true);
    startLogic();
    launch();
    ASSERT_FALSE(delegate->mainLoop().decision().panelShown);
    // The clock is not advanced after this, so the decision checked next must come from a pass run
    // within the command itself.
    ASSERT_TRUE(delegate->perform(QStringLiteral("toggleRack")));
    EXPECT_TRUE(delegate->mainLoop().decision().panelShown);
    ShortcutPanel* shortcuts = delegate->shortcutPanel();
    FloatingPanel* panel = shortcuts->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(shortcuts->host()->rows().isEmpty());
    EXPECT_EQ(panel->frame().height(), shortcuts->host()->measuredHeight(int(panel->frame().width())));
}

TEST_F(ShortcutPanelShellTest, toggleShownTwiceRestoresAndWritesEachTime) {
    startLogic();
    launch();
    FloatingPanel* panel = delegate->shortcutPanel()->panel();
    ASSERT_TRUE(panel->isVisible());
    // Hides the fixture's passes() inside this test; it holds the count of passes already run.
    const auto passes = delegate->mainLoop().tickCount();
    ASSERT_TRUE(delegate->perform(QStringLiteral("toggleShown")));
    EXPECT_EQ(delegate->mainLoop().tickCount(), passes + 1) << "a pass at once";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("hiddenByUser")));
    // The second toggle calls the method directly where the first went through the command's name;
    // both must run exactly one pass.
    delegate->toggleShown();
    EXPECT_EQ(delegate->mainLoop().tickCount(), passes + 2);
    EXPECT_TRUE(panel->isVisible());
    // Checks that the key is present as well as false, so that a key removed on the way back would
    // not pass for a written value.
    EXPECT_TRUE(env.defaults().contains(QStringLiteral("hiddenByUser")));
    EXPECT_FALSE(env.defaults().boolValue(QStringLiteral("hiddenByUser")));
}

TEST_F(ShortcutPanelShellTest, aButtonOfThePanelRunsItsItemThroughTheRunner) {
    startLogic();
    launch();
    PanelView* view = delegate->shortcutPanel()->host();
    ASSERT_FALSE(view->rows().isEmpty());
    // Copied before the click, because running an item may rebuild the rows; the identifier is
    // compared afterwards.
    const Raccourci item = view->rows().first()->item();
    // The runner flashes the item it ran.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // On release the left button is the one that changed, but it no longer counts among those
    // held, hence NoButton for the second.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->rows().first(), &press);
    QCoreApplication::sendEvent(view->rows().first(), &release);
    EXPECT_EQ(delegate->shortcuts().live().flashID(), item.id);
}

// A click whose run sets the status line (a menu command Logic does not have) rebuilds the panel
// inside the click: the panel is fitted to the new content on the clock, and the clicked row goes once
// its event is over.
TEST_F(ShortcutPanelShellTest, aClickThatSetsTheStatusLeavesAFittedPanel) {
    startLogic();
    launch();
    Store& store = delegate->shortcuts().store();
    // A copy of the store's list: the edit below reaches the program only through setContexts().
    QList<Contexte> contexts = store.contexts();
    const auto always =
        std::find_if(contexts.begin(), contexts.end(), [](const Contexte& c) { return c.toujours(); });
    ASSERT_NE(always, contexts.end());
    // Prepended so that it becomes the panel's first row, which the click below relies on. Its
    // menu path does not exist in the simulated Logic, so running it must fail.
    always->items.prepend(Raccourci(QStringLiteral("Nowhere"), Raccourci::Kind::menu,
                                    {QStringLiteral("Nowhere"), QStringLiteral("Nothing")}));
    store.setContexts(contexts);
    // Lets the refresh caused by the store's change finish, so that the height noted below is a
    // settled one.
    env.clock().advance(ShortcutPanel::debounceDelay);

    ShortcutPanel* shortcuts = delegate->shortcutPanel();
    FloatingPanel* panel = shortcuts->panel();
    PanelView* view = shortcuts->host();
    ASSERT_FALSE(view->rows().isEmpty());
    // Turns null by itself if the row is deleted, which makes the row's survival testable without
    // touching freed memory.
    QPointer<ShortcutRow> row = view->rows().first();
    ASSERT_EQ(row->item().label, QStringLiteral("Nowhere"));
    ASSERT_TRUE(view->statusText().isEmpty());
    const double before = panel->frame().height();
    ASSERT_EQ(before, view->measuredHeight(int(panel->frame().width())));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &press);
    QCoreApplication::sendEvent(row, &release);
    // Read before the clock moves: the status text must already be in the view, while the panel's
    // height is checked only after the delay.
    const QString status = delegate->shortcuts().live().status();
    EXPECT_EQ(status, QStringLiteral("“Nowhere” was not found in Logic's menus."));
    EXPECT_EQ(view->statusText(), status);
    ASSERT_FALSE(row.isNull()) << "not deleted inside its own click";
    ASSERT_FALSE(view->rows().isEmpty());
    EXPECT_EQ(view->rows().first(), row.data()) << "the row is kept for the same item";
    EXPECT_EQ(view->rows().first()->item().label, QStringLiteral("Nowhere"));

    env.clock().advance(ShortcutPanel::debounceDelay);
    const int measured = view->measuredHeight(int(panel->frame().width()));
    EXPECT_GT(measured, before) << "the status line shows";
    // Three heights must agree: the one measured for the content, the panel's frame and the view
    // inside it.
    EXPECT_EQ(panel->frame().height(), measured);
    EXPECT_EQ(view->height(), measured);
    // Delivers pending deleteLater() calls by hand, as no event loop does it here. The row was
    // reused for the same item, so it must still exist afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(row.isNull());
    EXPECT_EQ(view->measuredHeight(int(panel->frame().width())), measured);
}
