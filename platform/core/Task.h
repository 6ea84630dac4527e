#pragma once

#include "Clock.h"

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vl {

// A lazily started coroutine that runs on the main thread. A procedure against Logic returns a
// Task<T>, waits with `co_await sleep(s)` and awaits other tasks with `co_await other()`.
// Awaiting a task starts it and resumes the awaiter when it finishes (symmetric transfer).
// A controller runs its tasks in a `TaskScope` it owns, which ends them with it; `start` and
// `spawn` run an ownerless task, which lives until it ends.
template <typename T = void> class [[nodiscard]] Task;
class TaskScope;

namespace detail {

// The bookkeeping of one started task: its runner frame, the wake-up it waits for and the scope
// that owns it. Shared by that frame, the pending wake-up and the scope; every frame of the task's
// chain of awaited tasks points at it.
class TaskRecord final : public std::enable_shared_from_this<TaskRecord> {
public:
    // Resumes `h` once `seconds` have passed on the current clock; never, once cancelled.
    void wait(double seconds, std::coroutine_handle<> h);
    // Hands `begin` the end of a hand-over on the current clock and resumes `h` once it is posted;
    // never, once cancelled.
    void awaitHandOver(const std::function<void(HandOver)>& begin, std::coroutine_handle<> h);
    // Runs the chain from `h` until it suspends or ends. A cancel that comes meanwhile destroys
    // the chain once it has suspended.
    void resume(std::coroutine_handle<> h);
    // Drops the pending wake-up and destroys the chain's frames: at once when suspended, when it
    // next suspends when running. Its completion callback is not called.
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // Hands the task to `scope`, which cancels it unless it ends first.
    void attach(TaskScope& scope);
    // Called by the runner frame as it is destroyed, ended or cancelled.
    void rootDestroyed();

    std::coroutine_handle<> root;

private:
    TaskScope* m_scope = nullptr;
    Clock* m_clock = nullptr;
    std::weak_ptr<const void> m_clockAlive;
    std::uint64_t m_wake = 0;
    bool m_running = false;
    bool m_cancelled = false;
};

template <typename T> struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    // The started task this frame belongs to; null in a chain that no runner started.
    TaskRecord* record = nullptr;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct Final {
        bool await_ready() noexcept { return false; }
        template <typename P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
};

template <typename T> struct Promise : PromiseBase<T> {
    std::optional<T> value;
    Task<T> get_return_object();
    template <typename U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
    T take() {
        if (this->error) std::rethrow_exception(this->error);
        return std::move(*value);
    }
};

template <> struct Promise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() {}
    void take() {
        if (error) std::rethrow_exception(error);
    }
};

template <typename P> TaskRecord* recordOf(std::coroutine_handle<P> h) noexcept {
    if constexpr (requires { h.promise().record; })
        return h.promise().record;
    else
        return nullptr;
}

} // namespace detail

template <typename T> class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return bool(m_handle); }

    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
            handle.promise().continuation = awaiting;
            handle.promise().record = detail::recordOf(awaiting);
            return handle;
        }
        T await_resume() { return handle.promise().take(); }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{m_handle}; }
    Awaiter operator co_await() && noexcept { return Awaiter{m_handle}; }

private:
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

