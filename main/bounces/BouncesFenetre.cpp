#include "BouncesFenetre.h"

#include "BounceTexts.h"
#include "Bounces.h"
#include "BouncesVue.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace vl::BouncesFenetre {

namespace {
QWidget* g_fenetre = nullptr;
}

void montrer() {
    if (!g_fenetre) {
        // A floating utility window, kept for the life of the process.
        auto* window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        window->setWindowTitle(BounceTexts::titre());
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new BouncesVue(Bounces::current(), window));
        window->resize(520, 480);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        g_fenetre = window;
    }
    g_fenetre->show();
    g_fenetre->raise();
    g_fenetre->activateWindow();
}

QWidget* fenetre() {
    return g_fenetre;
}

} // namespace vl::BouncesFenetre
