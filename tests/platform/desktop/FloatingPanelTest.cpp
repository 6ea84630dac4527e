#include "TestEnv.h"

#include "desktop/FloatingPanel.h"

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

} // namespace
} // namespace vl::test
