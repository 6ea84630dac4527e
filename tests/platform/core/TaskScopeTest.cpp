/*
 * Starts coroutine tasks in a TaskScope, ends them by cancelling, by destroying the scope or its
 * owner, or by letting them finish, and checks what remains. Two records passed by reference carry
 * the evidence: a log tells how far a body ran, and counted locals tell which coroutine frames
 * still exist. The scope tests use a manual clock, so a wait ends at a chosen time, while the
 * RealClock tests wait on Qt's event loop. Logs and counters are declared before the scopes that
 * use them, because destroying a frame still writes to its counter.
 */
#include "TestEnv.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

using namespace vl;

namespace {

// Counts the objects alive inside coroutine frames: a destroyed frame destroys its locals.
struct Lifetimes {
    int made = 0;
    int gone = 0;
    int alive() const { return made - gone; }
};

// Not copyable, so each count in `made` is matched by one in `gone`. The counters are held by
// reference and must outlive the frame that holds this object.
struct Tracked {
    explicit Tracked(Lifetimes& lifetimes) : m_lifetimes(lifetimes) { ++m_lifetimes.made; }
    ~Tracked() { ++m_lifetimes.gone; }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

private:
    Lifetimes& m_lifetimes;
};

using Log = std::vector<QString>;

// What a controller does: a member procedure that waits one unit of time in a nested task, then
// two more.
class Procedure {
public:
    Procedure(Log& log, Lifetimes& lifetimes, double unit = 1.0)
        : m_log(log), m_lifetimes(lifetimes), m_unit(unit) {}

    // With a unit of 1 the nested wait ends at 1 s and the outer one at 3 s, and the result is 41
    // + 1 = 42. Two frames hold a Tracked until 1 s, one from then on.
    Task<int> outer() {
        Tracked local(m_lifetimes);
        m_log.push_back(QStringLiteral("outer start"));
        const int inner = co_await this->inner();
        m_log.push_back(QStringLiteral("outer middle"));
        co_await sleep(2 * m_unit);
        m_log.push_back(QStringLiteral("outer end"));
        co_return inner + 1;
    }

    // Destroyed together with the Procedure, which is how the end of an owner reaches frames that
    // still use its `this`.
    TaskScope tasks;

private:
    Task<int> inner() {
        Tracked local(m_lifetimes);
        m_log.push_back(QStringLiteral("inner start"));
        co_await sleep(m_unit);
        m_log.push_back(QStringLiteral("inner end"));
        co_return 41;
    }

    Log& m_log;
    Lifetimes& m_lifetimes;
    double m_unit;
};

// The same procedure owned by a QObject, as a panel or a watcher holds it.
class ProcedureObject final : public QObject {
public:
    ProcedureObject(Log& log, Lifetimes& lifetimes) : procedure(log, lifetimes) {}
    Procedure procedure;
};

enum class Ending { destroyPlainOwner, destroyQObjectOwner, cancelScope };

// The first two lines are written before the nested wait and the next two before the outer wait,
// so a log of 2 or 4 lines tells which wait never ended.
const Log fullLog{QStringLiteral("outer start"), QStringLiteral("inner start"), QStringLiteral("inner end"),
                  QStringLiteral("outer middle"), QStringLiteral("outer end")};

// `count` must lie between 0 and the five lines of fullLog; nothing checks it.
Log firstLines(int count) {
    return Log(fullLog.begin(), fullLog.begin() + count);
}

} // namespace

