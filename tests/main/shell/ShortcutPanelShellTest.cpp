#include "ShellFixture.h"

#include "core/Defaults.h"
#include "desktop/FloatingPanel.h"
#include "panels/PanelView.h"
#include "panels/ShortcutPanel.h"
#include "panels/ShortcutRow.h"

#include <QAction>
#include <QMouseEvent>

using namespace vl;

class ShortcutPanelShellTest : public ShellTest {
protected:
    void SetUp() override {
        env.defaults().setValue(QStringLiteral("rackOn"), false);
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
        vl::test::FreshLogicSession session;
        env.defaults().setValue(QStringLiteral("vlLang"), QString::fromLatin1(row.language));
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
        delegate.reset();
        logic.reset();
    }
}

TEST_F(ShortcutPanelShellTest, theRackColumnTakesThePanelsPlace) {
    env.defaults().setValue(QStringLiteral("rackOn"), true);
    startLogic();
    launch();
    EXPECT_FALSE(delegate->mainLoop().decision().panelShown);
    EXPECT_FALSE(delegate->shortcutPanel()->panel()->isVisible());
}

TEST_F(ShortcutPanelShellTest, toggleShownTwiceRestoresAndWritesEachTime) {
    startLogic();
    launch();
    FloatingPanel* panel = delegate->shortcutPanel()->panel();
    ASSERT_TRUE(panel->isVisible());
    const auto passes = delegate->mainLoop().tickCount();
    ASSERT_TRUE(delegate->perform(QStringLiteral("toggleShown")));
    EXPECT_EQ(delegate->mainLoop().tickCount(), passes + 1) << "a pass at once";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("hiddenByUser")));
    delegate->toggleShown();
    EXPECT_EQ(delegate->mainLoop().tickCount(), passes + 2);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(env.defaults().contains(QStringLiteral("hiddenByUser")));
    EXPECT_FALSE(env.defaults().boolValue(QStringLiteral("hiddenByUser")));
}

TEST_F(ShortcutPanelShellTest, aButtonOfThePanelRunsItsItemThroughTheRunner) {
    startLogic();
    launch();
    PanelView* view = delegate->shortcutPanel()->host();
    ASSERT_FALSE(view->rows().isEmpty());
    const Raccourci item = view->rows().first()->item();
    // The runner flashes the item it ran.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->rows().first(), &press);
    QCoreApplication::sendEvent(view->rows().first(), &release);
    EXPECT_EQ(delegate->shortcuts().live().flashID(), item.id);
}
