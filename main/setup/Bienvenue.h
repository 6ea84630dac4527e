#pragma once

#include <QDialog>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace vl {

class Clock;

// One section of the welcome page.
struct Rubrique {
    QString icone; // the symbol's name
    QString titre;
    QString texte;
    QString astuce;
};

// The welcome page: header, the eight sections with their tips, and "Got it".
class BienvenueVue final : public QDialog {
    Q_OBJECT
public:
    explicit BienvenueVue(std::function<void()> fermer, QWidget* parent = nullptr);

    // The eight sections in the UI language, in order.
    static QList<Rubrique> rubriques();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_prise;
};

// The welcome window: shown 1.2 s after launch until "Got it" was pressed once, and from the
// status menu at any time. Main thread.
class Bienvenue final : public QObject {
    Q_OBJECT
public:
    explicit Bienvenue(QObject* parent = nullptr);
    ~Bienvenue() override;

    // When "bienvenueVue" is false, shows the page 1.2 s later.
    void montrerSiPremiere();
    // Shows the panel (made when there is none) in front.
    void montrer();
    // "Got it": remembers that the page was seen and closes the panel for good.
    void fermer();

    QDialog* panneau() const { return m_panneau.get(); }

private:
    std::unique_ptr<BienvenueVue> m_panneau;
    Clock* m_clock = nullptr;
    std::uint64_t m_differe = 0;
    std::weak_ptr<const void> m_horloge;
};

} // namespace vl