namespace detail {
template <typename T> Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

// The root frame of a started task: runs it and hands its result to a callback, then destroys
// itself. Destroying it while suspended destroys the awaited task's frames in turn.
struct Runner {
    struct promise_type {
        TaskRecord* record;
        template <typename... Args>
        explicit promise_type(const std::shared_ptr<TaskRecord>& r, Args&...) noexcept : record(r.get()) {}
        ~promise_type() { record->rootDestroyed(); }
        Runner get_return_object() noexcept {
            return Runner{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    std::coroutine_handle<promise_type> handle;
};
} // namespace detail

// Waits `seconds` on the current clock.
struct SleepAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <typename P> void await_suspend(std::coroutine_handle<P> h) const {
        if (detail::TaskRecord* record = detail::recordOf(h))
            record->wait(seconds, h);
        else
            Clock::current().schedule(seconds, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};
inline SleepAwaiter sleep(double seconds) {
    return SleepAwaiter{seconds};
}

// Waits for work on another thread: `begin` gets the end of a hand-over (see `Clock::handOver`) and
// passes it to the work, which posts it when done; the task then resumes on the main thread. The
// work keeps its own share of whatever it fills in, since a cancelled task does not wait for it.
struct HandOverAwaiter {
    std::function<void(HandOver)> begin;
    bool await_ready() const noexcept { return false; }
    template <typename P> void await_suspend(std::coroutine_handle<P> h) const {
        if (detail::TaskRecord* record = detail::recordOf(h))
            record->awaitHandOver(begin, h);
        else
            begin(Clock::current().handOver([h] { h.resume(); }).end);
    }
    void await_resume() const noexcept {}
};
inline HandOverAwaiter handedOver(std::function<void(HandOver)> begin) {
    return HandOverAwaiter{std::move(begin)};
}

// A Stop flag shared between the one who asks and the procedure that checks it between items.
class StopFlag {
public:
    StopFlag() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}
    void request() const { m_flag->store(true); }
    void reset() const { m_flag->store(false); }
    bool requested() const { return m_flag->load(); }
    explicit operator bool() const { return requested(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

// Adds one to `count` for its lifetime. A procedure holds one so that every way out of it,
// cancellation included, lowers the count again.
class ScopedCount final {
public:
    explicit ScopedCount(int& count) : m_count(count) { ++m_count; }
    ~ScopedCount() { --m_count; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    int& m_count;
};

// The state of a task started with `spawn`.
template <typename T> struct Pending {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
};

// Owns the tasks started through it. Destroying the scope, or `cancel`, drops their pending
// wake-ups and destroys their frames, so none resumes once its owner is gone; their `done` is not
// called. A task that ends leaves the scope. A controller keeps its scope as its last member, so
// that the tasks end before the members they use. Main thread; neither copied nor moved.
class TaskScope final {
public:
    TaskScope() = default;
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;
    ~TaskScope() { cancel(); }

    // Starts `task` now; it runs up to its first wait at once. `done` gets its result.
    template <typename T> void start(Task<T> task);
    template <typename T, typename F> void start(Task<T> task, F done);
    // Starts `task` now and returns the shared state that holds its result once done.
    template <typename T> std::shared_ptr<Pending<T>> spawn(Task<T> task);

    // Ends every task of the scope; the scope stays usable.
    void cancel();
    // The tasks started here that have neither ended nor been cancelled.
    std::size_t active() const { return m_records.size(); }

private:
    friend class detail::TaskRecord;
    std::vector<std::shared_ptr<detail::TaskRecord>> m_records;
};

namespace detail {
template <typename T, typename F> Runner runTask(std::shared_ptr<TaskRecord> record, Task<T> task, F done) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        if (!record->cancelled()) done();
    } else {
        T value = co_await std::move(task);
        if (!record->cancelled()) done(std::move(value));
    }
}

template <typename T, typename F> void launch(TaskScope* scope, Task<T> task, F done) {
    auto record = std::make_shared<TaskRecord>();
    const Runner runner = runTask(record, std::move(task), std::move(done));
    record->root = runner.handle;
    if (scope) record->attach(*scope);
    record->resume(runner.handle);
}

template <typename T> auto ignoreResult() {
    if constexpr (std::is_void_v<T>)
        return [] {};
    else
        return [](T) {};
}

template <typename T> auto storeResult(const std::shared_ptr<Pending<T>>& state) {
    if constexpr (std::is_void_v<T>) {
        return [state] { state->done = state->result = true; };
    } else {
        return [state](T v) {
            state->result.emplace(std::move(v));
            state->done = true;
        };
    }
}
} // namespace detail

template <typename T> void TaskScope::start(Task<T> task) {
    detail::launch(this, std::move(task), detail::ignoreResult<T>());
}
template <typename T, typename F> void TaskScope::start(Task<T> task, F done) {
    detail::launch(this, std::move(task), std::move(done));
}
template <typename T> std::shared_ptr<Pending<T>> TaskScope::spawn(Task<T> task) {
    auto state = std::make_shared<Pending<T>>();
    detail::launch(this, std::move(task), detail::storeResult(state));
    return state;
}

// An ownerless task: nothing can end it, it lives until it ends. For work that may outlive
// whoever started it; a controller's own procedures go through its TaskScope.
template <typename T> void start(Task<T> task) {
    detail::launch(nullptr, std::move(task), detail::ignoreResult<T>());
}
template <typename T, typename F> void start(Task<T> task, F done) {
    detail::launch(nullptr, std::move(task), std::move(done));
}
template <typename T> std::shared_ptr<Pending<T>> spawn(Task<T> task) {
    auto state = std::make_shared<Pending<T>>();
    detail::launch(nullptr, std::move(task), detail::storeResult(state));
    return state;
}

// Bounded poll: checks `condition` up to `tries` times, `interval` seconds apart (no wait after
// the last try). True as soon as it holds.
Task<bool> poll(std::function<bool()> condition, int tries, double interval);

} // namespace vl
