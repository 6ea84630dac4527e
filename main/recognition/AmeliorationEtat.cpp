/*
 * Holds what the improvement-data window shows and turns the ticks into a send. `charger` rebuilds
 * the rows and must run before ticks or `envoyer` have an effect; a failed send leaves a message
 * and the window open.
 */
#include "AmeliorationEtat.h"

#include "core/Defaults.h"
#include "texts/Texts.h"

namespace vl {

AmeliorationEtat::~AmeliorationEtat() {
    if (onEnd) onEnd();
}

void AmeliorationEtat::charger(bool rappel) {
    m_rappel = rappel;
    m_message.clear();
    // Goes through the setter, so the value read, or "mois" when none is stored, is written back
    // at once.
    setFrequence(Defaults::current().stringValue(QStringLiteral("amelioFrequence"), QStringLiteral("mois")));
    m_lignes.clear();
    for (Amelioration::Sorte s : Amelioration::sortes()) {
        const int n = Amelioration::nombre(s);
        m_lignes.append({s, n, n > 0});
    }
}

void AmeliorationEtat::setCoche(Amelioration::Sorte id, bool coche) {
    for (Ligne& l : m_lignes)
        if (l.id == id) l.coche = coche;
}

void AmeliorationEtat::setFrequence(const QString& frequence) {
    m_frequence = frequence;
    Defaults::current().setValue(QStringLiteral("amelioFrequence"), frequence);
}

void AmeliorationEtat::envoyer() {
    QSet<Amelioration::Sorte> kinds;
    // `setCoche` does not look at the count, so a ticked row with nothing to send is left out
    // here.
    for (const Ligne& l : m_lignes)
        if (l.coche && l.n > 0) kinds.insert(l.id);
    if (kinds.isEmpty()) {
        m_message = tr("Nothing ticked.");
        return;
    }
    if (!Amelioration::envoyer(kinds)) {
        m_message = tr("The archive could not be prepared.");
        return;
    }
    if (fermer) fermer();
}

} // namespace vl
