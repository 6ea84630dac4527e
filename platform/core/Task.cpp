#include "Task.h"

#include <QtGlobal>

namespace vl {

void detail::Detached::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        qCritical("tâche terminée par une exception : %s", e.what());
    } catch (...) {
        qCritical("tâche terminée par une exception inconnue");
    }
}

Task<bool> poll(std::function<bool()> condition, int tries, double interval) {
    for (int i = 0; i < tries; ++i) {
        if (condition()) co_return true;
        if (i + 1 < tries) co_await sleep(interval);
    }
    co_return false;
}

} // namespace vl
