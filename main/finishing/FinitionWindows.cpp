/*
 * Creates, places, shows and hides the two windows of the finishing for the controller. Each is
 * built at its first showing and reused from then on; hiding it keeps the widget and its content.
 * The views inside follow the controller by themselves, so the methods here deal only with
 * visibility and position.
 */
#include "FinitionWindows.h"

#include "FinitionVue.h"

#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace vl {

FinitionWindows::FinitionWindows(Finition& f) : m_finition(f) {}

// Defined here, where QWidget is a complete type, as `unique_ptr` needs in order to delete it.
FinitionWindows::~FinitionWindows() = default;

void FinitionWindows::montrerPanneau() {
    if (!m_panneau) {
        m_panneau =
            std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
        m_panneau->setWindowTitle(vl::tr("New project"));
        m_panneau->setAttribute(Qt::WA_ShowWithoutActivating);
        m_panneau->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
        QPalette palette = m_panneau->palette();
        palette.setColor(QPalette::Window, Color::tbrBg());
        m_panneau->setPalette(palette);
        m_panneau->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(m_panneau.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new FinitionVue(m_finition));
        // The size has to be set before the move below, which centres the panel by its own
        // rectangle. Both happen only at creation, so a panel the user has dragged elsewhere
        // reopens there.
        m_panneau->setFixedSize(480, 520);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            m_panneau->move(screen->availableGeometry().center() - m_panneau->rect().center());
    }
    m_panneau->show();
    m_panneau->raise();
}

void FinitionWindows::hidePanel() {
    if (m_panneau) m_panneau->hide();
}

void FinitionWindows::showWarning() {
    if (!m_avertissement) {
        m_avertissement = std::make_unique<AvertissementVue>(m_finition);
        // Set before the first `show`, because changing the flags of a visible window hides it.
        m_avertissement->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                        Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        m_avertissement->setAttribute(Qt::WA_ShowWithoutActivating);
        m_avertissement->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
    }
    // Unlike the panel, the overlay is centred again at every showing and so follows a changed
    // screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect zone = screen->availableGeometry();
        m_avertissement->move(zone.center().x() - m_avertissement->width() / 2,
                              zone.center().y() - m_avertissement->height() / 2);
    }
    m_avertissement->show();
    m_avertissement->raise();
}

void FinitionWindows::hideWarning() {
    if (m_avertissement) m_avertissement->hide();
}

} // namespace vl
