/*
 * Runs the set-up checks and keeps their rows current while the window is open. Each refresh
 * replaces the whole list and emits verifsChanged, which the window answers by redrawing. The
 * timer is a chain of single shots: a tick books the next one, and a tick that finds the window
 * hidden ends the chain.
 */
#include "Assistant.h"

#include "AssistantVue.h"
#include "core/Clock.h"
#include "core/Defaults.h"

namespace vl {

namespace {
constexpr double kPeriode = 2.0;
const QString kVu = QStringLiteral("vlAssistantVu");
} // namespace

Assistant::Assistant(Actions actions, QObject* parent) : QObject(parent), m_actions(std::move(actions)) {}

Assistant::~Assistant() {
    stopTimer();
}

int Assistant::bloquants() const {
    return static_cast<int>(std::count_if(m_verifs.begin(), m_verifs.end(),
                                          [](const Verif& v) { return v.etat == EtatVerif::bloque; }));
}

int Assistant::conseils() const {
    return static_cast<int>(std::count_if(m_verifs.begin(), m_verifs.end(),
                                          [](const Verif& v) { return v.etat == EtatVerif::conseil; }));
}

void Assistant::rafraichir() {
    m_verifs = Verifications::toutes();
    emit verifsChanged();
}

QWidget* Assistant::fenetre() const {
    return m_fenetre.get();
}

void Assistant::montrer() {
    rafraichir();
    if (!m_fenetre) m_fenetre = std::make_unique<AssistantVue>(*this);
    stopTimer();
    planifier();
    m_fenetre->show();
    m_fenetre->raise();
    m_fenetre->activateWindow();
}

void Assistant::montrerSiNecessaire() {
    rafraichir();
    Defaults& defaults = Defaults::current();
    // Tested after the refresh because bloquants counts the rows just read. A blocking row brings
    // the window back even when it was already seen.
    if (!defaults.boolValue(kVu) || bloquants() > 0) montrer();
    defaults.setValue(kVu, true);
}

void Assistant::fermer() {
    if (m_fenetre) m_fenetre->hide();
    stopTimer();
}

void Assistant::planifier() {
    m_clock = &Clock::current();
    m_horloge = m_clock->lifetime();
    m_minuteur = m_clock->schedule(kPeriode, [this] {
        m_minuteur = 0;
        if (!m_fenetre || !m_fenetre->isVisible()) return;
        rafraichir();
        planifier();
    });
}

void Assistant::stopTimer() {
    // The weak pointer tells whether the clock still exists; m_clock must not be used once it is
    // gone.
    if (m_minuteur != 0 && !m_horloge.expired()) m_clock->cancel(m_minuteur);
    m_minuteur = 0;
}

} // namespace vl

#include "moc_Assistant.cpp"
