/*
 * Checks the mouse events that a drag and a double click post, and that gestures are neither
 * broken off nor mixed. Tests start gestures in a TaskScope, let the test clock run them and then
 * compare the posted events in order. A gesture ends by putting the pointer back where it was.
 */
#include "logic/Gesture.h"

#include "core/Task.h"
#include "input/InProcessInput.h"

#include <QPointF>

#include <vector>

namespace vl {
namespace {

class Gestures : public test::EnvTest {
protected:
    Gestures() { input.input().setPointer(home); }

    // The posted mouse events, oldest first.
    std::vector<PostedEvent> mouse() const {
        // Key events are left out so that the tests can count and index mouse events alone.
        std::vector<PostedEvent> events;
        for (const PostedEvent& e : InProcessInput::current().posted())
            if (e.type != EventType::keyDown && e.type != EventType::keyUp) events.push_back(e);
        return events;
    }

    const QPointF home{700, 400};
    ScopedInput input;
};

TEST_F(Gestures, ADragCompletesAndPutsThePointerBackWhenItsCallerIsCancelled) {
    const QPointF start(100, 200), end(100, 320);
    {
        TaskScope scope;
        scope.start(Gesture::drag(start, end));
        // The cancellation comes right after the start. The drag must still run to its end, or the
        // button would stay pressed.
        scope.cancel();
    }
    env.clock().runAll();
    const std::vector<PostedEvent> events = mouse();
    // One move to the start, one press, twelve drag steps at indexes 2 to 13, and one release.
    ASSERT_EQ(events.size(), 15u);
    EXPECT_EQ(events.front().type, EventType::mouseMoved);
    EXPECT_EQ(events.front().position, start);
    EXPECT_EQ(events[1].type, EventType::leftMouseDown);
    for (std::size_t k = 2; k < 14; ++k) {
        EXPECT_EQ(events[k].type, EventType::leftMouseDragged);
        EXPECT_GT(events[k].position.y(), events[k - 1].position.y());
    }
    EXPECT_EQ(events[13].position, end);
    EXPECT_EQ(events.back().type, EventType::leftMouseUp);
    EXPECT_EQ(events.back().position, end);
    EXPECT_EQ(InProcessInput::current().pointer(), home);
}

TEST_F(Gestures, TwoGesturesStartedTogetherDoNotMixTheirEvents) {
    const QPointF first(10, 10), second(50, 50);
    test::run(env.clock(), [&]() -> Task<void> {
        TaskScope both;
        both.start(Gesture::doubleClick(first));
        both.start(Gesture::doubleClick(second));
        // Keeps the scope open for two seconds of clock time, enough for both gestures to finish.
        co_await sleep(2);
    }());
    const std::vector<PostedEvent> events = mouse();
    ASSERT_EQ(events.size(), 12u);
    for (std::size_t half : {0u, 6u}) {
        const QPointF at = half == 0 ? first : second;
        const EventType types[] = {EventType::mouseMoved,    EventType::leftMouseDown, EventType::leftMouseUp,
                                   EventType::leftMouseDown, EventType::leftMouseUp,   EventType::mouseMoved};
        // The click count goes up with each press and is repeated by its release. The moves at
        // both ends carry none, so the loop checks the count only for k from 1 to 4.
        const int counts[] = {0, 1, 1, 2, 2, 0};
        for (std::size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(half + k);
            EXPECT_EQ(events[half + k].type, types[k]);
            if (k > 0 && k < 5) {
                EXPECT_EQ(events[half + k].position, at);
                EXPECT_EQ(events[half + k].clickCount, counts[k]);
            }
        }
        EXPECT_EQ(events[half + 5].position, home) << "the pointer moves back where it was";
    }
    EXPECT_GT(events[6].time, events[5].time) << "the second starts once the first is over";
}

} // namespace
} // namespace vl
