/*
 * Checks how wheel notches turn into an eased scroll on the manual clock. Most tests hand a Wheel
 * straight to handle(), which returns whether it took the event, then advance the clock and
 * compare the target, the animated position and the real scroll bar. One test sends Qt wheel
 * events through the application instead, after start(). The scroller outlives the lists of each
 * test, so it also has to come to rest when a list is hidden or destroyed.
 */
#include "shell/SmoothScroller.h"

#include "TestEnv.h"
#include "logic/ScrollActivity.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace vl {
namespace {

using Wheel = SmoothScroller::Wheel;

// A window holding a vertical list of `height` pt shown 200 pt high, which may hold a sideways strip.
struct Lists {
    // Owns everything else here: the list belongs to the window, the content to the list and the
    // strip to the content, so the raw pointers die with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QScrollArea* list = new QScrollArea;
    QWidget* content = new QWidget;
    QScrollArea* strip = nullptr;

    // A height of 2000 gives the list something to scroll; 150 fits within the 200 shown and gives
    // it nothing.
    explicit Lists(int height, bool withStrip = false) {
        window->resize(300, 200);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        list->setFrameShape(QFrame::NoFrame);
        content->setFixedSize(280, height);
        list->setWidget(content);
        if (withStrip) {
            strip = new QScrollArea(content);
            strip->setFrameShape(QFrame::NoFrame);
            auto* wide = new QWidget;
            // Wider than the strip's 280 but lower than its 80, so that it can scroll sideways
            // only.
            wide->setFixedSize(1000, 60);
            strip->setWidget(wide);
            strip->setGeometry(0, 0, 280, 80);
        }
        window->show();
    }
};

class SmoothScrollerTest : public test::EnvTest {
protected:
    SmoothScroller scroller;

    // Every animation comes to rest.
    void TearDown() override {
        // Runs after the test's own lists are gone, so an animation still under way must also end
        // without its list.
        env.clock().advance(3);
        ASSERT_FALSE(scroller.running());
    }
    // Lets the animation run `seconds` on the manual clock.
    void run(double seconds) { env.clock().advance(seconds); }
};

TEST_F(SmoothScrollerTest, NotchesMoveTheTargetAndTheListEasesThere) {
    Lists lists(2000);
    lists.list->verticalScrollBar()->setValue(600);
    ASSERT_TRUE(scroller.handle(lists.content, Wheel{.dy = 1}));
    // A positive dy goes towards the top: one notch takes the target from 600 to 548 at once, and
    // the list follows with time.
    EXPECT_DOUBLE_EQ(scroller.target(), 600 - 52);
    run(0.03);
    const double lastNotch = env.clock().now();
    ASSERT_TRUE(scroller.handle(lists.content, Wheel{.dy = 1}));
    // The second notch comes 0.03 s later and counts 52 × 1.35 = 70.2, so the target is 477.8 and
    // the bar, which holds whole numbers, rests at 478.
    EXPECT_DOUBLE_EQ(scroller.target(), 600 - 52 - 70.2) << "a fast second notch goes 35 % further";
    EXPECT_TRUE(scroller.running());
    run(1.0);
    EXPECT_FALSE(scroller.running()) << "settled once the wheel paused";
    EXPECT_EQ(lists.list->verticalScrollBar()->value(), 478);
    EXPECT_GT(ScrollActivity::lastScroll(), lastNotch + 0.1) << "each frame counts as scrolling";
}

TEST_F(SmoothScrollerTest, PastTheTopTheBandStretchesThenSpringsBack) {
    Lists lists(2000);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(scroller.handle(lists.content, Wheel{.dy = 1}));
        run(0.02);
    }
    // Four notches of 52 alone would add up to −208; the target is held at −105.
    EXPECT_DOUBLE_EQ(scroller.target(), -105);
    double deepest = 0;
    // Samples ten frames, about 0.08 s in all, since the deepest point may fall on any of them.
    for (int i = 0; i < 10; ++i) {
        run(1.0 / 120);
        deepest = std::min(deepest, scroller.position());
    }
    EXPECT_LT(deepest, -1) << "the overshoot shows";
    EXPECT_GT(deepest, -42) << "and never reaches 70 × (1 − 1/2.5)";
    // The bar cannot go below 0, so the stretch shows as the content moved down: a position of −10
    // puts it at y = 10.
    EXPECT_EQ(lists.content->y(), -int(std::lround(scroller.position())));
    run(2.0);
    EXPECT_FALSE(scroller.running());
    EXPECT_DOUBLE_EQ(scroller.target(), 0);
    EXPECT_EQ(lists.content->y(), 0);
    EXPECT_EQ(lists.list->verticalScrollBar()->value(), 0);
}

