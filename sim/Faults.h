#pragma once

#include "ax/Element.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace vl::sim {

// Faults the simulated Logic injects into its Accessibility answers. A key names an attribute
// ("AXTitle"), an action ("AXPress") or a hit test (`hitTest`); the empty key stands for every
// request.
class Faults {
public:
    static inline const QString hitTest = QStringLiteral("AXElementAtPosition");

    // The next `count` requests for `key` answer cannot-complete (-25204).
    void cannotComplete(int count = 1, const QString& key = {});
    // Every request answers cannot-complete until clock time `until` (Logic busy).
    void busyUntil(double until);
    // Requests for `key` take `seconds` of the clock (added to the time of every request).
    void setLatency(double seconds, const QString& key = {});
    // Requests for `key` fail with `error` until cleared.
    void fail(const QString& key, ax::Error error);
    // The next `count` requests to one element answer cannot-complete.
    void cannotCompleteOn(ax::NodeId node, int count = 1);
    // Requests for `key` to one element fail with `error` until cleared.
    void failOn(ax::NodeId node, const QString& key, ax::Error error);
    void clear();

    // The injected answer of one request for `key` to `node` at clock time `now`, if any.
    std::optional<ax::Error> errorFor(const QString& key, double now, ax::NodeId node = ax::applicationNode);
    // The injected answer of one request for several keys at once: the request's own error (Logic
    // busy, cannot complete for the element or for one of the keys), else nothing, with
    // `perKey` holding, when any key fails alone, one entry per key (its error, or nothing).
    std::optional<ax::Error> errorFor(const QStringList& keys, double now, ax::NodeId node,
                                      QList<std::optional<ax::Error>>& perKey);
    // The time one request for `key` takes.
    double latencyFor(const QString& key) const;
    // The time one request for several keys takes: that of the slowest.
    double latencyFor(const QStringList& keys) const;

private:
    // Whether nothing is injected: the common case answers without a lookup.
    bool noneLocked() const;

    mutable std::mutex m_lock;
    QHash<QString, int> m_cannotComplete;
    double m_busyUntil = -1e300;
    QHash<QString, double> m_latency;
    QHash<QString, ax::Error> m_fail;
    QHash<ax::NodeId, int> m_cannotCompleteOn;
    QHash<QPair<ax::NodeId, QString>, ax::Error> m_failOn;
};

} // namespace vl::sim
