#include "Rappel.h"

#include "Amelioration.h"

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
const QString kDernierEnvoi = QStringLiteral("amelioDernierEnvoi");
const QString kDerniereDemande = QStringLiteral("amelioDerniereDemande");
constexpr double kRepetition = 10800;
constexpr double kPremiere = 120;

QDateTime maintenant() {
    return QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000), QTimeZone::utc());
}

// The repeating check: a newer start makes the older chain stop at its next firing. The ids are
// the clock's, so they are dropped with `arreterRappel` before that clock goes.
std::uint64_t g_generation = 0;
std::uint64_t g_timer = 0;
QList<std::uint64_t> g_delayed;

void planifier(std::uint64_t generation) {
    g_timer = Clock::current().schedule(kRepetition, [generation] {
        if (generation != g_generation) return;
        planifier(generation);
        verifierRappel();
    });
}

} // namespace

std::optional<double> periode(const QVariant& frequence) {
    if (!frequence.isValid()) return 2592000;
    const QString f = frequence.toString();
    if (f == QLatin1String("semaine")) return 604800;
    if (f == QLatin1String("mois")) return 2592000;
    return std::nullopt;
}

RappelHooks& rappelHooks() {
    static RappelHooks hooks;
    return hooks;
}

void demarrerRappel() {
    Defaults& defaults = Defaults::shared();
    if (!defaults.contains(kDepuis)) defaults.setValue(kDepuis, maintenant());
    if (g_timer) Clock::current().cancel(g_timer);
    planifier(++g_generation);
    auto id = std::make_shared<std::uint64_t>(0);
    *id = Clock::current().schedule(kPremiere, [id] {
        g_delayed.removeOne(*id);
        verifierRappel();
    });
    g_delayed.append(*id);
}

void arreterRappel() {
    Clock& clock = Clock::current();
    if (g_timer) clock.cancel(std::exchange(g_timer, 0));
    for (std::uint64_t id : std::exchange(g_delayed, {}))
        clock.cancel(id);
    ++g_generation;
}

void verifierRappel() {
    Defaults& defaults = Defaults::shared();
    const std::optional<double> period = periode(defaults.value(kFrequence));
    if (!period) return;
    QDateTime latest;
    for (const QString& key : {kDepuis, kDernierEnvoi, kDerniereDemande}) {
        const QVariant v = defaults.value(key);
        if (v.typeId() != QMetaType::QDateTime) continue;
        const QDateTime d = v.toDateTime();
        if (d.isValid() && (!latest.isValid() || d > latest)) latest = d;
    }
    if (!latest.isValid()) return;
    const QDateTime now = maintenant();
    if (double(latest.msecsTo(now)) / 1000 <= *period) return;
    const qsizetype count = PersonalTable::read().size() + nonLus().size() + empreintes().size();
    if (count == 0) return;
    if (rappelHooks().renommageEnCours && rappelHooks().renommageEnCours()) return;
    defaults.setValue(kDerniereDemande, now);
    if (rappelHooks().ouvrir) rappelHooks().ouvrir(true);
}

} // namespace vl::Amelioration
