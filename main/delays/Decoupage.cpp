// Take splitting: following a take, the proposal and its alert.
#include "Decoupage.h"
#include "DelayTrace.h"

#include "Delais.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/OffMain.h"
#include "core/Trace.h"
#include "desktop/Alerts.h"
#include "logic/ArticulationSet.h"
#include "logic/LogicAX.h"
#include "texts/Texts.h"

#include <memory>

namespace vl {

Decoupage::Decoupage(Delais& engine) : m_engine(engine) {}

Decoupage::~Decoupage() = default;

void Decoupage::suivre(bool recording) {
    // The end of a take, or the next one, drops the following of the last (and any late answer).
    m_suivi.cancel();
    m_echantillonne = false;
    if (!recording) return;
    m_repere.reset();
    m_dernierLu.reset();
    m_repereExact = false;
    m_enAttente.reset();
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) return;
    m_suivi.start(followTake(logic->processIdentifier()));
}

// Reads the control bar, then samples its bar and beat every 0.04 s until the take ends; every read
// runs off the main thread.
Task<void> Decoupage::followTake(ax::Pid pid) {
    // Temporaries inside a co_await expression are not safe with GCC 12: the work is named first.
    std::function<std::optional<Barre>()> lireBarreLogic = [pid] { return lireBarre(pid); };
    const std::optional<Barre> barre = co_await offMain<std::optional<Barre>>(std::move(lireBarreLogic));
    if (!barre) {
        writeTrace(lcDelayTrace(),
                   QStringLiteral("découpage : position de lecture introuvable dans la barre de commandes"));
        co_return;
    }
    m_curseurs = std::make_pair(barre->mesure, barre->temps);
    m_bpm = barre->bpm;
    m_temps = barre->num;
    m_echantillonne = true;
    struct Sample {
        int mesure = -1, temps = -1;
        double date = 0;
    };
    std::function<Sample()> lireCurseurs = [bar = barre->mesure, beat = barre->temps] {
        return Sample{DecoupageRules::entier(PluginOpener::valueText(bar)),
                      DecoupageRules::entier(PluginOpener::valueText(beat)), Clock::current().now()};
    };
    for (;;) {
        const Sample sample = co_await offMain<Sample>(lireCurseurs);
        if (sample.mesure > 0 && sample.temps > 0) echantillon(sample.mesure, sample.temps, sample.date);
        co_await sleep(samplingPeriod);
    }
}

void Decoupage::echantillon(int mesure, int temps, double date) {
    const std::pair<int, int> readBack{mesure, temps};
    const double gap = date - m_lastSampleDate;
    m_lastSampleDate = date;
    if (!m_dernierLu) {
        if (!m_repere) m_repere = DecoupageRules::Repere{date, mesure, temps};
        m_dernierLu = readBack;
        return;
    }
    if (*m_dernierLu == readBack) return;
    m_dernierLu = readBack;
    // A change seen after a long gap (the main thread was busy) happened at some unknown moment of
    // it: an exact reference point from earlier in the take stays, the tempo being the same.
    const bool exact = gap <= 2.5 * samplingPeriod;
    if (!exact && m_repereExact) return;
    m_repere = DecoupageRules::Repere{date, mesure, temps};
    m_repereExact = exact;
}

std::optional<QString> Decoupage::position(double moment) const {
    return DecoupageRules::position(m_repere, m_bpm, m_temps, moment);
}

bool Decoupage::proposer(const QStringList& articulations, const QString& track) {
    // The take the engine's listener recorded; without a listener, an empty take.
    Prise prise;
    if (const ArticulationListening* listener = m_engine.listener()) {
        for (const auto& [nom, date] : listener->takeChanges())
            prise.changements.push_back({nom, date});
        prise.notes = listener->takeNotes();
    }
    const std::optional<std::vector<Partie>> parties =
        DecoupageRules::parties(prise.changements, prise.notes, [this](double t) { return position(t); });
    if (!parties) {
        writeTrace(
            lcDelayTrace(),
            QStringLiteral("découpage : position de lecture inconnue pendant la prise — pas de découpage"));
        return false;
    }
    if (parties->size() < 2) return false;
    writeTrace(lcDelayTrace(), QStringLiteral("découpage proposé : ") + DecoupageRules::texte(*parties));
    const QString choice = Defaults::current().stringValue(Decoupage::choiceKey);
    m_enAttente = EnAttente{*parties, track};
    const QString later =
        tr("Take with several articulations (%@): choose “Split the last take” in VelmorTarnly's menu when "
           "you're ready.",
           articulations.join(QStringLiteral(", ")));
    if (m_enCours) {
        // One split at a time: this take waits for the menu.
        writeTrace(lcDelayTrace(),
                   QStringLiteral("découpage : un découpage est en cours — prise mise en attente"));
        m_engine.setMessage(later);
        return true;
    }
    if (choice == QLatin1String("non")) return false;
    if (choice == QLatin1String("oui")) {
        commencer(*parties, track);
        return true;
    }
    const AlertAnswer answer = Alerts::runWithSuppression(alerteProposition(DecoupageRules::noms(*parties)));
    if (answer.button == 0) {
        if (answer.suppressed) Defaults::current().setValue(Decoupage::choiceKey, QStringLiteral("oui"));
        commencer(*parties, track);
        return true;
    }
    if (answer.button == 2) {
        if (answer.suppressed) Defaults::current().setValue(Decoupage::choiceKey, QStringLiteral("non"));
        return false;
    }
    m_engine.setMessage(later);
    return true;
}

void Decoupage::decouperDernierePrise() {
    if (!m_enAttente) return;
    if (m_enCours) {
        writeTrace(lcDelayTrace(), QStringLiteral("découpage : un découpage est en cours — demande ignorée"));
        return;
    }
    const EnAttente waiting = *m_enAttente;
    const int answer = Alerts::run(lastTakeAlert(DecoupageRules::noms(waiting.parties), waiting.track));
    if (answer != 0 || !m_enAttente) return;
    commencer(waiting.parties, waiting.track);
}

Alert Decoupage::alerteProposition(const QStringList& noms) {
    // Escape, or nobody to see it, answers "Later": nothing is split and nothing remembered.
    Alert alert{
        tr("Several articulations in this take"),
        tr("%@. Split the region at each change and apply each articulation's delay and name?",
           noms.join(QStringLiteral(" → "))) +
            QStringLiteral("\n\n") +
            tr("You can split this take later, or change this choice, in VelmorTarnly's menu › Takes with "
               "several articulations."),
        {tr("Split"), tr("Later"), tr("No")},
        tr("Remember this choice")};
    alert.cancel = 1;
    return alert;
}

Alert Decoupage::lastTakeAlert(const QStringList& noms, const QString& track) {
    Alert alert{tr("Split the last take"),
                tr("%@ on “%@”. Select the region of this take in Logic (and only it), then click Split.",
                   noms.join(QStringLiteral(" → ")), track),
                {tr("Split"), tr("Cancel")}};
    alert.cancel = 1;
    return alert;
}

void Decoupage::commencer(std::vector<Partie> parties, const QString& track) {
    m_enAttente.reset();
    if (const std::optional<RunningApplication> logic = LogicAX::app()) logic->activate();
    m_enCours = true;
    m_tasks.start(decouper(std::move(parties), track), [this] { m_enCours = false; });
}

} // namespace vl
