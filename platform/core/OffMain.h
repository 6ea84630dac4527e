#pragma once

#include "Task.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vl {

// Runs a job on a thread other than the main one.
using OffMainRunner = std::function<void(std::function<void()> job)>;

// The program's runner for work off the main thread: a pool of threads of its own, so that a long
// job never waits behind Qt's global pool.
void runOffMain(std::function<void()> job);
// Blocks until every job given to `runOffMain` has ended (tests that leave work behind).
void waitOffMain();

// Runs `work` on `runner` (the program's pool when unset) and resumes the awaiting task on the main
// thread once it is done, through the clock's hand-over: on the manual clock it takes no virtual
// time. Awaited in a task of a TaskScope, it belongs to that scope: once the scope cancels the
// task, the end of the work resumes nothing, and the work, which holds its own share of its
// state, finishes alone. The work must touch no model. Rethrows what the work raised.
template <typename T> Task<T> offMain(std::function<T()> work, OffMainRunner runner = {}) {
    struct State {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    // A named awaiter: GCC 12 destroys the captures of a lambda made inside a co_await expression twice.
    HandOverAwaiter finished =
        handedOver([state, work = std::move(work), runner = std::move(runner)](HandOver done) {
            // The worker lets go of the state and of the work (its captures with it) before it hands
            // back, so that nothing of theirs is touched on its thread once the awaiting task resumes.
            auto job = [state, work, done]() mutable {
                {
                    const auto result = std::move(state);
                    const auto run = std::move(work);
                    try {
                        if constexpr (std::is_void_v<T>)
                            run();
                        else
                            result->value.emplace(run());
                    } catch (...) {
                        result->error = std::current_exception();
                    }
                }
                done.post();
            };
            if (runner)
                runner(std::move(job));
            else
                runOffMain(std::move(job));
        });
    co_await finished;
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) co_return std::move(*state->value);
}

} // namespace vl
