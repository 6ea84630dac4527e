/*
 * Turns a pointer gesture into timed steps and hands them to the current clock in one go. Each
 * gesture function fills a Timeline, whose `play` schedules the steps and then sleeps until they
 * are over. The steps hold their data by value or through shared pointers, so they can run after
 * the coroutine that made them is gone. The shared Lane tells `play` how long to hold a new
 * gesture back while events of an earlier one are still due on the same clock.
 */
#include "Gesture.h"

#include "PluginOpener.h"

#include "core/Clock.h"
#include "input/Input.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vl::Gesture {

namespace {

// The pointer is one: a gesture that starts while another one's events are still to come starts
// when they are over. The lane knows the clock its gestures run on and when their last event
// comes; a gesture's events hold a token, so that a gesture whose clock dropped its events (the
// clock replaced or gone) no longer counts.
struct Lane {
    const Clock* clock = nullptr;
    // Raised when the clock changes, so that tokens made for the former clock no longer lower
    // `pending`.
    std::uint64_t generation = 0;
    int pending = 0;
    // In the time of `clock`; read only while `pending` is above 0.
    double lastEvent = 0;
};

Lane& lane() {
    static Lane shared;
    return shared;
}

class PendingGesture final {
public:
    explicit PendingGesture(std::uint64_t generation) : m_generation(generation) { ++lane().pending; }
    ~PendingGesture() {
        if (lane().generation == m_generation) --lane().pending;
    }
    // A copy would lower the count a second time for a single raise.
    PendingGesture(const PendingGesture&) = delete;
    PendingGesture& operator=(const PendingGesture&) = delete;

private:
    std::uint64_t m_generation;
};

// Steps at times from the gesture's start, all scheduled at once.
class Timeline final {
public:
    // `fn` runs `delay` seconds after the step before it.
    void then(double delay, std::function<void()> fn) {
        // Delays add up: 0.15, 0.06, 0.05 and 0.08 put the steps of `click` at 0.15, 0.21, 0.26
        // and 0.34 s.
        m_at += delay;
        m_steps.emplace_back(m_at, std::move(fn));
    }
    // The task waits `delay` seconds more after the last step.
    void waitAfter(double delay) { m_wait = delay; }

    Task<void> play() {
        Clock& clock = Clock::current();
        Lane& shared = lane();
        if (shared.clock != &clock) {
            shared.clock = &clock;
            ++shared.generation;
            shared.pending = 0;
        }
        // A click played 0.1 s after another finds the last event 0.24 s away, so its own steps
        // run from 0.39 to 0.58 s after its call.
        const double start = shared.pending > 0 ? std::max(0.0, shared.lastEvent - clock.now()) : 0.0;
        auto token = std::make_shared<PendingGesture>(shared.generation);
        // The steps share one token, so the count falls when the last of them is destroyed, run or
        // not. Scheduling comes before the first suspension: cancelling the task later does not
        // take the steps back.
        for (auto& [at, fn] : m_steps)
            clock.schedule(start + at, [fn = std::move(fn), token] { fn(); });
        m_steps.clear();
        // `m_wait` is left out: another gesture may begin during the pause that follows the last
        // event.
        shared.lastEvent = clock.now() + start + m_at;
        // Without this the coroutine itself would keep the gesture pending through the sleep.
        token.reset();
        co_await sleep(start + m_at + m_wait);
    }

private:
    std::vector<std::pair<double, std::function<void()>>> m_steps;
    double m_at = 0;
    double m_wait = 0;
};

void post(EventType type, QPointF point, std::uint64_t flags = 0, int clickCount = 1) {
    Input::current().postMouse(type, point, flags, clickCount);
}

} // namespace

Task<void> click(ax::Element element, std::uint64_t flags) {
    // Filled by the first step and read by the later ones. Reading there, not here, takes the
    // pointer and the element's frame as they are when a held-back gesture really starts.
    auto pointer = std::make_shared<QPointF>();
    auto target = std::make_shared<QPointF>();
    Timeline timeline;
    timeline.then(0.15, [pointer, target, element, flags] {
        *pointer = Input::current().pointer();
        *target = PluginOpener::frame(element).center();
        post(EventType::mouseMoved, *target, flags);
    });
    timeline.then(0.06, [target, flags] { post(EventType::leftMouseDown, *target, flags); });
    timeline.then(0.05, [target, flags] { post(EventType::leftMouseUp, *target, flags); });
    timeline.then(0.08, [pointer] { Input::current().warpPointer(*pointer); });
    co_await timeline.play();
}

Task<void> clickAt(QPointF point, MouseButton button) {
    Timeline timeline;
    timeline.then(0, [point] { Input::current().moveMouse(point); });
    const bool right = button == MouseButton::right;
    const EventType down = right ? EventType::rightMouseDown : EventType::leftMouseDown;
    const EventType up = right ? EventType::rightMouseUp : EventType::leftMouseUp;
    timeline.then(0.1, [point, down] { post(down, point); });
    timeline.then(0.06, [point, up] { post(up, point); });
    co_await timeline.play();
}

Task<void> doubleClick(QPointF point) {
    const QPointF back = Input::current().pointer();
    Timeline timeline;
    timeline.then(0.12, [point] { post(EventType::mouseMoved, point); });
    // The count of 2 marks the second pair as a double-click; the four events fall at 0.16, 0.165,
    // 0.175 and 0.18 s.
    for (int count : {1, 2}) {
        timeline.then(count == 1 ? 0.04 : 0.01,
                      [point, count] { post(EventType::leftMouseDown, point, 0, count); });
        timeline.then(0.005, [point, count] { post(EventType::leftMouseUp, point, 0, count); });
    }
    timeline.then(0.01 + 0.03, [back] { post(EventType::mouseMoved, back); });
    co_await timeline.play();
}

Task<void> drag(QPointF start, QPointF end) {
    auto pointer = std::make_shared<QPointF>();
    Timeline timeline;
    timeline.then(0.15, [pointer, start] {
        *pointer = Input::current().pointer();
        post(EventType::mouseMoved, start);
    });
    timeline.then(0.06, [start] { post(EventType::leftMouseDown, start); });
    constexpr int steps = 12;
    for (int k = 1; k <= steps; ++k) {
        // From x = 100 to x = 220 each step moves 10, and `k` = 12 lands on `end`.
        const QPointF p(start.x() + (end.x() - start.x()) * k / steps,
                        start.y() + (end.y() - start.y()) * k / steps);
        timeline.then(k == 1 ? 0.12 : 0.025, [p] { post(EventType::leftMouseDragged, p); });
    }
    // The press came at 0.21 s and the moves from 0.33 to 0.605 s; this release falls at 0.78 s,
    // and the task ends at 1.26 s.
    timeline.then(0.025 + 0.15, [end] { post(EventType::leftMouseUp, end); });
    timeline.then(0.08, [pointer] { Input::current().warpPointer(*pointer); });
    timeline.waitAfter(0.4);
    co_await timeline.play();
}

} // namespace vl::Gesture