TEST_F(SmoothScrollerTest, EventsLeftToTheSystem) {
    struct Case {
        const char* name;
        int height;
        Wheel wheel;
    } cases[] = {
        {"trackpad", 2000, Wheel{.dy = 12, .precise = true}},
        {"phased", 2000, Wheel{.dy = 1, .phased = true}},
        {"mostly sideways", 2000, Wheel{.dy = 1, .dx = 2}},
        {"no vertical delta", 2000, Wheel{.dx = 1}},
        {"content fits", 150, Wheel{.dy = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lists lists(c.height);
        // Puts the last scroll one second in the past, so that finding it equal to the present
        // proves that handle() updated it even for an event it refused.
        const double before = env.clock().now() - 1;
        ScrollActivity::setLastScroll(before);
        EXPECT_FALSE(scroller.handle(lists.content, c.wheel));
        EXPECT_FALSE(scroller.running());
        EXPECT_EQ(ScrollActivity::lastScroll(), env.clock().now()) << "every wheel event counts as scrolling";
    }
    // With no widget under the wheel the event is refused.
    EXPECT_FALSE(scroller.handle(nullptr, Wheel{.dy = 1}));
}

TEST_F(SmoothScrollerTest, AVerticalWheelScrollsASidewaysOnlyStrip) {
    Lists lists(150, true);
    QScrollBar* bar = lists.strip->horizontalScrollBar();
    ASSERT_TRUE(scroller.handle(lists.strip->widget(), Wheel{.dy = -2}));
    // Read without advancing the clock: the strip jumps to its new value, where a vertical list
    // would be animated.
    EXPECT_EQ(bar->value(), 92);
    EXPECT_TRUE(scroller.handle(lists.strip->widget(), Wheel{.dy = 3}));
    // Three lines back from 92 would pass the start, so the bar stops at 0.
    EXPECT_EQ(bar->value(), 0) << "clamped at its start";
    EXPECT_FALSE(scroller.handle(lists.strip->widget(), Wheel{.dy = 1, .dx = 3})) << "a sideways gesture";
    EXPECT_FALSE(scroller.running());

    // Inside a list that scrolls vertically, the list wins.
    Lists tall(2000, true);
    ASSERT_TRUE(scroller.handle(tall.strip->widget(), Wheel{.dy = -1}));
    EXPECT_EQ(scroller.animated(), tall.list);
    EXPECT_EQ(tall.strip->horizontalScrollBar()->value(), 0);
}

TEST_F(SmoothScrollerTest, WheelEventsOfTheProgramsWindowsReachIt) {
    Lists lists(2000);
    scroller.start();
    run(1); // well apart from the last test's wheel
    const QPointF at(20, 20);
    // An angle of 120 is one notch in Qt, and a negative one goes down, so the target rises from 0
    // to 52. Qt offers an unaccepted wheel event to each parent in turn.
    QWheelEvent notch(at, lists.content->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(lists.content, &notch);
    EXPECT_TRUE(notch.isAccepted());
    EXPECT_EQ(scroller.animated(), lists.list);
    EXPECT_DOUBLE_EQ(scroller.target(), 52) << "one line down, handled once although offered to each parent";
    // Carries pixel deltas and a scroll phase, as a trackpad does, so the target must not move.
    QWheelEvent pad(at, lists.content->mapToGlobal(at), QPoint(0, -30), QPoint(0, -90), Qt::NoButton,
                    Qt::NoModifier, Qt::ScrollUpdate, false);
    QCoreApplication::sendEvent(lists.content, &pad);
    EXPECT_DOUBLE_EQ(scroller.target(), 52) << "trackpad scrolling stays with the list";
}

TEST_F(SmoothScrollerTest, ClosingTheListStopsTheAnimation) {
    auto lists = std::make_unique<Lists>(2000);
    ASSERT_TRUE(scroller.handle(lists->content, Wheel{.dy = -1}));
    // Hidden but not yet destroyed: the animation must stop at this point already, before the list
    // is deleted below.
    lists->window->hide();
    run(0.02);
    EXPECT_FALSE(scroller.running());
    lists.reset();
    run(1.0);
    // Nothing may stay scheduled on the clock, where a late frame would reach the deleted list.
    EXPECT_EQ(env.clock().pending(), 0u);
}

} // namespace
} // namespace vl
