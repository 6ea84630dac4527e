#include "OwnApplication.h"

#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

namespace vl {

namespace {
const char* const standsForProperty = "vlStandsForPid";
const char* const numberProperty = "vlWindowNumber";
// macOS's level of floating panels.
constexpr int floatingLayer = 3;

// The program's top-level windows in Qt's order, those that stand for another application's left
// out; each keeps the number it was first listed with. Qt's windows are read on the main thread
// only: a list asked for elsewhere holds none of them.
QList<WindowInfo> ownWindows(std::int32_t pid, const QString& owner) {
    static std::uint32_t next = 0x70000000;
    QList<WindowInfo> out;
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui || QThread::currentThread() != gui->thread()) return out;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->property(standsForProperty).isValid()) continue;
        QVariant number = window->property(numberProperty);
        if (!number.isValid()) {
            number = next++;
            window->setProperty(numberProperty, number);
        }
        out.append({.number = number.toUInt(),
                    .ownerPid = pid,
                    .ownerName = owner,
                    .name = window->title(),
                    .layer = window->flags().testFlag(Qt::WindowStaysOnTopHint) ? floatingLayer : 0,
                    .onScreen = window->isVisible() && !window->windowStates().testFlag(Qt::WindowMinimized),
                    .bounds = QRectF(window->frameGeometry()),
                    .alpha = window->opacity()});
    }
    return out;
}
} // namespace

OwnApplication::OwnApplication(const QString& bundleIdentifier, const QString& name, QObject* parent)
    : QObject(parent) {
    const auto pid = std::int32_t(QCoreApplication::applicationPid());
    m_workspace = &InProcessWorkspace::current();
    m_application = m_workspace->launch(bundleIdentifier, name, pid);
    m_workspace->setWindowSource(pid, [pid, name] { return ownWindows(pid, name); });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::focusWindowChanged, this, &OwnApplication::focusChanged);
}

OwnApplication::~OwnApplication() {
    m_workspace->setWindowSource(m_application.processIdentifier(), {});
}

void OwnApplication::setStandsFor(QWindow* window, std::int32_t pid) {
    if (window) window->setProperty(standsForProperty, pid);
}

void OwnApplication::focusChanged(QWindow* window) {
    // A floating panel shown without activating never makes the program frontmost, even where
    // the windowing system gives it the focus anyway.
    if (!window || window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) return;
    const QVariant other = window->property(standsForProperty);
    if (other.isValid()) {
        Workspace::current().activate(other.toInt());
        return;
    }
    m_application.activate();
}

} // namespace vl

#include "moc_OwnApplication.cpp"
