#pragma once

#include "core/Task.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace vl {

// Runs `work` on a thread of its own and waits for it on the clock, so the main thread stays free.
// The work must touch no model. It rethrows what the work raised. The thread holds its own share of
// the state, so a cancelled task leaves it to finish alone.
template <typename T> Task<T> onWorker(std::function<T()> work) {
    struct State {
        std::atomic<bool> done{false};
        std::optional<T> value;
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    std::thread([state, work = std::move(work)] {
        try {
            state->value.emplace(work());
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done.store(true, std::memory_order_release);
    }).detach();
    while (!state->done.load(std::memory_order_acquire))
        co_await sleep(0.05);
    if (state->error) std::rethrow_exception(state->error);
    co_return std::move(*state->value);
}

} // namespace vl
