#pragma once

#include "audio/ComponentRegistry.h"
#include "core/Task.h"

#include "core/Installed.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vl {

// The plug-ins' latencies, measured once each outside Logic by instantiating the plug-in's Audio
// Unit out of process, and cached under "latencyCache". Keys are the simplified names
// (`PluginNames::simple`). -1 means "cannot be measured". Main thread.
class Latency final : public QObject {
    Q_OBJECT
public:
    static constexpr double timeout = 8.0;

    // Reads "latencyCache".
    explicit Latency(ComponentRegistry& registry = ComponentRegistry::current(), QObject* parent = nullptr);
    ~Latency() override;

    // The program's, installed by its owner with `ScopedLatency`.
    static Latency& current() { return Installed<Latency>::get(); }

    // Asks for a plug-in's latency; measured later, one plug-in at a time.
    void request(const QString& name);
    // Seconds, when measured (nothing for "cannot be measured").
    std::optional<double> value(const QString& name) const;
    // An answer exists, "cannot be measured" included.
    bool known(const QString& name) const;
    // Forgets every value, the stored ones too.
    void reset();

    const QHash<QString, double>& values() const { return m_values; }
    bool running() const { return m_running; }
    QStringList queue() const { return m_queue; }

    // "3,4 ms", "12 ms": a comma whatever the language.
    static QString text(double seconds);

signals:
    void valuesChanged();

private:
    Task<void> drain();
    Task<double> measure(QString key);
    std::optional<AudioComponentInfo> component(const QString& key);

    ComponentRegistry& m_registry;
    QHash<QString, double> m_values;
    // What "latencyCache" holds: the measured values and the non-finite answers. A missing
    // component, a failed instantiation or a time-out is kept for this run only.
    QHash<QString, double> m_stored;
    QStringList m_queue;
    bool m_running = false;
    std::optional<std::vector<AudioComponentInfo>> m_components;
    TaskScope m_tasks;
};

using ScopedLatency = Installed<Latency>::Scope;

} // namespace vl
