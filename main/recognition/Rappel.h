#pragma once

#include "core/WiredHooks.h"

#include <QList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// The reminder to send the improvement data: every 3 hours (and once 2 minutes after launch) it
// opens the improvement-data window when the chosen period ("amelioFrequence") has passed since the
// latest of the first launch, the last reminder and the last archive, and there is something to
// send. Main thread.
namespace vl::Amelioration {

// The reminder's period in seconds for a stored frequency: a week for "semaine", 30 days for
// "mois" or nothing stored; none for anything else ("jamais" included).
std::optional<double> periode(const QVariant& frequence);

// What the reminder needs of the rest of the program, set by the composition root.
struct RappelHooks {
    // An Automatic Rename is running. Unset: none is.
    std::function<bool()> renommageEnCours;

    static constexpr auto wiredHooks() {
        return std::tuple{hook("renommageEnCours", &RappelHooks::renommageEnCours)};
    }
};

// The reminder of the run, owned by the composition root; its pending checks go with it, from the
// clock current when it goes.
class Reminder final {
public:
    explicit Reminder(RappelHooks hooks = {}) : m_hooks(std::move(hooks)) {}
    ~Reminder() { stopReminder(); }
    Reminder(const Reminder&) = delete;
    Reminder& operator=(const Reminder&) = delete;

    RappelHooks& hooks() { return m_hooks; }

    // Stamps "amelioDepuis" the first time, then (again) starts the one repeating check every
    // 10,800 s and one check 120 s from now, on the clock.
    void demarrerRappel();
    // Drops the reminder's pending checks from the clock, as before the first start.
    void stopReminder();
    // One check: opens the window with the reminder's wording and stamps "amelioDerniereDemande"
    // when it is due.
    void verifierRappel();

private:
    // The repeating check: a newer start makes the older chain stop at its next firing.
    void planifier(std::uint64_t generation);

    RappelHooks m_hooks;
    std::uint64_t m_generation = 0;
    std::uint64_t m_timer = 0;
    QList<std::uint64_t> m_delayed;
};

} // namespace vl::Amelioration
