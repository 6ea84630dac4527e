/*
 * Checks offMain, which runs work on another thread and hands the result or the exception back to
 * the awaiting task. The tasks are driven by the virtual clock of the test environment, while the
 * work itself takes real time.
 */
#include "TestEnv.h"

#include "core/OffMain.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <stdexcept>
#include <thread>

using namespace vl;

namespace {

struct Ran {
    std::thread::id thread;
    int value = 0;
};

// 30 ms of real work, then the thread it ran on.
Ran slowWork(int value) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return Ran{std::this_thread::get_id(), value};
}

TEST(OffMain, WorkOnAnotherThreadTakesNoVirtualTime) {
    test::TestEnv env;
    int given = 0;
    struct Case {
        const char* name;
        OffMainRunner runner;
        int jobsGiven;
    };
    const Case cases[] = {
        {"the program's pool", {}, 0},
        {"a runner of the caller's",
         [&given](std::function<void()> job) {
             ++given;
             std::thread(std::move(job)).detach();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The runner's lambda counts into this one variable, so it starts from zero for each case.
        given = 0;
        const double start = env.clock().now();
        const Ran ran = test::run(env.clock(), offMain<Ran>([] { return slowWork(7); }, c.runner));
        EXPECT_EQ(ran.value, 7);
        EXPECT_NE(ran.thread, std::this_thread::get_id());
        // The work slept 30 ms of real time, yet the virtual clock has not moved.
        EXPECT_EQ(env.clock().now(), start);
        EXPECT_EQ(given, c.jobsGiven);
        EXPECT_EQ(env.clock().pending(), 0u);
    }
}

TEST(OffMain, TheWorksErrorReachesTheAwaiter) {
    test::TestEnv env;
    auto catching = []() -> Task<QString> {
        try {
            co_await offMain<void>([] { throw std::runtime_error("unreadable"); });
        } catch (const std::runtime_error& e) {
            co_return QString::fromUtf8(e.what());
        }
        co_return QString();
    };
    EXPECT_EQ(test::run(env.clock(), catching()), QStringLiteral("unreadable"));
}

TEST(OffMain, ACancelledTaskIsNotResumedAndItsWorkFinishesAlone) {
    test::TestEnv env;
    std::latch release(1);
    // Shared with the work, which outlives the cancelled task and still stores its result here.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    bool resumed = false;
    auto waiting = [&]() -> Task<void> {
        // Named first: GCC 12 destroys a temporary made inside a co_await expression twice.
        std::function<void()> work = [&release, finished] {
            release.wait();
            finished->store(true);
        };
        co_await offMain<void>(std::move(work));
        resumed = true;
    };
    {
        TaskScope scope;
        scope.start(waiting());
        EXPECT_EQ(env.clock().pending(), 1u);
    }
    EXPECT_EQ(env.clock().pending(), 0u) << "the scope took the hand-over with it";
    // Released only after the scope has ended, so the work is certainly unfinished when the task
    // is cancelled. waitOffMain then lets it finish while the latch, held by reference, still
    // exists, and runAll would run a hand-over left behind.
    release.count_down();
    waitOffMain();
    env.clock().runAll();
    EXPECT_TRUE(finished->load());
    EXPECT_FALSE(resumed);
}

} // namespace
