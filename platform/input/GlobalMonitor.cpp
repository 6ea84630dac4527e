#include "GlobalMonitor.h"

#include <map>

namespace vl::GlobalMonitor {

namespace {
struct Monitors {
    std::map<int, std::function<void(QPointF)>> handlers;
    int next = 1;
    bool allowed = true;
};

Monitors& monitors() {
    static Monitors m;
    return m;
}
} // namespace

int addLeftPress(std::function<void(QPointF)> handler) {
    Monitors& m = monitors();
    if (!m.allowed || !handler) return 0;
    const int id = m.next++;
    m.handlers.emplace(id, std::move(handler));
    return id;
}

void remove(int id) {
    monitors().handlers.erase(id);
}

void noteLeftPress(QPointF position) {
    // A handler may remove a monitor, its own included.
    const auto handlers = monitors().handlers;
    for (const auto& [id, handler] : handlers)
        if (monitors().handlers.count(id)) handler(position);
}

void setAllowed(bool allowed) {
    monitors().allowed = allowed;
}

std::size_t count() {
    return monitors().handlers.size();
}

void reset() {
    monitors().handlers.clear();
    monitors().allowed = true;
}

} // namespace vl::GlobalMonitor
