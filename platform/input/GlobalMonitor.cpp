/*
 * Keeps the handlers in one map under rising numbers and passes an event given to `note` to those
 * whose mask has its bit. `add` cuts the mask to the monitored types and returns the number that
 * `remove` takes. The permission flag is read by `add` alone, so monitors already installed go on
 * receiving after it is turned off.
 */
#include "GlobalMonitor.h"

#include <map>

namespace vl::GlobalMonitor {

namespace {
constexpr EventMask monitored = maskOf(EventType::leftMouseDown) | releases;

struct Monitor {
    EventMask mask = 0;
    std::function<void(EventType, QPointF)> handler;
};

struct Monitors {
    std::map<int, Monitor> handlers;
    int next = 1;
    bool allowed = true;
    bool fedByDesktop = false;
};

Monitors& monitors() {
    static Monitors m;
    return m;
}
} // namespace

int add(EventMask mask, std::function<void(EventType, QPointF)> handler) {
    Monitors& m = monitors();
    if (!m.allowed || !handler || !(mask & monitored)) return 0;
    const int id = m.next++;
    m.handlers.emplace(id, Monitor{mask & monitored, std::move(handler)});
    return id;
}

int addLeftPress(std::function<void(QPointF)> handler) {
    if (!handler) return 0;
    return add(maskOf(EventType::leftMouseDown),
               [handler = std::move(handler)](EventType, QPointF position) { handler(position); });
}

void remove(int id) {
    monitors().handlers.erase(id);
}

void note(EventType type, QPointF position) {
    const EventMask bit = maskOf(type);
    if (!(bit & monitored)) return;
    // A handler may remove a monitor, its own included.
    const auto handlers = monitors().handlers;
    // The lookup in the live map skips a monitor that an earlier handler removed; one added
    // meanwhile is not in the copy and starts with the next event.
    for (const auto& [id, monitor] : handlers)
        if ((monitor.mask & bit) && monitors().handlers.count(id)) monitor.handler(type, position);
}

void noteLeftPress(QPointF position) {
    note(EventType::leftMouseDown, position);
}

void setFedByDesktop(bool fed) {
    monitors().fedByDesktop = fed;
}

bool fedByDesktop() {
    return monitors().fedByDesktop;
}

void setAllowed(bool allowed) {
    monitors().allowed = allowed;
}

std::size_t count() {
    return monitors().handlers.size();
}

// `next` keeps counting, so an old identifier does not match a later monitor.
void reset() {
    monitors().handlers.clear();
    monitors().allowed = true;
}

} // namespace vl::GlobalMonitor
