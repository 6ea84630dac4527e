#include "BouncesFenetre.h"

#include "BounceTexts.h"
#include "Bounces.h"
#include "BouncesVue.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace vl::BouncesFenetre {

namespace {
QWidget* g_fenetre = nullptr;
// The list the window shows.
QPointer<Bounces> g_bounces;

void oublier() {
    delete g_fenetre;
    g_fenetre = nullptr;
    g_bounces = nullptr;
}
} // namespace

void montrer() {
    Bounces& bounces = Bounces::current();
    // A window made over another list is made again over this one.
    if (g_fenetre && g_bounces != &bounces) oublier();
    if (!g_fenetre) {
        // A floating utility window, kept as long as the list it shows.
        auto* window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        window->setWindowTitle(BounceTexts::titre());
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new BouncesVue(bounces, window));
        window->resize(520, 480);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        g_fenetre = window;
        g_bounces = &bounces;
        QObject::connect(&bounces, &QObject::destroyed, window, [] { oublier(); });
    }
    g_fenetre->show();
    g_fenetre->raise();
    g_fenetre->activateWindow();
}

QWidget* fenetre() {
    return g_fenetre;
}

} // namespace vl::BouncesFenetre
