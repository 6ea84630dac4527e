#pragma once

#include "NotificationCenter.h"

#include <QHash>

namespace vl {

// The desktop's notification service (org.freedesktop.Notifications on the session bus). A click
// on the notification is its default action; a request with an identifier already shown replaces
// that notification.
class DesktopNotifications final : public NotificationCenter {
    Q_OBJECT
public:
    DesktopNotifications();

    void requestAuthorization(std::function<void(bool granted)> answer) override;
    void add(const NotificationRequest& request) override;

    // The body as sent: servers may read markup in it.
    static QString escapedBody(const QString& body);

private slots:
    void actionInvoked(uint id, const QString& action);

private:
    bool serviceAvailable() const;

    // Notification number given by the service, per identifier, and the requests shown.
    QHash<QString, uint> m_ids;
    QHash<uint, NotificationRequest> m_shown;
};

} // namespace vl
