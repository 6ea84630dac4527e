#include "Faults.h"

namespace vl::sim {

void Faults::cannotComplete(int count, const QString& key) {
    std::lock_guard guard(m_lock);
    m_cannotComplete[key] += count;
}

void Faults::busyUntil(double until) {
    std::lock_guard guard(m_lock);
    m_busyUntil = until;
}

void Faults::setLatency(double seconds, const QString& key) {
    std::lock_guard guard(m_lock);
    if (seconds <= 0)
        m_latency.remove(key);
    else
        m_latency[key] = seconds;
}

void Faults::fail(const QString& key, ax::Error error) {
    std::lock_guard guard(m_lock);
    if (error == ax::Error::success)
        m_fail.remove(key);
    else
        m_fail[key] = error;
}

void Faults::clear() {
    std::lock_guard guard(m_lock);
    m_cannotComplete.clear();
    m_busyUntil = -1e300;
    m_latency.clear();
    m_fail.clear();
}

std::optional<ax::Error> Faults::errorFor(const QString& key, double now) {
    std::lock_guard guard(m_lock);
    if (now < m_busyUntil) return ax::Error::cannotComplete;
    for (const QString& k : {key, QString()}) {
        auto it = m_cannotComplete.find(k);
        if (it != m_cannotComplete.end() && *it > 0) {
            if (--*it == 0) m_cannotComplete.erase(it);
            return ax::Error::cannotComplete;
        }
    }
    if (auto it = m_fail.find(key); it != m_fail.end()) return *it;
    return std::nullopt;
}

double Faults::latencyFor(const QString& key) const {
    std::lock_guard guard(m_lock);
    return m_latency.value(QString(), 0.0) + (key.isEmpty() ? 0.0 : m_latency.value(key, 0.0));
}

} // namespace vl::sim
