/*
 * Keeps the injected faults in tables under one mutex and answers, for each request, which error
 * it gets and how long it takes. Counted faults are used up by the lookups themselves, so errorFor
 * changes state and must be asked once per request; standing errors and latencies stay until
 * removed. Both errorFor overloads test in the same order: busy, counts for the element, counts
 * for the key, then standing errors.
 */
#include "Faults.h"

#include <algorithm>

namespace vl::sim {

void Faults::cannotComplete(int count, const QString& key) {
    std::lock_guard guard(m_lock);
    // Counts add up: 2 and then 3 make the next 5 requests fail.
    m_cannotComplete[key] += count;
}

void Faults::busyUntil(double until) {
    std::lock_guard guard(m_lock);
    m_busyUntil = until;
}

void Faults::setLatency(double seconds, const QString& key) {
    std::lock_guard guard(m_lock);
    // Removing the entry instead of storing 0 lets the table become empty again, which latencyFor
    // uses as its shortcut.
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

void Faults::cannotCompleteOn(ax::NodeId node, int count) {
    std::lock_guard guard(m_lock);
    m_cannotCompleteOn[node] += count;
}

void Faults::failOn(ax::NodeId node, const QString& key, ax::Error error) {
    std::lock_guard guard(m_lock);
    if (error == ax::Error::success)
        m_failOn.remove({node, key});
    else
        m_failOn.insert({node, key}, error);
}

void Faults::clear() {
    std::lock_guard guard(m_lock);
    m_cannotComplete.clear();
    m_cannotCompleteOn.clear();
    m_failOn.clear();
    // Must be the very value that noneLocked() compares with.
    m_busyUntil = -1e300;
    m_latency.clear();
    m_fail.clear();
}

std::optional<ax::Error> Faults::errorFor(const QString& key, double now, ax::NodeId node) {
    std::lock_guard guard(m_lock);
    // A busy answer uses up no count. At `now` equal to the limit the busy time is already over.
    if (now < m_busyUntil) return ax::Error::cannotComplete;
    if (auto it = m_cannotCompleteOn.find(node); it != m_cannotCompleteOn.end() && *it > 0) {
        if (--*it == 0) m_cannotCompleteOn.erase(it);
        return ax::Error::cannotComplete;
    }
    // The key's own count goes before the one for every request, and only one of them is used.
    // With one of each, two requests for the key fail.
    for (const QString& k : {key, QString()}) {
        auto it = m_cannotComplete.find(k);
        if (it != m_cannotComplete.end() && *it > 0) {
            if (--*it == 0) m_cannotComplete.erase(it);
            return ax::Error::cannotComplete;
        }
    }
    // A standing error for the key on every element wins over one set for this element.
    if (auto it = m_fail.find(key); it != m_fail.end()) return *it;
    if (auto it = m_failOn.find({node, key}); it != m_failOn.end()) return *it;
    return std::nullopt;
}

// The caller must hold m_lock, which is not recursive and so cannot be taken again here. Latencies
// are left out because they never cause an error.
bool Faults::noneLocked() const {
    return m_busyUntil == -1e300 && m_cannotComplete.isEmpty() && m_cannotCompleteOn.isEmpty() &&
           m_fail.isEmpty() && m_failOn.isEmpty();
}

std::optional<ax::Error> Faults::errorFor(const QStringList& keys, double now, ax::NodeId node,
                                          QList<std::optional<ax::Error>>& perKey) {
    // Cleared before any return, so an empty list tells the caller that no key fails alone.
    perKey.clear();
    std::lock_guard guard(m_lock);
    if (noneLocked()) return std::nullopt;
    if (now < m_busyUntil) return ax::Error::cannotComplete;
    if (auto it = m_cannotCompleteOn.find(node); it != m_cannotCompleteOn.end() && *it > 0) {
        if (--*it == 0) m_cannotCompleteOn.erase(it);
        return ax::Error::cannotComplete;
    }
    // One count of the first key (or of every request) that is to fail is used by the whole request.
    for (const QString& k : keys + QStringList{QString()}) {
        auto it = m_cannotComplete.find(k);
        if (it != m_cannotComplete.end() && *it > 0) {
            if (--*it == 0) m_cannotComplete.erase(it);
            return ax::Error::cannotComplete;
        }
    }
    bool any = false;
    QList<std::optional<ax::Error>> errors;
    for (const QString& key : keys) {
        std::optional<ax::Error> e;
        if (auto it = m_fail.find(key); it != m_fail.end())
            e = *it;
        else if (auto on = m_failOn.find({node, key}); on != m_failOn.end())
            e = *on;
        // A standing cannot-complete on a single key fails the whole request, unlike other errors,
        // which stay with their key.
        if (e == ax::Error::cannotComplete) return e;
        any = any || e.has_value();
        errors.append(e);
    }
    // For two keys of which the second fails, the list is {nothing, error}, in the order of
    // `keys`.
    if (any) perKey = std::move(errors);
    return std::nullopt;
}

double Faults::latencyFor(const QStringList& keys) const {
    std::lock_guard guard(m_lock);
    if (m_latency.isEmpty()) return 0;
    double slowest = 0;
    // The keys of one request overlap in time instead of adding up: with 0.1 for every request and
    // keys of 0.2 and 0.5, the result is 0.6. The empty key counts 0 here because its time is
    // added below.
    for (const QString& key : keys)
        slowest = std::max(slowest, key.isEmpty() ? 0.0 : m_latency.value(key, 0.0));
    return m_latency.value(QString(), 0.0) + slowest;
}

double Faults::latencyFor(const QString& key) const {
    std::lock_guard guard(m_lock);
    return m_latency.value(QString(), 0.0) + (key.isEmpty() ? 0.0 : m_latency.value(key, 0.0));
}

} // namespace vl::sim
