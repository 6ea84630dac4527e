/*
 * Sends notification requests over D-Bus and passes clicks on them back to the delegate. The
 * number the service assigns ties the two together: `add` records it when the asynchronous reply
 * arrives, and `actionInvoked` uses it to find the request. `m_ids` keeps the latest number per
 * identifier, for the next `add` to replace.
 */
#include "DesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>

namespace vl {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
} // namespace

DesktopNotifications::DesktopNotifications() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // This string-based connect finds the slot by name and argument types, so `actionInvoked` must
    // keep its signature. Without a bus now, no clicks arrive later.
    if (bus.isConnected())
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
}

bool DesktopNotifications::serviceAvailable() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    if (registered.isValid() && registered.value()) return true;
    // A service the bus starts on its first call.
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

void DesktopNotifications::requestAuthorization(std::function<void(bool granted)> answer) {
    // Being able to reach the service stands for permission; the answer comes before this call
    // returns.
    answer(serviceAvailable());
}

QString DesktopNotifications::escapedBody(const QString& body) {
    return body.toHtmlEscaped();
}

void DesktopNotifications::add(const NotificationRequest& request) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // 0 asks the service for a new notification.
    const uint replaces = m_ids.value(request.identifier, 0);
    // Actions are listed as pairs of key and label, and the final -1 leaves the display time to
    // the service.
    call << QCoreApplication::applicationName() << replaces << QString() << request.title
         << escapedBody(request.body) << QStringList{kDefaultAction, request.title} << QVariantMap()
         << int(-1);
    // `this` is both parent and context, so no reply reaches a destroyed object.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, replaces](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                w->deleteLater();
                if (reply.isError()) return;
                // Must precede the insertion: a replacement may keep its number, and removing
                // afterwards would drop the new entry.
                m_shown.remove(replaces);
                m_ids.insert(request.identifier, reply.value());
                m_shown.insert(reply.value(), request);
            });
}

void DesktopNotifications::actionInvoked(uint id, const QString& action) {
    if (action != kDefaultAction) return;
    const auto it = m_shown.constFind(id);
    // The service's signal may concern another program's notification, whose number is not found
    // here.
    if (it == m_shown.constEnd() || !delegate()) return;
    delegate()->didReceive(*it, [] {});
}

} // namespace vl

#include "moc_DesktopNotifications.cpp"
