/*
 * Drives coroutine tasks and clock callbacks through a manual clock, whose time moves only when a
 * test runs or advances it, and at the end through a real clock on the Qt event loop. The
 * coroutines below note their progress in logs and counters owned by the test. They hold these by
 * reference, so they must be declared before the task and outlive it. Work on other threads comes
 * back through a hand-over, which the clock counts as pending like a wake-up.
 */
#include "TestEnv.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <latch>
#include <thread>
#include <vector>

using namespace vl;

namespace {

// The name is taken by value so that it lives in the coroutine's frame across the wait; the log is
// only referred to.
Task<int> waitAndReturn(std::vector<QString>& log, QString name, double seconds, int value) {
    log.push_back(name + QStringLiteral(" start"));
    co_await sleep(seconds);
    log.push_back(name + QStringLiteral(" end"));
    co_return value;
}

// A procedure of many small steps with a minute of waits in all.
Task<int> longProcedure(std::vector<double>& wakeTimes) {
    int steps = 0;
    for (int i = 0; i < 600; ++i) {
        co_await sleep(0.1);
        wakeTimes.push_back(now());
        ++steps;
    }
    co_return steps;
}

Task<int> sumOfChildren(std::vector<QString>& log) {
    // The second child is not created until the first has finished, so the waits add up to 3
    // seconds rather than overlap, and the result is 3 + 4 = 7.
    const int a = co_await waitAndReturn(log, QStringLiteral("a"), 2.0, 3);
    const int b = co_await waitAndReturn(log, QStringLiteral("b"), 1.0, 4);
    co_return a + b;
}

// The flag is taken by value, yet a request made on the caller's own flag is seen here: copies
// share their state.
Task<int> stoppable(StopFlag stop, int& done) {
    for (int i = 0; i < 10; ++i) {
        // Read only between items, so a stop requested during a wait still lets that item finish
        // and be counted.
        if (stop) co_return i;
        co_await sleep(1.0);
        ++done;
    }
    co_return 10;
}

Task<void> throwing() {
    // The wait makes the error come after a resume, not while the task is being started.
    co_await sleep(0.5);
    throw std::runtime_error("file unreadable");
}

Task<QString> catching() {
    try {
        co_await throwing();
    } catch (const std::runtime_error& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

// The sum of 1..n, worked out on a thread of its own and handed back.
Task<long> sumElsewhere(long n, std::vector<std::thread>& threads) {
    // Shared by the coroutine and the worker, so the number stays alive whichever of them ends
    // first.
    auto sum = std::make_shared<long>(0);
    HandOverAwaiter summed = handedOver([&threads, sum, n](HandOver done) {
        threads.emplace_back([sum, n, done] {
            for (long i = 1; i <= n; ++i)
                *sum += i;
            // Must follow the last addition: the coroutine reads the sum without a lock once the
            // hand-over arrives.
            done.post();
        });
    });
    co_await summed;
    co_return *sum;
}

Task<void> sleepThenNote(std::vector<QString>& log, double seconds) {
    co_await sleep(seconds);
    log.push_back(QStringLiteral("slept %1 at %2").arg(seconds).arg(now()));
}

} // namespace

TEST(ManualClock, MinuteOfWaitsRunsInOrderAtVirtualTimes) {
    test::TestEnv env;
    std::vector<double> wakeTimes;
    const double start = env.clock().now();
    const int steps = test::run(env.clock(), longProcedure(wakeTimes));
    EXPECT_EQ(steps, 600);
    ASSERT_EQ(wakeTimes.size(), 600u);
    for (std::size_t i = 0; i < wakeTimes.size(); ++i) {
        SCOPED_TRACE(i);
        // Adding 0.1 again and again gathers rounding errors, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(wakeTimes[i] - start, 0.1 * double(i + 1), 1e-6);
    }
    EXPECT_NEAR(env.clock().now() - start, 60.0, 1e-6);
}

TEST(ManualClock, InterleavesTasksByDueTime) {
    test::TestEnv env;
    std::vector<QString> log;
    // Spawned first but due at 3 seconds, against 1 for the other, so the order of the ends shows
    // that due times decide, not the order of spawning.
    auto slow = spawn(waitAndReturn(log, QStringLiteral("slow"), 3.0, 1));
    auto fast = spawn(waitAndReturn(log, QStringLiteral("fast"), 1.0, 2));
    // Both ran up to their first wait as soon as they were started.
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("slow start"), QStringLiteral("fast start")}));
    env.clock().runAll();
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("slow start"), QStringLiteral("fast start"),
                                         QStringLiteral("fast end"), QStringLiteral("slow end")}));
    EXPECT_EQ(*slow->result, 1);
    EXPECT_EQ(*fast->result, 2);
}

