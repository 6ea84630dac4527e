#include "TestEnv.h"

#include "desktop/FloatingPanel.h"
#include "desktop/OwnApplication.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace vl::test {
namespace {

class OwnApplicationTest : public EnvTest {
protected:
    // This process's windows in the workspace's list, by title.
    std::optional<WindowInfo> listed(const QString& title) {
        const auto own = std::int32_t(QCoreApplication::applicationPid());
        for (const WindowInfo& w : workspace.workspace().windowList(false))
            if (w.ownerPid == own && w.name == title) return w;
        return std::nullopt;
    }

    ScopedWorkspace workspace;
};

// The program's windows reach the window list: a floating panel above ordinary windows, a hidden
// window off screen, a window standing for another application's left out, and none once the
// application is gone.
TEST_F(OwnApplicationTest, ItsWindowsAreInTheWindowList) {
    FloatingPanel panel;
    QWidget plain, standing;
    {
        OwnApplication own(QStringLiteral("com.example.own"), QStringLiteral("Own"));
        panel.setWindowTitle(QStringLiteral("Panel"));
        panel.setFrame(QRectF(0, 100, 230, 700));
        panel.orderFront();
        plain.setWindowTitle(QStringLiteral("Plain"));
        plain.setGeometry(400, 120, 600, 400);
        plain.winId();
        standing.setWindowTitle(QStringLiteral("Standing"));
        standing.show();
        OwnApplication::setStandsFor(standing.windowHandle(), 4242);

        const std::optional<WindowInfo> floating = listed(QStringLiteral("Panel"));
        ASSERT_TRUE(floating);
        EXPECT_GT(floating->layer, 0);
        EXPECT_TRUE(floating->onScreen);
        EXPECT_EQ(floating->bounds, QRectF(panel.windowHandle()->frameGeometry()));
        EXPECT_EQ(floating->ownerName, QStringLiteral("Own"));
        const std::optional<WindowInfo> ordinary = listed(QStringLiteral("Plain"));
        ASSERT_TRUE(ordinary);
        EXPECT_EQ(ordinary->layer, 0);
        EXPECT_FALSE(ordinary->onScreen);
        EXPECT_NE(ordinary->number, floating->number);
        EXPECT_EQ(listed(QStringLiteral("Panel"))->number, floating->number) << "a window keeps its number";
        EXPECT_FALSE(listed(QStringLiteral("Standing")));
    }
    EXPECT_FALSE(listed(QStringLiteral("Panel")));
}

} // namespace
} // namespace vl::test
