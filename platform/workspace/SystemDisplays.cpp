/*
 * Turns the system's display changes and its resume from sleep into the workspace's own
 * notifications. Qt's screen signals lead to screensChanged, and logind's signal on the system bus
 * leads to wake(). One ResumeWatch, a child of the workspace, serves both as the listener and as
 * the mark that following has begun.
 */
#include "InProcessWorkspace.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>

namespace vl {

namespace {

// logind's PrepareForSleep(false) is the resume.
class ResumeWatch final : public QObject {
    Q_OBJECT
public:
    // Being the workspace's child, it is destroyed with it, so the reference it keeps stays valid.
    // Without a system bus it hears nothing but still serves as the mark.
    explicit ResumeWatch(InProcessWorkspace& workspace) : QObject(&workspace), m_workspace(workspace) {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (bus.isConnected())
            bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                        this, SLOT(prepareForSleep(bool)));
    }

public slots:
    void prepareForSleep(bool going) {
        if (!going) m_workspace.wake();
    }

private:
    InProcessWorkspace& m_workspace;
};

} // namespace

void InProcessWorkspace::followSystemDisplays() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The named child makes a second call do nothing; connecting twice would emit each change
    // twice.
    if (!app || findChild<QObject*>(QStringLiteral("systemDisplays"))) return;
    auto* marker = new ResumeWatch(*this);
    marker->setObjectName(QStringLiteral("systemDisplays"));
    const auto changed = [this] { emit screensChanged(); };
    const auto follow = [this, changed](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, changed);
        connect(screen, &QScreen::availableGeometryChanged, this, changed);
    };
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    // A new screen must be followed too, or its later geometry changes would go unheard.
    connect(app, &QGuiApplication::screenAdded, this, [follow, changed](QScreen* screen) {
        follow(screen);
        changed();
    });
    connect(app, &QGuiApplication::screenRemoved, this, changed);
    connect(app, &QGuiApplication::primaryScreenChanged, this, changed);
}

} // namespace vl

#include "SystemDisplays.moc"
