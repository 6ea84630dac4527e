#pragma once

#include "Clock.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vl {

// A lazily started coroutine that runs on the main thread. A procedure against Logic returns a
// Task<T>, waits with `co_await sleep(s)` and awaits other tasks with `co_await other()`.
// Awaiting a task starts it and resumes the awaiter when it finishes (symmetric transfer).
// `start` runs a task from the event loop; `spawn` does the same and keeps its result.
template <typename T = void>
class [[nodiscard]] Task;

namespace detail {

template <typename T>
struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct Final {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
};

template <typename T>
struct Promise : PromiseBase<T> {
    std::optional<T> value;
    Task<T> get_return_object();
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        if (this->error) std::rethrow_exception(this->error);
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() {}
    void take() {
        if (error) std::rethrow_exception(error);
    }
};

} // namespace detail

template <typename T>
class [[nodiscard]] Task {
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
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
            handle.promise().continuation = awaiting;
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
template <typename T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

// A self-destroying eager coroutine used to run a task from plain code.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
};
} // namespace detail

// Waits `seconds` on the current clock.
struct SleepAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        Clock::current().schedule(seconds, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};
inline SleepAwaiter sleep(double seconds) { return SleepAwaiter{seconds}; }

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

// The state of a task started with `spawn`.
template <typename T>
struct Pending {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
};

namespace detail {
template <typename T, typename F>
Detached runDetached(Task<T> task, F done) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        done();
    } else {
        done(co_await std::move(task));
    }
}
} // namespace detail

// Starts `task` now; it runs up to its first wait at once. `done` gets its result.
template <typename T>
void start(Task<T> task) {
    if constexpr (std::is_void_v<T>)
        detail::runDetached(std::move(task), [] {});
    else
        detail::runDetached(std::move(task), [](T) {});
}
template <typename T, typename F>
void start(Task<T> task, F done) {
    detail::runDetached(std::move(task), std::move(done));
}

// Starts `task` now and returns the shared state that holds its result once done.
template <typename T>
std::shared_ptr<Pending<T>> spawn(Task<T> task) {
    auto state = std::make_shared<Pending<T>>();
    if constexpr (std::is_void_v<T>) {
        detail::runDetached(std::move(task), [state] { state->done = state->result = true; });
    } else {
        detail::runDetached(std::move(task), [state](T v) {
            state->result.emplace(std::move(v));
            state->done = true;
        });
    }
    return state;
}

// Bounded poll: checks `condition` up to `tries` times, `interval` seconds apart (no wait after
// the last try). True as soon as it holds.
Task<bool> poll(std::function<bool()> condition, int tries, double interval);

} // namespace vl
