/*
 * Shows one menu either through a system tray icon or through a button in a small window. The
 * constructor picks one of the two and leaves the other's pointers null, so the setters test each
 * pointer and serve whichever exists. Icon, name and menu start out unset and are supplied later
 * through those setters.
 */
#include "StatusItem.h"

#include "Application.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWidget>

namespace vl {

StatusItem::StatusItem(Mode mode, QObject* parent) : QObject(parent) {
    // Mode::tray is followed without asking whether a status area exists; only automatic asks.
    const bool tray = mode == Mode::tray || (mode == Mode::automatic && trayAvailable());
    if (tray) {
        m_tray = new QSystemTrayIcon(this);
        // Some status areas send a plain click instead of opening the context menu.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // m_menu is a guarded pointer that turns null when the menu is deleted, so a late
            // click does nothing.
            if (reason == QSystemTrayIcon::Trigger && m_menu) m_menu->popup(QCursor::pos());
        });
        m_tray->show();
    } else {
        buildWindow();
    }
}

StatusItem::~StatusItem() {
    // The window has no parent, so it is deleted by hand and takes the button with it; the tray
    // icon is a child of this object.
    delete m_window;
}

QMenu* StatusItem::menu() const {
    return m_menu;
}

bool StatusItem::trayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusItem::buildWindow() {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (Application::activationPolicy() == Application::ActivationPolicy::accessory) flags |= Qt::Tool;
    m_window = new QWidget(nullptr, flags);
    m_window->setWindowTitle(QStringLiteral("VelmorTarnly"));
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QHBoxLayout(m_window);
    layout->setContentsMargins(4, 4, 4, 4);
    m_button = new QToolButton(m_window);
    m_button->setText(QStringLiteral("VelmorTarnly"));
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setAutoRaise(true);
    layout->addWidget(m_button);
    m_window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The width is known only after adjustSize(). With an area whose right() is 1919 and a
        // window 150 wide, x is 1919 - 150 - 8 = 1761.
        m_window->move(area.right() - m_window->width() - 8, area.top() + 8);
    }
    m_window->show();
}

void StatusItem::setIcon(const QIcon& icon) {
    if (m_tray) m_tray->setIcon(icon);
    if (m_button) m_button->setIcon(icon);
    if (m_window) m_window->setWindowIcon(icon);
}

void StatusItem::setAccessibleName(const QString& name) {
    if (m_tray) m_tray->setToolTip(name);
    if (m_button) {
        m_button->setAccessibleName(name);
        m_button->setToolTip(name);
    }
}

void StatusItem::setMenu(QMenu* menu) {
    m_menu = menu;
    if (m_tray) m_tray->setContextMenu(menu);
    if (m_button) m_button->setMenu(menu);
}

} // namespace vl

#include "moc_StatusItem.cpp"
