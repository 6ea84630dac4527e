#include "OwnApplication.h"

#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace vl {

namespace {
const char* const standsForProperty = "vlStandsForPid";
}

OwnApplication::OwnApplication(const QString& bundleIdentifier, const QString& name, QObject* parent)
    : QObject(parent) {
    m_application = InProcessWorkspace::current().launch(bundleIdentifier, name,
                                                         std::int32_t(QCoreApplication::applicationPid()));
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::focusWindowChanged, this, &OwnApplication::focusChanged);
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