TEST(TaskScope, EndingTheOwnerMidWaitResumesNothingAndDestroysEveryFrame) {
    struct Case {
        const char* name;
        Ending ending;
        double endAfter; // seconds of the procedure's run before its owner ends it
        int framesWaiting;
        Log expected;
    };
    // Times below 1 s fall in the nested wait, with 2 frames and 2 lines; 1.5, 2.0 and 2.9 s fall
    // in the outer wait, which ends at 3 s, with 1 frame and 4 lines.
    const Case cases[] = {
        {"plain owner destroyed during the nested wait", Ending::destroyPlainOwner, 0.5, 2, firstLines(2)},
        {"plain owner destroyed during the outer wait", Ending::destroyPlainOwner, 2.0, 1, firstLines(4)},
        {"QObject owner destroyed during the nested wait", Ending::destroyQObjectOwner, 0.5, 2,
         firstLines(2)},
        {"QObject owner destroyed during the outer wait", Ending::destroyQObjectOwner, 1.5, 1, firstLines(4)},
        {"scope cancelled during the nested wait", Ending::cancelScope, 0.5, 2, firstLines(2)},
        {"scope cancelled during the outer wait", Ending::cancelScope, 2.9, 1, firstLines(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEnv env;
        Log log;
        Lifetimes lifetimes;
        // Both owners are built for each case, but only the chosen one starts a task, so the other
        // adds nothing to the log or the counters.
        auto object = std::make_unique<ProcedureObject>(log, lifetimes);
        auto plain = std::make_unique<Procedure>(log, lifetimes);
        // Once its object is reset below, this reference dangles; after that point only the
        // cancelScope branch may use it.
        Procedure& owner = c.ending == Ending::destroyQObjectOwner ? object->procedure : *plain;
        bool doneCalled = false;
        // start() runs the body up to its first sleep before it returns, so both frames already
        // exist at the checks that follow.
        owner.tasks.start(owner.outer(), [&](int) { doneCalled = true; });
        ASSERT_EQ(owner.tasks.active(), 1u);
        EXPECT_EQ(lifetimes.alive(), 2);

        env.clock().advance(c.endAfter);
        EXPECT_EQ(lifetimes.alive(), c.framesWaiting);
        switch (c.ending) {
        case Ending::destroyPlainOwner:
            plain.reset();
            break;
        case Ending::destroyQObjectOwner:
            object.reset();
            break;
        case Ending::cancelScope:
            owner.tasks.cancel();
            EXPECT_EQ(owner.tasks.active(), 0u);
            break;
        }
        EXPECT_EQ(lifetimes.alive(), 0);
        // The wake-up must be withdrawn from the clock, not merely ignored when due; runAll() then
        // shows that nothing resumes a destroyed frame.
        EXPECT_EQ(env.clock().pending(), 0u);
        env.clock().runAll();
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(doneCalled);
    }
}

TEST(TaskScope, FinishedTasksLeaveTheScopeWithTheirResult) {
    test::TestEnv env;
    Log log;
    Lifetimes lifetimes;
    Procedure first(log, lifetimes);
    Procedure second(log, lifetimes);
    TaskScope scope;
    std::vector<int> results;
    scope.start(first.outer(), [&](int v) { results.push_back(v); });
    env.clock().advance(1.5);
    // Started at 1.5 s, so it ends at 4.5 s while the first task ends at 3 s. The returned state
    // stays readable after the task has left the scope.
    auto pending = scope.spawn(second.outer());
    EXPECT_EQ(scope.active(), 2u);

    // Reaches exactly 3 s, the time of the first task's last wake-up, which counts as due.
    env.clock().advance(1.5);
    EXPECT_EQ(scope.active(), 1u);
    EXPECT_EQ(results, std::vector<int>{42});
    EXPECT_FALSE(pending->done);

    env.clock().runAll();
    EXPECT_EQ(scope.active(), 0u);
    ASSERT_TRUE(pending->done);
    EXPECT_EQ(*pending->result, 42);
    EXPECT_EQ(lifetimes.alive(), 0);

    // The scope is still usable once its tasks have ended.
    scope.start(first.outer());
    EXPECT_EQ(scope.active(), 1u);
    scope.cancel();
    EXPECT_EQ(lifetimes.alive(), 0);
}

namespace {

// A procedure that ends its own owner while it runs.
struct SelfEnding {
    Log log;
    Lifetimes lifetimes;
    // Declared last, so it is destroyed first, while the counters that its frames write to still
    // exist.
    std::unique_ptr<TaskScope> scope = std::make_unique<TaskScope>();

    // A coroutine may be destroyed only while suspended, so the frame has to survive cancel() and
    // go at the next co_await, before the log line.
    Task<void> cancelThenWait() {
        Tracked local(lifetimes);
        scope->cancel();
        co_await sleep(1.0);
        log.push_back(QStringLiteral("after the wait"));
    }
    // Only the scope goes; `this` is the SelfEnding, so its members stay usable in the rest of the
    // body.
    Task<void> destroyThenWait() {
        Tracked local(lifetimes);
        scope.reset();
        co_await sleep(1.0);
        log.push_back(QStringLiteral("after the wait"));
    }
    // With no wait left, the body runs to its end, yet the cancelled task must not report
    // completion.
    Task<void> cancelThenReturn() {
        Tracked local(lifetimes);
        scope->cancel();
        co_return;
    }
    Task<void> waitThenReturn() {
        Tracked local(lifetimes);
        co_await sleep(1.0);
    }
};

} // namespace

TEST(TaskScope, EndingTheScopeFromInsideItsTaskStopsItAtItsNextWait) {
    struct Case {
        const char* name;
        Task<void> (SelfEnding::*procedure)();
        bool destroyInDone; // `done` destroys the scope that ran the task
        bool doneCalled;
    };
    const Case cases[] = {
        {"cancelled, then waits", &SelfEnding::cancelThenWait, false, false},
        {"scope destroyed, then waits", &SelfEnding::destroyThenWait, false, false},
        {"cancelled, then returns", &SelfEnding::cancelThenReturn, false, false},
        {"scope destroyed by its completion callback", &SelfEnding::waitThenReturn, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEnv env;
        SelfEnding owner;
        bool doneCalled = false;
        // In the first three cases the scope is cancelled or destroyed while its own start() is
        // still on the stack; in the last one, while it delivers the completion.
        owner.scope->start((owner.*c.procedure)(), [&] {
            doneCalled = true;
            if (c.destroyInDone) owner.scope.reset();
        });
        env.clock().runAll();
        EXPECT_TRUE(owner.log.empty());
        EXPECT_EQ(doneCalled, c.doneCalled);
        // Shows that the body really ran, so that zero live frames cannot come from a task that
        // never started.
        EXPECT_EQ(owner.lifetimes.made, 1);
        EXPECT_EQ(owner.lifetimes.alive(), 0);
        // Null in the two cases that destroy the scope.
        if (owner.scope) {
            EXPECT_EQ(owner.scope->active(), 0u);
        }
    }
}

TEST(TaskScope, ScopeThatOutlivesItsClockStillDestroysTheFrames) {
    Log log;
    Lifetimes lifetimes;
    Procedure owner(log, lifetimes);
    {
        // The clock goes away with a wake-up still pending, so the later cancel() has to manage
        // without it.
        ManualClock clock;
        ScopedClock scoped(clock);
        owner.tasks.start(owner.outer());
    }
    EXPECT_EQ(lifetimes.alive(), 2);
    owner.tasks.cancel();
    EXPECT_EQ(lifetimes.alive(), 0);
    EXPECT_EQ(log, firstLines(2));
}

TEST(TaskScope, RunOnTheManualClockDestroysATaskThatDoesNotEnd) {
    test::TestEnv env;
    Log log;
    Lifetimes lifetimes;
    Procedure owner(log, lifetimes);
    // The procedure needs 3 s, so run() gives up, and its exception must leave neither a frame nor
    // a wake-up behind.
    EXPECT_THROW(test::run(env.clock(), owner.outer(), 1), std::runtime_error);
    EXPECT_EQ(lifetimes.alive(), 0);
    EXPECT_EQ(env.clock().pending(), 0u);
}

namespace {
// Runs Qt's event loop until `flag` is set, at most a few seconds.
bool processEventsUntil(const bool& flag) {
    RealClock clock;
    const double deadline = clock.now() + 5.0;
    // `flag` is a reference, so a callback run by processEvents is seen at the next check. False
    // is returned when the deadline comes first.
    while (!flag && clock.now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return flag;
}
} // namespace

TEST(RealClock, CancelledWakeUpNeverRunsAndReleasesItsCallback) {
    RealClock clock;
    auto captured = std::make_shared<int>(0);
    bool cancelledRan = false;
    bool markerRan = false;
    const auto id = clock.schedule(0, [&cancelledRan, captured] { cancelledRan = true; });
    // Due later than the cancelled callback, so once the marker has run, the other one has had its
    // chance.
    clock.schedule(0.01, [&] { markerRan = true; });
    EXPECT_EQ(captured.use_count(), 2);
    clock.cancel(id);
    // The clock's copy of the callback is destroyed at the cancel itself, not when it would have
    // been due.
    EXPECT_EQ(captured.use_count(), 1);
    ASSERT_TRUE(processEventsUntil(markerRan));
    EXPECT_FALSE(cancelledRan);
    // Cancelling an id that already ran changes nothing.
    clock.cancel(id);
}

TEST(RealClock, CancelledScopeResumesNothingOnTheEventLoop) {
    RealClock clock;
    ScopedClock scoped(clock);
    Log log;
    Lifetimes lifetimes;
    // A unit of 1 ms puts the first wake-up well before the marker's 50 ms.
    auto owner = std::make_unique<Procedure>(log, lifetimes, 0.001);
    owner->tasks.start(owner->outer());
    EXPECT_EQ(lifetimes.alive(), 2);
    owner.reset();
    EXPECT_EQ(lifetimes.alive(), 0);
    // Due well after the procedure's first wake-up would have been.
    bool markerRan = false;
    clock.schedule(0.05, [&] { markerRan = true; });
    ASSERT_TRUE(processEventsUntil(markerRan));
    EXPECT_EQ(log, firstLines(2));
}