TEST(ManualClock, AdvanceRunsOnlyDueWakeUpsAndCancelRemovesOne) {
    ManualClock clock(0);
    std::vector<int> fired;
    clock.schedule(1.0, [&] { fired.push_back(1); });
    const auto id = clock.schedule(2.0, [&] { fired.push_back(2); });
    clock.schedule(5.0, [&] { fired.push_back(5); });
    clock.cancel(id);
    // Stops at 3.0 although no wake-up is due then. The one at 1.0 has run, the one at 2.0 was
    // cancelled, and the one at 5.0 stays pending.
    clock.advance(3.0);
    EXPECT_EQ(fired, (std::vector<int>{1}));
    EXPECT_DOUBLE_EQ(clock.now(), 3.0);
    EXPECT_EQ(clock.pending(), 1u);
    // Moves the time on to 3.5; the wake-up at 5.0 is still ahead, so nothing more fires.
    clock.block(0.5);
    EXPECT_DOUBLE_EQ(clock.now(), 3.5);
    EXPECT_EQ(fired, (std::vector<int>{1}));
}

// Work on another thread takes no virtual time: the clock runs what is due now, then waits for
// the hand-over before any later wake-up, however late the post comes in real time.
TEST(ManualClock, WaitsForAHandOverBeforeMovingTimeOn) {
    enum class End { postedLate, postedAtOnce, droppedUnposted, cancelled };
    struct Row {
        const char* why;
        End end;
        std::vector<QString> log;
    } rows[] = {
        {"posted once the wake-up due now has run",
         End::postedLate,
         {QStringLiteral("now 0"), QStringLiteral("handed 0"), QStringLiteral("later 1")}},
        {"posted before the clock runs",
         End::postedAtOnce,
         {QStringLiteral("now 0"), QStringLiteral("handed 0"), QStringLiteral("later 1")}},
        {"dropped without a post",
         End::droppedUnposted,
         {QStringLiteral("now 0"), QStringLiteral("handed 0"), QStringLiteral("later 1")}},
        {"cancelled: never runs, nothing waits for it",
         End::cancelled,
         {QStringLiteral("now 0"), QStringLiteral("later 1")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ManualClock clock(0);
        std::vector<QString> log;
        auto note = [&](const char* what) {
            log.push_back(QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(clock.now()));
        };
        // Holds the late worker back until the wake-up due now has run, which fixes the order
        // without real waiting.
        std::latch dueNowRan(1);
        clock.schedule(1.0, [&] { note("later"); });
        clock.schedule(0, [&] {
            note("now");
            dueNowRan.count_down();
        });
        Clock::Opened opened = clock.handOver([&] { note("handed"); });
        // The two wake-ups and the open hand-over, which counts until it is ended or cancelled.
        EXPECT_EQ(clock.pending(), 3u);
        std::thread worker;
        switch (row.end) {
        case End::postedLate:
            worker = std::thread([&dueNowRan, end = std::move(opened.end)] {
                dueNowRan.wait();
                end.post();
            });
            break;
        case End::postedAtOnce:
            opened.end.post();
            break;
        case End::droppedUnposted:
            // The thread does nothing, but it owns the end; destroying that unposted must still
            // let the callback run, or the clock would wait for ever.
            worker = std::thread([end = std::move(opened.end)] {});
            break;
        case End::cancelled:
            // Cancelled before the thread can post, so the later post finds nothing to run.
            clock.cancel(opened.id);
            worker = std::thread([end = std::move(opened.end)] { end.post(); });
            break;
        }
        clock.runAll();
        // A thread still joinable when destroyed would end the program. The case that posts at
        // once starts none, hence the test.
        if (worker.joinable()) worker.join();
        EXPECT_EQ(log, row.log);
        EXPECT_DOUBLE_EQ(clock.now(), 1.0);
        EXPECT_EQ(clock.pending(), 0u);
    }
}

TEST(Task, AwaitsWorkOnAnotherThreadWithoutVirtualTime) {
    test::TestEnv env;
    std::vector<std::thread> threads;
    std::vector<QString> log;
    const double start = env.clock().now();
    auto sleeper = spawn(sleepThenNote(log, 0.5));
    auto sum = spawn(sumElsewhere(2'000'000, threads));
    // Returns as soon as the sum is in. The sleeper, due half a second later, must not have run,
    // and the time must be exactly what it was.
    EXPECT_TRUE(env.clock().runUntil([&] { return sum->done; }));
    // The closed form n(n+1)/2 gives 2,000,001,000,000, which needs more than 32 bits.
    EXPECT_EQ(*sum->result, 2'000'000L * 2'000'001L / 2);
    EXPECT_EQ(env.clock().now(), start);
    EXPECT_TRUE(log.empty());
    env.clock().runAll();
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("slept 0.5 at %1").arg(start + 0.5)}));
    for (std::thread& t : threads)
        t.join();
}

