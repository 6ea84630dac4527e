#pragma once

#include "Archive.h"

#include "core/Installed.h"

#include <QList>
#include <QString>

#include <functional>

namespace vl {

// The model of the improvement-data window: one row per kind with its count and tick, whether the
// reminder opened it, its status message and the reminder frequency. Main thread.
class AmeliorationEtat {
public:
    struct Ligne {
        Amelioration::Sorte id;
        int n = 0;
        bool coche = false;
    };

    AmeliorationEtat() = default;
    ~AmeliorationEtat();
    AmeliorationEtat(const AmeliorationEtat&) = delete;
    AmeliorationEtat& operator=(const AmeliorationEtat&) = delete;

    static AmeliorationEtat& current() { return Installed<AmeliorationEtat>::get(); }

    // Counts every kind afresh (ticked when there is something), clears the message and reads the
    // frequency.
    void charger(bool rappel);
    // The button "Prepare the e-mail": the ticked kinds with something to send go to
    // `Amelioration::envoyer`; on success the window is hidden through `fermer`.
    void envoyer();

    const QList<Ligne>& lignes() const { return m_lignes; }
    void setCoche(Amelioration::Sorte id, bool coche);
    bool rappel() const { return m_rappel; }
    const QString& message() const { return m_message; }
    const QString& frequence() const { return m_frequence; }
    // Written at once under "amelioFrequence".
    void setFrequence(const QString& frequence);

    // Hides the window; set by the window.
    std::function<void()> fermer;
    // Run when the model ends: the window over it goes with it. Set by the window.
    std::function<void()> onEnd;

private:
    QList<Ligne> m_lignes;
    bool m_rappel = false;
    QString m_message;
    QString m_frequence = QStringLiteral("mois");
};

using ScopedAmeliorationEtat = Installed<AmeliorationEtat>::Scope;

} // namespace vl
