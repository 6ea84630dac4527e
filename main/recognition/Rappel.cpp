/*
 * Decides when to open the improvement view as a reminder. Once demarrerRappel has run, a check
 * comes after two minutes and then every three hours until stopReminder. verifierRappel measures
 * the chosen period from the latest of three stored dates, and opens the view only if there is
 * something to count and no renaming is under way.
 */
#include "Rappel.h"

#include "Amelioration.h"
#include "AmeliorationVue.h"

#include "core/Clock.h"
#include "core/Defaults.h"
#include "delays/PersonalTable.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <memory>
#include <utility>

namespace vl::Amelioration {

namespace {

const QString kFrequence = QStringLiteral("amelioFrequence");
const QString kDepuis = QStringLiteral("amelioDepuis");
const QString kLastSentKey = QStringLiteral("amelioDernierEnvoi");
const QString kLastAskedKey = QStringLiteral("amelioDerniereDemande");
constexpr double kRepetition = 10800;
constexpr double kFirstDelay = 120;

QDateTime maintenant() {
    return QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000), QTimeZone::utc());
}

} // namespace

// In seconds: seven days for "semaine", thirty for "mois" or when nothing is stored; any other
// value turns the reminder off.
std::optional<double> periode(const QVariant& frequence) {
    if (!frequence.isValid()) return 2592000;
    const QString f = frequence.toString();
    if (f == QLatin1String("semaine")) return 604800;
    if (f == QLatin1String("mois")) return 2592000;
    return std::nullopt;
}

void Reminder::planifier(std::uint64_t generation) {
    m_timer = Clock::current().schedule(kRepetition, [this, generation] {
        if (generation != m_generation) return;
        // Rearmed before the check, so the next round is already set whatever the check does.
        planifier(generation);
        verifierRappel();
    });
}

void Reminder::demarrerRappel() {
    Defaults& defaults = Defaults::current();
    if (!defaults.contains(kDepuis)) defaults.setValue(kDepuis, maintenant());
    if (m_timer) Clock::current().cancel(m_timer);
    planifier(++m_generation);
    // The callback needs its own id to leave m_delayed, but the id exists only once schedule has
    // returned; the shared box carries it across.
    auto id = std::make_shared<std::uint64_t>(0);
    *id = Clock::current().schedule(kFirstDelay, [this, id] {
        m_delayed.removeOne(*id);
        verifierRappel();
    });
    m_delayed.append(*id);
}

void Reminder::stopReminder() {
    Clock& clock = Clock::current();
    if (m_timer) clock.cancel(std::exchange(m_timer, 0));
    for (std::uint64_t id : std::exchange(m_delayed, {}))
        clock.cancel(id);
    // A repeating callback that still runs after the cancel finds another generation and does
    // nothing.
    ++m_generation;
}

void Reminder::verifierRappel() {
    Defaults& defaults = Defaults::current();
    const std::optional<double> period = periode(defaults.value(kFrequence));
    if (!period) return;
    QDateTime latest;
    for (const QString& key : {kDepuis, kLastSentKey, kLastAskedKey}) {
        const QVariant v = defaults.value(key);
        if (v.typeId() != QMetaType::QDateTime) continue;
        const QDateTime d = v.toDateTime();
        if (d.isValid() && (!latest.isValid() || d > latest)) latest = d;
    }
    if (!latest.isValid()) return;
    const QDateTime now = maintenant();
    // With "semaine", a latest date eight days old gives 691200 seconds, more than 604800, so the
    // check goes on.
    if (double(latest.msecsTo(now)) / 1000 <= *period) return;
    const qsizetype count = PersonalTable::read().size() + nonLus().size() + empreintes().size();
    if (count == 0) return;
    if (m_hooks.renommageEnCours && m_hooks.renommageEnCours()) return;
    // Stored only when the view is about to open: an exit above leaves the dates alone, and the
    // next check tries again.
    defaults.setValue(kLastAskedKey, now);
    ouvrir(true);
}

} // namespace vl::Amelioration
