/*
 * Checks the simulated clock that moves only when a caller waits on it. A wait runs scheduled work
 * and render sources that fall due, in time order, and leaves the clock at its end. The tests
 * record the time seen inside callbacks, which shows both the order and the moment at which things
 * ran. They also cover work posted from other threads, waits nested inside work, and cancellation.
 */
#include "audio/OfflineTimeline.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vl {
namespace {

// A source that renders every `step` seconds and notes when.
class Ticker final : public RenderSource {
public:
    Ticker(const OfflineTimeline& timeline, double step) : m_timeline(timeline), m_step(step) {}
    double nextRenderTime() const override { return m_next; }
    // The clock must already stand at this source's due time when it is called, so the recorded
    // times show whether the timeline kept to the schedule. Moving m_next on makes the next block
    // due one step later.
    void renderNext() override {
        times.push_back(m_timeline.now());
        m_next += m_step;
    }
    std::vector<double> times;

private:
    // Held by reference, so the timeline has to outlive the ticker.
    const OfflineTimeline& m_timeline;
    double m_step;
    double m_next = 0;
};

TEST(OfflineTimeline, RunsScheduledWorkInTimeOrderOnlyWhileWaiting) {
    OfflineTimeline timeline(1.7e9);
    std::vector<std::pair<int, double>> ran;
    timeline.schedule(0.3, [&] { ran.emplace_back(3, timeline.now()); });
    timeline.schedule(0.1, [&] { ran.emplace_back(1, timeline.now()); });
    timeline.schedule(0.2, [&] { ran.emplace_back(2, timeline.now()); });
    EXPECT_TRUE(ran.empty());

    // Stops between the second and third items. The clock ends at 0.25, the end of the wait, not
    // at 0.2 where the last work ran.
    timeline.runFor(0.25);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], std::make_pair(1, 0.1));
    EXPECT_EQ(ran[1], std::make_pair(2, 0.2));
    EXPECT_DOUBLE_EQ(timeline.now(), 0.25);
    EXPECT_DOUBLE_EQ(timeline.wallTime(), 1.7e9 + 0.25);

    timeline.runFor(1);
    ASSERT_EQ(ran.size(), 3u);
    // The delay counts from the call to schedule, made at time 0, so the item runs at 0.3 and not
    // at 0.25 + 0.3.
    EXPECT_DOUBLE_EQ(ran[2].second, 0.3);
}

TEST(OfflineTimeline, InterleavesRenderingWithWorkAndStopsRenderingWhenRemoved) {
    OfflineTimeline timeline;
    Ticker ticker(timeline, 0.125);
    timeline.addSource(&ticker);
    // Stays at -1 if the work never runs, which a count of zero blocks could not show.
    int blocksSeenByWork = -1;
    timeline.schedule(0.3, [&] { blocksSeenByWork = int(ticker.times.size()); });
    timeline.runFor(0.5);
    // Blocks at 0, 0.125 … 0.5 render; the work at 0.3 saw the three before it.
    EXPECT_EQ(blocksSeenByWork, 3);
    // Multiples of 0.125 are exact in binary, so comparing with == is sound. The block due exactly
    // at the end of the wait is included.
    EXPECT_EQ(ticker.times, (std::vector<double>{0, 0.125, 0.25, 0.375, 0.5}));

    timeline.removeSource(&ticker);
    timeline.runFor(1);
    EXPECT_EQ(ticker.times.size(), 5u);
}

TEST(OfflineTimeline, WorkPostedFromAnotherThreadRunsOnTheNextWait) {
    OfflineTimeline timeline;
    bool ran = false;
    // The thread is joined first, so the post is complete before the check that nothing has run.
    std::thread([&] { timeline.schedule(0, [&] { ran = true; }); }).join();
    EXPECT_FALSE(ran);
    timeline.runFor(0);
    EXPECT_TRUE(ran);
}

TEST(OfflineTimeline, AHandOverRunsAtTheFirstWaitAfterItsPost) {
    OfflineTimeline timeline;
    std::vector<std::pair<int, double>> ran;
    // Each hand-over opens an entry that counts as pending but has no due time until its end is
    // posted.
    Clock::Opened posted = timeline.handOver([&] { ran.emplace_back(1, timeline.now()); });
    Clock::Opened dropped = timeline.handOver([&] { ran.emplace_back(2, timeline.now()); });
    const auto cancelled = timeline.handOver([&] { ran.emplace_back(3, timeline.now()); });
    timeline.cancel(cancelled.id);
    timeline.runFor(0.5);
    EXPECT_TRUE(ran.empty());
    // The cancelled entry no longer counts, which leaves two.
    EXPECT_EQ(timeline.pending(), 2u);

    // Posted, dropped unposted, and the cancelled one posted after all.
    std::thread([end = std::move(posted.end)] { end.post(); }).join();
    // The end was moved into the thread's closure, so destroying that closure releases it;
    // dropping an end this way counts as posting it.
    std::thread([end = std::move(dropped.end)] {}).join();
    std::thread([end = cancelled.end] { end.post(); }).join();
    timeline.runFor(0.25);
    // Both run at 0.5, where the clock stood when they were posted, not at 0.75 where the wait
    // ends.
    EXPECT_EQ(ran, (std::vector<std::pair<int, double>>{{1, 0.5}, {2, 0.5}}));
    EXPECT_EQ(timeline.pending(), 0u);
}

TEST(OfflineTimeline, AWaitInsideWorkMovesTimeForEveryone) {
    OfflineTimeline timeline;
    double innerEnd = 0;
    bool later = false;
    timeline.schedule(0.1, [&] {
        // The inner wait goes from 0.1 to 1.1 and runs the work due at 0.5 on its way. The outer
        // wait was to end at 0.2, but the clock does not go back.
        timeline.runFor(1.0);
        innerEnd = timeline.now();
    });
    timeline.schedule(0.5, [&] { later = true; });
    timeline.runFor(0.2);
    EXPECT_TRUE(later);
    EXPECT_DOUBLE_EQ(innerEnd, 1.1);
    EXPECT_DOUBLE_EQ(timeline.now(), 1.1);
}

TEST(OfflineTimeline, CancelledWorkNeverRuns) {
    OfflineTimeline timeline;
    bool ran = false;
    const auto id = timeline.schedule(0.1, [&] { ran = true; });
    timeline.cancel(id);
    timeline.runFor(1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(timeline.pending(), 0u);
}

} // namespace
} // namespace vl
