/*
 * Follows input events to the handlers registered with GlobalMonitor by three routes: noted
 * directly, fed through feedUserEvent, and sent to a window while a UserEventFeed filters the
 * application's events. Handlers append to local lists, which the tests compare with what was
 * sent. Registrations outlast a test unless they are reset, so the fixture clears them when it
 * goes. Delivery is immediate on each route, so the tests check without waiting.
 */
#include "input/GlobalMonitor.h"
#include "TestEnv.h"
#include "input/InProcessInput.h"
#include "input/UserEventFeed.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace vl {
namespace {

using GlobalMonitor::maskOf;

struct Seen {
    EventType type;
    QPointF position;
    // Lets whole lists be compared, which checks the order of the calls as well as their content.
    bool operator==(const Seen&) const = default;
};

class GlobalMonitorTest : public test::EnvTest {
protected:
    ~GlobalMonitorTest() override {
        // Handlers capture variables of the test by reference, and those are gone by now. A
        // registration left behind would write to them at the next test's first event.
        GlobalMonitor::reset();
        GlobalMonitor::setFedByDesktop(false);
    }
    ScopedInput input;
};

TEST_F(GlobalMonitorTest, EachMonitorSeesTheKindsItAskedFor) {
    std::vector<Seen> releases, presses, keys;
    GlobalMonitor::add(GlobalMonitor::releases, [&](EventType type, QPointF p) {
        releases.push_back({type, p});
    });
    // This kind of handler is given only the position, so the test adds the type itself.
    GlobalMonitor::addLeftPress([&](QPointF p) { presses.push_back({EventType::leftMouseDown, p}); });
    GlobalMonitor::add(maskOf(EventType::keyUp), [&](EventType type, QPointF p) {
        keys.push_back({type, p});
    });

    GlobalMonitor::noteLeftPress({10, 20});
    GlobalMonitor::note(EventType::leftMouseUp, {11, 21});
    GlobalMonitor::note(EventType::keyUp, {12, 22});
    // Not monitored: nobody hears them.
    GlobalMonitor::note(EventType::rightMouseUp, {13, 23});
    GlobalMonitor::note(EventType::keyDown, {14, 24});

    // The mask covers left releases and key releases, so the one keyUp note is heard by two
    // monitors.
    EXPECT_EQ(releases,
              (std::vector<Seen>{{EventType::leftMouseUp, {11, 21}}, {EventType::keyUp, {12, 22}}}));
    EXPECT_EQ(presses, (std::vector<Seen>{{EventType::leftMouseDown, {10, 20}}}));
    EXPECT_EQ(keys, (std::vector<Seen>{{EventType::keyUp, {12, 22}}}));
}

TEST_F(GlobalMonitorTest, NothingIsInstalledWithoutPermissionOrForKindsNeverMonitored) {
    auto handler = [](EventType, QPointF) {};
    // An id of 0 means that nothing was registered.
    EXPECT_EQ(GlobalMonitor::add(maskOf(EventType::rightMouseDown), handler), 0);
    EXPECT_EQ(GlobalMonitor::add(GlobalMonitor::releases, nullptr), 0);
    // Comes after the two refusals above, so that those are due to the kind and to the empty
    // handler and not to the permission.
    GlobalMonitor::setAllowed(false);
    EXPECT_EQ(GlobalMonitor::add(GlobalMonitor::releases, handler), 0);
    EXPECT_EQ(GlobalMonitor::count(), 0u);
}

TEST_F(GlobalMonitorTest, AHandlerMayRemoveItselfAndTheOthersStillHear) {
    int first = 0, second = 0;
    // Captured by reference because the id is known only after add returns; the handler first
    // reads it when an event arrives, by which time it is set.
    int id = 0;
    id = GlobalMonitor::add(GlobalMonitor::releases, [&](EventType, QPointF) {
        ++first;
        GlobalMonitor::remove(id);
    });
    GlobalMonitor::add(GlobalMonitor::releases, [&](EventType, QPointF) { ++second; });
    // The first note removes the first handler in the middle of the delivery, and the second
    // handler must still be called. The second note finds only that one, hence the counts 1 and 2.
    GlobalMonitor::note(EventType::keyUp, {});
    GlobalMonitor::note(EventType::keyUp, {});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(GlobalMonitor::count(), 1u);
}

TEST_F(GlobalMonitorTest, AnEventFromOutsideTheWindowsSetsTheWholeEventState) {
    std::vector<Seen> seen;
    GlobalMonitor::add(GlobalMonitor::releases | maskOf(EventType::leftMouseDown),
                       [&](EventType type, QPointF p) {
                           seen.push_back({type, p});
                       });
    // Unlike a bare note, this also updates the held button, the pointer and the event times of
    // the current input.
    feedUserEvent(EventType::leftMouseDown, {300, 40});
    EXPECT_TRUE(input.input().leftButtonHeld());
    // Puts half a second between press and release, so at the end the press is 0.5 old and the
    // release 0.
    env.clock().advance(0.5);
    feedUserEvent(EventType::leftMouseUp, {310, 45});
    EXPECT_FALSE(input.input().leftButtonHeld());
    EXPECT_EQ(input.input().pointer(), QPointF(310, 45));
    EXPECT_NEAR(input.input().secondsSinceLastEvent(EventType::leftMouseDown), 0.5, 1e-9);
    EXPECT_NEAR(input.input().secondsSinceLastEvent(EventType::leftMouseUp), 0.0, 1e-9);
    EXPECT_EQ(seen, (std::vector<Seen>{{EventType::leftMouseDown, {300, 40}},
                                       {EventType::leftMouseUp, {310, 45}}}));
    // Real input is not a posted event.
    EXPECT_TRUE(input.input().posted().empty());
}

// The program's own windows feed the monitors through the application's event filter.
class WindowEventsTest : public GlobalMonitorTest {
protected:
    void SetUp() override {
        // A filter on the application object sees events sent to its windows before they are
        // delivered.
        QCoreApplication::instance()->installEventFilter(&feed);
        widget.setGeometry(100, 100, 200, 150);
        widget.show();
        // Read after show, because a widget has no window handle until its native window is
        // created.
        window = widget.windowHandle();
        ASSERT_NE(window, nullptr);
        GlobalMonitor::add(GlobalMonitor::releases | maskOf(EventType::leftMouseDown),
                           [this](EventType type, QPointF) { seen.push_back(type); });
    }
    // `seen` is destroyed before `widget`. With the filter gone first, events from the widget's
    // destruction cannot pass through the feed to the handler that appends to `seen`.
    void TearDown() override { QCoreApplication::instance()->removeEventFilter(&feed); }

