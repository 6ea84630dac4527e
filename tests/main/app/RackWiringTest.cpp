#include "../shell/ShellFixture.h"

#include "desktop/FloatingPanel.h"
#include "desktop/OwnApplication.h"
#include "rack/PluginSizing.h"

#include <QApplication>

#include <functional>
#include <memory>

using namespace vl;

namespace {

class RackWiringTest : public ShellTest {};

// The program's own windows reach the plug-in zone through the workspace, where the program lists
// them as it starts: a shown floating panel at the left of the screen pushes the zone's left edge to
// its right edge; any other window leaves the zone whole.
TEST_F(RackWiringTest, ThePluginZoneAvoidsTheProgramsShownPanels) {
    workspace.workspace().setScreens({{QStringLiteral("A"), {0, 0, 1440, 900}, {0, 25, 1440, 875}, 1}});
    OwnApplication own(QStringLiteral("com.dorlinquest.velmortarnly"), QStringLiteral("VelmorTarnly"));
    startLogic();
    create();
    const QRectF whole(0, 25, 1440, 875);
    const QRectF beside(230, 25, 1210, 875);
    const auto panel = [](double alpha, bool shown, int width) {
        auto made = std::make_unique<FloatingPanel>();
        made->setGeometry(0, 100, width, 450);
        made->setAlpha(alpha);
        if (shown) made->orderFront();
        return std::unique_ptr<QWidget>(std::move(made));
    };
    const struct {
        const char* why;
        std::function<std::unique_ptr<QWidget>()> make;
        QRectF zone;
    } cases[] = {
        {"a shown panel", [&] { return panel(1, true, 230); }, beside},
        {"a hidden panel", [&] { return panel(1, false, 230); }, whole},
        {"a faded panel", [&] { return panel(0.3, true, 230); }, whole},
        {"a panel as wide as a window", [&] { return panel(1, true, 500); }, whole},
        {"an ordinary window",
         [] {
             auto window = std::make_unique<QWidget>();
             window->setGeometry(0, 100, 230, 450);
             window->show();
             return window;
         },
         whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::unique_ptr<QWidget> window = c.make();
        QApplication::processEvents();
        EXPECT_EQ(PluginOpener::pluginZone(ax::Element()), c.zone);
    }
}

} // namespace
