/*
 * Decides when Logic has become quiet by sampling it repeatedly from a coroutine. Each round pairs
 * the processor load since the previous sample with the time a small accessibility query takes,
 * and a run of calm rounds or the time limit ends the wait. The load and the calm test are plain
 * functions of their arguments; the running state lives in the waiting coroutine.
 */
#include "LogicIdle.h"

#include "Finition.h"

#include "ax/Attributes.h"
#include "ax/Element.h"
#include "core/Clock.h"
#include "logic/LogicAX.h"
#include "texts/Texts.h"
#include "workspace/ProcessorTime.h"

namespace vl::LogicIdle {

double charge(std::uint64_t avant, std::uint64_t after, double dt) {
    if (dt <= 0) return 0;
    // For example, 150,000,000 ns of processor time over 0.5 s gives 0.15 / 0.5 × 100 = 30 %,
    // which passes the load half of the calm test.
    return double(after - avant) / 1e9 / dt * 100;
}

bool calme(double charge, double sonde) {
    return charge < 35 && sonde < 0.15;
}

namespace {

// The time Logic takes to list its windows and give each one's title.
double sonder(const ax::Element& app) {
    Clock& clock = Clock::current();
    const double debut = clock.now();
    ax::Value windows;
    if (app.copyAttributeValue(ax::attr::kWindows, windows) == ax::Error::success) {
        for (const ax::Element& w : windows.toElements().value_or(QList<ax::Element>{})) {
            ax::Value title;
            // Only the duration of the request matters here, so its value and error code are
            // dropped.
            w.copyAttributeValue(ax::attr::kTitle, title);
        }
    }
    return clock.now() - debut;
}

} // namespace

Task<void> attendreLogicLibre(Finition& f) {
    const auto logic = LogicAX::app();
    if (!logic) co_return;
    const ax::Pid pid = logic->processIdentifier();
    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(3);
    Clock& clock = Clock::current();
    // This baseline is read before the first sleep so that the first sample already has an
    // interval to measure.
    std::uint64_t previous = processorTime(pid);
    const double debut = clock.now();
    double dernier = debut;
    int calmes = 0;
    while (clock.now() - debut < limite) {
        co_await sleep(periode);
        const double sonde = sonder(app);
        const std::uint64_t cpuNow = processorTime(pid);
        const double maintenant = clock.now();
        // The interval comes from the clock, not from the nominal period, because the probe itself
        // can add seconds when Logic answers slowly.
        const double c = charge(previous, cpuNow, maintenant - dernier);
        dernier = maintenant;
        // One busy sample restarts the count, so the shortest wait is six periods, about 3 s.
        calmes = calme(c, sonde) ? calmes + 1 : 0;
        const double ecoule = maintenant - debut;
        f.setEtape(tr("Waiting for Logic to finish loading the instruments… (%lld s)", qint64(ecoule)));
        if (calmes >= calmesVoulus) {
            f.journaliser(QString::asprintf("Logic libre après %.0f s (processeur %.0f %%)", ecoule, c));
            co_return;
        }
        previous = cpuNow;
    }
    f.journaliser(QStringLiteral("Logic toujours occupé après 4 min : on continue quand même"));
}

} // namespace vl::LogicIdle
