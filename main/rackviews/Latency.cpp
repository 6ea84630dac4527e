/*
 * Works out plug-in latencies one after another and keeps the answers in memory and in the saved
 * defaults. A request puts a simplified name in the queue and starts the drain coroutine if it is
 * idle; the drain takes names from the front, finds the matching audio component, opens it and
 * reads its latency. The answer goes into m_values and is announced by valuesChanged, then the
 * answers worth keeping are written out from m_stored. Both tables are keyed by the simplified
 * name, so a lookup must simplify its argument first.
 */
#include "Latency.h"

#include "core/Clock.h"
#include "core/Defaults.h"
#include "library/PluginNames.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <cmath>
#include <memory>

namespace vl {

namespace {
const QString kCache = QStringLiteral("latencyCache");

// "latencyCache" as text keys and number values; anything else reads as empty.
QHash<QString, double> storedValues() {
    const QVariant value = Defaults::current().value(kCache);
    if (value.typeId() != QMetaType::QVariantMap) return {};
    QHash<QString, double> out;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        bool ok = false;
        const double seconds = it.value().toDouble(&ok);
        const int type = it.value().typeId();
        const bool number = type == QMetaType::Double || type == QMetaType::Int ||
                            type == QMetaType::LongLong || type == QMetaType::Float ||
                            type == QMetaType::UInt || type == QMetaType::ULongLong;
        if (!ok || !number) return {};
        out.insert(it.key(), seconds);
    }
    return out;
}

// One answer per measurement, whichever of the time-out and the unit comes first.
struct Once {
    bool done = false;
    double result = -1;
    bool stored = true;
    void deliver(double value, bool keep) {
        if (done) return;
        done = true;
        result = value;
        stored = keep;
    }
};
} // namespace

// m_values is declared before m_stored, so it is already filled when m_stored copies it.
Latency::Latency(ComponentRegistry& registry, QObject* parent)
    : QObject(parent), m_registry(registry), m_values(storedValues()), m_stored(m_values) {}

Latency::~Latency() {
    m_tasks.cancel();
}

void Latency::request(const QString& name) {
    const QString key = PluginNames::simple(name);
    if (key.isEmpty() || m_values.contains(key) || m_queue.contains(key)) return;
    m_queue.append(key);
    if (m_running) return;
    m_running = true;
    m_tasks.start(drain());
}

std::optional<double> Latency::value(const QString& name) const {
    const auto it = m_values.constFind(PluginNames::simple(name));
    // A negative entry records that no figure could be had: known() is true for it while this
    // returns nothing.
    if (it == m_values.constEnd() || *it < 0) return std::nullopt;
    return *it;
}

bool Latency::known(const QString& name) const {
    return m_values.contains(PluginNames::simple(name));
}

void Latency::reset() {
    m_values.clear();
    m_stored.clear();
    Defaults::current().remove(kCache);
    emit valuesChanged();
}

// 0.0034 s becomes 3.4 and reads "3,4 ms"; 0.012 s reads "12 ms". asprintf writes a point whatever
// the locale, which the replacement relies on.
QString Latency::text(double seconds) {
    const double ms = seconds * 1000;
    QString out = ms < 10 ? QString::asprintf("%.1f ms", ms) : QString::asprintf("%.0f ms", ms);
    return out.replace(QLatin1Char('.'), QLatin1Char(','));
}

Task<void> Latency::drain() {
    while (!m_queue.isEmpty()) {
        const QString key = m_queue.takeFirst();
        const double seconds = co_await measure(key);
        m_values.insert(key, seconds);
        emit valuesChanged();
        // The map is built from m_stored, not m_values, so a time-out is not saved and a later run
        // can try again.
        QVariantMap map;
        for (auto it = m_stored.begin(); it != m_stored.end(); ++it)
            map.insert(it.key(), it.value());
        Defaults::current().setValue(kCache, map);
    }
    // Nothing suspends between the empty-queue test and this line, so a request on the main thread
    // cannot slip in between and be left waiting.
    m_running = false;
}

std::optional<AudioComponentInfo> Latency::component(const QString& key) {
    if (!m_components) {
        std::vector<AudioComponentInfo> all = m_registry.components({AudioUnitType::Effect, 0, 0, 0, 0});
        for (AudioComponentInfo& info : m_registry.components({AudioUnitType::MusicEffect, 0, 0, 0, 0}))
            all.push_back(std::move(info));
        m_components = std::move(all);
    }
    for (const AudioComponentInfo& info : *m_components)
        if (PluginNames::simple(info.name) == key) return info;
    // An exact match anywhere in the list has already won. The prefix match needs 8 characters on
    // both sides, which keeps a short name from matching a longer one by chance.
    if (key.size() < 8) return std::nullopt;
    for (const AudioComponentInfo& info : *m_components) {
        const QString name = PluginNames::simple(info.name);
        if (name.size() >= 8 && (name.startsWith(key) || key.startsWith(name))) return info;
    }
    return std::nullopt;
}

Task<double> Latency::measure(QString key) {
    const std::optional<AudioComponentInfo> info = component(key);
    if (!info) co_return -1;
    // Shared with the time-out and the completion closure, since either may still run after this
    // coroutine has ended.
    auto once = std::make_shared<Once>();
    const std::uint64_t timer = Clock::current().schedule(timeout, [once] { once->deliver(-1, false); });
    m_registry.instantiate(info->description, InstantiationOptions{true},
                           [once](std::shared_ptr<AudioUnitNode> node, std::optional<AudioError>) {
                               if (!node) {
                                   once->deliver(-1, false);
                                   return;
                               }
                               AudioUnit& unit = node->auAudioUnit();
                               unit.allocateRenderResources(44100, 512);
                               const double seconds = unit.latency();
                               unit.deallocateRenderResources();
                               // A non-finite latency is a lasting answer and is stored as -1. A
                               // finite one is raised to at least 0, because a negative number
                               // would read as no answer.
                               if (!std::isfinite(seconds))
                                   once->deliver(-1, true);
                               else
                                   once->deliver(std::max(seconds, 0.0), true);
                           });
    // The answer comes from the clock's queue: wait on the clock until one is delivered.
    while (!once->done)
        co_await sleep(0.05);
    Clock::current().cancel(timer);
    if (once->stored) m_stored.insert(key, once->result);
    co_return once->result;
}

} // namespace vl

#include "moc_Latency.cpp"
