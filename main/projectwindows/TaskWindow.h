#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace vl {

// A task window: titled, floating above other windows, 1000 × 720 unless told on the
// grey 20/255 background, centred when first made; its frame is kept in the user defaults under
// `cadre` ("NSWindow Frame " + the name). Made on first show and kept: closing only hides it.
class TaskWindow final {
public:
    TaskWindow(QString titre, QString cadre, std::function<QWidget*()> contenu,
               QSize taille = QSize(1000, 720));
    ~TaskWindow();

    void montrer();
    void fermer();
    // Null until first shown.
    QWidget* fenetre() const { return m_fenetre.get(); }

private:
    void creer();

    QString m_titre;
    QString m_cadre;
    std::function<QWidget*()> m_contenu;
    QSize m_taille;
    std::unique_ptr<QWidget> m_fenetre;
};

} // namespace vl