    void mouse(QEvent::Type type, Qt::MouseButton button) {
        const QPointF local(10, 20);
        // Qt wants the buttons still held after the event, so a release passes none and a press
        // passes its own button.
        QMouseEvent event(type, local, window->mapToGlobal(local.toPoint()), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    }
    void key(QEvent::Type type, Qt::Key k, bool autoRepeat = false) {
        QKeyEvent event(type, k, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(window, &event);
    }

    UserEventFeed feed;
    QWidget widget;
    QWindow* window = nullptr;
    std::vector<EventType> seen;
};

TEST_F(WindowEventsTest, LeftPressesLeftReleasesAndKeyReleasesReachTheMonitors) {
    const struct {
        const char* what;
        std::function<void()> send;
        // Empty where the monitors must stay silent, as for the release of a repeating key, which
        // is still held down.
        std::vector<EventType> expected;
    } cases[] = {
        {"left press",
         [this] { mouse(QEvent::MouseButtonPress, Qt::LeftButton); },
         {EventType::leftMouseDown}},
        {"left release",
         [this] { mouse(QEvent::MouseButtonRelease, Qt::LeftButton); },
         {EventType::leftMouseUp}},
        {"double click's second press", [this] { mouse(QEvent::MouseButtonDblClick, Qt::LeftButton); }, {}},
        {"right release", [this] { mouse(QEvent::MouseButtonRelease, Qt::RightButton); }, {}},
        {"key release", [this] { key(QEvent::KeyRelease, Qt::Key_K); }, {EventType::keyUp}},
        {"key press", [this] { key(QEvent::KeyPress, Qt::Key_K); }, {}},
        {"repeated key's release", [this] { key(QEvent::KeyRelease, Qt::Key_K, true); }, {}},
        {"modifier release", [this] { key(QEvent::KeyRelease, Qt::Key_Shift); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One monitor from SetUp serves all the cases, so what the previous case left has to go.
        seen.clear();
        c.send();
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(WindowEventsTest, WhileTheDesktopReportsEverythingTheWindowsLeaveItToIt) {
    // With this set, the feed must not pass on window events, which would otherwise be heard a
    // second time when the desktop reports them.
    GlobalMonitor::setFedByDesktop(true);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    key(QEvent::KeyRelease, Qt::Key_K);
    EXPECT_TRUE(seen.empty());
    // The idle times still follow the windows' input.
    EXPECT_NEAR(input.input().secondsSinceLastEvent(EventType::keyUp), 0.0, 1e-9);
}

} // namespace
} // namespace vl