TEST(Task, ACancelledTaskIsNotResumedByALateHandOver) {
    test::TestEnv env;
    std::vector<std::thread> threads;
    std::latch cancelled(1);
    bool resumed = false;
    // The captures live in this closure, not in the coroutine's frame, so the closure has to be a
    // named variable that outlives the task.
    auto waiting = [&]() -> Task<void> {
        HandOverAwaiter posted = handedOver([&](HandOver done) {
            threads.emplace_back([&cancelled, done] {
                cancelled.wait();
                done.post();
            });
        });
        co_await posted;
        resumed = true;
    };
    {
        // Leaving the block destroys the scope and cancels the task while its worker is still held
        // at the latch.
        TaskScope scope;
        scope.start(waiting());
        EXPECT_EQ(env.clock().pending(), 1u);
    }
    // Released only now, so the post is certain to come after the cancellation.
    cancelled.count_down();
    for (std::thread& t : threads)
        t.join();
    env.clock().runAll();
    EXPECT_FALSE(resumed);
    EXPECT_EQ(env.clock().pending(), 0u);
}

TEST(Task, AwaitsChildTasksInSequence) {
    test::TestEnv env;
    std::vector<QString> log;
    const double start = env.clock().now();
    EXPECT_EQ(test::run(env.clock(), sumOfChildren(log)), 7);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("a start"), QStringLiteral("a end"),
                                         QStringLiteral("b start"), QStringLiteral("b end")}));
    EXPECT_NEAR(env.clock().now() - start, 3.0, 1e-9);
}

TEST(Task, StopFlagEndsTheProcedureBetweenItems) {
    test::TestEnv env;
    StopFlag stop;
    int done = 0;
    auto pending = spawn(stoppable(stop, done));
    // Waits end at 1, 2 and 3 seconds, so three items are done and the fourth is asleep until 4.
    // After the stop it still wakes and counts, then the loop returns 4.
    env.clock().advance(3.5);
    EXPECT_FALSE(pending->done);
    stop.request();
    env.clock().runAll();
    ASSERT_TRUE(pending->done);
    EXPECT_EQ(*pending->result, 4);
    EXPECT_EQ(done, 4);
}

TEST(Task, ErrorReachesTheAwaiter) {
    test::TestEnv env;
    EXPECT_EQ(test::run(env.clock(), catching()), QStringLiteral("file unreadable"));
}

TEST(Task, StartCallsBackWithTheResult) {
    test::TestEnv env;
    std::vector<QString> log;
    int result = 0;
    start(waitAndReturn(log, QStringLiteral("x"), 0.4, 42), [&](int v) { result = v; });
    // The task has only run up to its first wait, so the callback has not been called yet.
    EXPECT_EQ(result, 0);
    env.clock().runAll();
    EXPECT_EQ(result, 42);
}

TEST(Task, PollStopsAsSoonAsTheConditionHolds) {
    test::TestEnv env;
    int calls = 0;
    const double start = env.clock().now();
    // The third call succeeds after two waits of 0.25, which makes half a second.
    EXPECT_TRUE(test::run(env.clock(), poll([&] { return ++calls == 3; }, 10, 0.25)));
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(env.clock().now() - start, 0.5, 1e-9);

    calls = 0;
    const double again = env.clock().now();
    // The condition never holds, so all 4 tries are used up, with three waits between them.
    EXPECT_FALSE(test::run(env.clock(), poll([&] { return ++calls < 0; }, 4, 0.25)));
    EXPECT_EQ(calls, 4);
    // No wait after the last try.
    EXPECT_NEAR(env.clock().now() - again, 0.75, 1e-9);
}

TEST(RealClock, SleepWakesOnTheEventLoop) {
    RealClock clock;
    ScopedClock scoped(clock);
    std::vector<QString> log;
    auto pending = spawn(waitAndReturn(log, QStringLiteral("r"), 0.01, 5));
    // Bounds the loop below, so that a lost wake-up fails the test instead of hanging it.
    const double deadline = clock.now() + 5.0;
    while (!pending->done && clock.now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(pending->done);
    EXPECT_EQ(*pending->result, 5);
}

TEST(RealClock, AHandOverRunsOnTheMainThread) {
    RealClock clock;
    ScopedClock scoped(clock);
    QThread* ranOn = nullptr;
    Clock::Opened opened = clock.handOver([&] { ranOn = QThread::currentThread(); });
    // Joined before any events are processed, so the post has already been made when the loop
    // below starts.
    std::thread([end = std::move(opened.end)] { end.post(); }).join();
    const double deadline = clock.now() + 5.0;
    while (!ranOn && clock.now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}
