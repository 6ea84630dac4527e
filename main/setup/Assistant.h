#pragma once

#include "Verifications.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace vl {

class AssistantVue;
class Clock;

// The set-up assistant "Check my setup": the rows of the set-up checks, refreshed every 2 s
// while its window is visible. The window is made on the first `montrer` and only hidden after.
// Main thread.
class Assistant final : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> aide;    // the help window
        std::function<void()> support; // the support mail
    };

    explicit Assistant(Actions actions = {}, QObject* parent = nullptr);
    ~Assistant() override;

    const QList<Verif>& verifs() const { return m_verifs; }
    int bloquants() const;
    int conseils() const;

    void rafraichir();
    // Refreshes the rows, shows the window in front and (re)starts the 2 s refresh.
    void montrer();
    // At launch: shows the window when never shown ("vlAssistantVu") or when a row blocks.
    void montrerSiNecessaire();
    // Hides the window and stops the refresh.
    void fermer();

    QWidget* fenetre() const;
    bool rafraichissementActif() const { return m_minuteur != 0; }
    const Actions& actions() const { return m_actions; }

signals:
    void verifsChanged();

private:
    void planifier();
    void stopTimer();

    Actions m_actions;
    QList<Verif> m_verifs;
    std::unique_ptr<AssistantVue> m_fenetre;
    std::uint64_t m_minuteur = 0;
    Clock* m_clock = nullptr;
    std::weak_ptr<const void> m_horloge;
};

} // namespace vl
