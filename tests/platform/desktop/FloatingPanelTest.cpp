#include "TestEnv.h"

#include "desktop/FloatingPanel.h"

#include <QLabel>

#include <memory>

namespace vl::test {
namespace {

class FloatingPanelTest : public EnvTest {};

TEST_F(FloatingPanelTest, LettingClicksThroughSparesHiddenAndPassivePanelsAndPutsTheOthersBack) {
    FloatingPanel shown, passive, hidden;
    auto gone = std::make_unique<FloatingPanel>();
    for (FloatingPanel* panel : {&shown, &passive, gone.get()})
        panel->orderFront();
    passive.setIgnoresMouse(true);

    const std::function<void()> restore = FloatingPanel::letClicksThrough();
    EXPECT_TRUE(shown.ignoresMouse());
    EXPECT_TRUE(gone->ignoresMouse());
    EXPECT_TRUE(passive.ignoresMouse());
    EXPECT_FALSE(hidden.ignoresMouse());
    EXPECT_TRUE(shown.isVisible());

    // A panel closed meanwhile is not touched again.
    gone.reset();
    restore();
    EXPECT_FALSE(shown.ignoresMouse());
    EXPECT_TRUE(shown.isVisible());
    // It ignored clicks before: it still does.
    EXPECT_TRUE(passive.ignoresMouse());
    EXPECT_FALSE(hidden.ignoresMouse());
}

// A content made on first show: nothing is made while the panel stays hidden, it is made once,
// just before the panel shows, and shows with it.
TEST_F(FloatingPanelTest, AContentMadeOnFirstShowIsMadeOnceWhenThePanelShows) {
    FloatingPanel panel;
    int made = 0;
    panel.setContentOnFirstShow([&made] {
        ++made;
        return new QLabel(QStringLiteral("made"));
    });
    panel.setFrame({10, 10, 100, 50});
    panel.orderOut();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(panel.content(), nullptr);
    panel.orderFront();
    EXPECT_EQ(made, 1);
    ASSERT_NE(panel.content(), nullptr);
    EXPECT_TRUE(panel.content()->isVisible());
    panel.orderOut();
    panel.orderFront();
    EXPECT_EQ(made, 1);

    // A content set meanwhile replaces the one still to be made.
    FloatingPanel other;
    other.setContentOnFirstShow([&made] {
        ++made;
        return new QLabel;
    });
    other.setContent(new QLabel(QStringLiteral("set")));
    other.orderFront();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(qobject_cast<QLabel*>(other.content())->text(), QStringLiteral("set"));
}

} // namespace
} // namespace vl::test
