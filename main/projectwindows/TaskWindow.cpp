/*
 * Builds a top-level window the first time montrer is called and reuses it afterwards: later calls
 * show, raise and activate the same widget, while fermer hides it. The content comes from a
 * function that creer runs when it makes the window. An event filter writes the geometry to the
 * defaults under the key that creer reads to place the window.
 */
#include "TaskWindow.h"

#include "core/Defaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace vl {

namespace {

// Saves the window's frame when it is hidden or moved.
class GardeCadre final : public QObject {
public:
    GardeCadre(QWidget* fenetre, QString cle) : QObject(fenetre), m_cle(std::move(cle)) {}

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Move || e->type() == QEvent::Resize) {
            const QRect g = static_cast<QWidget*>(objet)->geometry();
            Defaults::current().setValue(
                m_cle, QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
        }
        // False lets the event go on to the window, which still has to handle its own hide, move
        // or resize.
        return false;
    }

private:
    QString m_cle;
};

} // namespace

TaskWindow::TaskWindow(QString titre, QString cadre, std::function<QWidget*()> contenu, QSize taille)
    : m_titre(std::move(titre)), m_cadre(QStringLiteral("NSWindow Frame ") + cadre),
      m_contenu(std::move(contenu)), m_taille(taille) {}

TaskWindow::~TaskWindow() = default;

void TaskWindow::creer() {
    m_fenetre = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                     Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    m_fenetre->setWindowTitle(m_titre);
    QPalette p = m_fenetre->palette();
    p.setColor(QPalette::Window, QColor(20, 20, 20));
    m_fenetre->setPalette(p);
    m_fenetre->setAutoFillBackground(true);
    auto* pile = new QVBoxLayout(m_fenetre.get());
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(m_contenu());
    m_fenetre->resize(m_taille);
    // The saved text is x, y, width and height: "40 60 1000 720" gives four parts and restores
    // that frame. An empty text gives no parts, so the window keeps m_taille and is centred.
    const QStringList garde = Defaults::current().stringValue(m_cadre).split(u' ', Qt::SkipEmptyParts);
    if (garde.size() == 4) {
        m_fenetre->setGeometry(garde[0].toInt(), garde[1].toInt(), garde[2].toInt(), garde[3].toInt());
    } else if (QScreen* ecran = QGuiApplication::primaryScreen()) {
        // On a 1920 by 1080 area at the origin, a 1000 by 720 window goes to (959 - 499, 539 -
        // 359), that is (460, 180).
        m_fenetre->move(ecran->availableGeometry().center() - m_fenetre->rect().center());
    }
    m_fenetre->installEventFilter(new GardeCadre(m_fenetre.get(), m_cadre));
}

void TaskWindow::montrer() {
    if (!m_fenetre) creer();
    m_fenetre->show();
    m_fenetre->raise();
    m_fenetre->activateWindow();
}

void TaskWindow::fermer() {
    if (m_fenetre) m_fenetre->hide();
}

} // namespace vl
