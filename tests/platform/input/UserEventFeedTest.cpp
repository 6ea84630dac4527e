/*
 * Sends Qt events to a real window and checks what an application-wide UserEventFeed filter
 * records about them. The feed turns them into input event types, from which the input state
 * answers idle times and the pointer position. Time comes from the test environment's clock, which
 * the tests advance by hand.
 */
#include "input/UserEventFeed.h"
#include "TestEnv.h"
#include "input/InProcessInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace vl {
namespace {

class UserEventFeedTest : public test::EnvTest {
protected:
    void SetUp() override {
        QCoreApplication::instance()->installEventFilter(&feed);
        widget.setGeometry(100, 100, 200, 150);
        widget.show();
        window = widget.windowHandle();
        // The window handle exists only once the widget has been shown, and every test sends its
        // events to it.
        ASSERT_NE(window, nullptr);
    }
    // The filter comes off before the fixture's members are destroyed, while the feed still
    // exists.
    void TearDown() override { QCoreApplication::instance()->removeEventFilter(&feed); }
    ScopedInput input;
    UserEventFeed feed;
    QWidget widget;
    QWindow* window = nullptr;
};

TEST_F(UserEventFeedTest, UserKeysAndClicksSetTheIdleTimes) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(window, &key);
    env.clock().advance(0.5);
    // A modifier press counts as flagsChanged and must not restart the keyDown time, which
    // therefore ends at 0.5 + 0.25 = 0.75 seconds.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &shift);
    const QPointF local(10, 20);
    const QPointF global = window->mapToGlobal(local.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    env.clock().advance(0.25);

    const InProcessInput& state = InProcessInput::current();
    EXPECT_NEAR(state.secondsSinceLastEvent(EventType::keyDown), 0.75, 1e-9);
    EXPECT_NEAR(state.secondsSinceLastEvent(EventType::flagsChanged), 0.25, 1e-9);
    EXPECT_NEAR(state.secondsSinceLastEvent(EventType::rightMouseDown), 0.25, 1e-9);
    EXPECT_EQ(state.secondsSinceLastEvent(EventType::leftMouseDown), Input::never);
    EXPECT_EQ(state.pointer(), global);
    // Real input is not a posted event.
    EXPECT_TRUE(state.posted().empty());
}

TEST_F(UserEventFeedTest, MovesWithAButtonHeldAreDrags) {
    // Qt reports a move with no causing button and lists the held ones separately. The held left
    // button makes this a leftMouseDragged, and mouseMoved stays untouched.
    QMouseEvent drag(QEvent::MouseMove, QPointF(5, 5), window->mapToGlobal(QPoint(5, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drag);
    EXPECT_LT(Input::current().secondsSinceLastEvent(EventType::leftMouseDragged), 0.001);
    EXPECT_EQ(Input::current().secondsSinceLastEvent(EventType::mouseMoved), Input::never);
}

} // namespace
} // namespace vl
