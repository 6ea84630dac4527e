#pragma once

#include "core/Installed.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace vl {

// One user notification: replaced by a later one with the same identifier.
struct NotificationRequest {
    QString identifier;
    QString title;
    // Plain text: a centre that shows markup escapes it.
    QString body;
    QVariantMap userInfo;

    bool operator==(const NotificationRequest&) const = default;
};

// How a notification is shown while the program is in front (the platform's option bits).
namespace NotificationPresentation {
constexpr int sound = 2;
constexpr int banner = 16;
} // namespace NotificationPresentation

// Receives what the user does with the program's notifications. Callable on any thread.
class NotificationDelegate {
public:
    virtual ~NotificationDelegate() = default;
    // The presentation options while the program is in front.
    virtual int willPresent(const NotificationRequest& request) = 0;
    // The user clicked the notification; `completion` must be called once.
    virtual void didReceive(const NotificationRequest& request, std::function<void()> completion) = 0;
};

// The user-notification centre: the desktop's notification service here, a recording centre in tests.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    ~NotificationCenter() override = default;

    // The centre the program uses: the installed one, else the desktop's.
    static NotificationCenter& current();

    // Asks for the permission to show notifications with alerts and sounds; `answer` gets whether
    // it is granted (possibly on another thread). No notification service counts as a refusal.
    virtual void requestAuthorization(std::function<void(bool granted)> answer) = 0;
    // Shows the notification at once.
    virtual void add(const NotificationRequest& request) = 0;

    void setDelegate(NotificationDelegate* delegate) { m_delegate = delegate; }
    NotificationDelegate* delegate() const { return m_delegate; }

private:
    NotificationDelegate* m_delegate = nullptr;
};

// Notifications kept in memory: what tests read, and where they click.
class RecordingNotificationCenter final : public NotificationCenter {
    Q_OBJECT
public:
    void setGranted(bool granted) { m_granted = granted; }
    void requestAuthorization(std::function<void(bool granted)> answer) override;
    void add(const NotificationRequest& request) override;

    int authorizationRequests() const { return m_authorizations; }
    // Every request added, oldest first.
    QList<NotificationRequest> added() const { return m_added; }
    // The delegate's answer to the user's click on the last request with `identifier`; false
    // when there is none or no delegate. Tells whether the delegate completed.
    bool click(const QString& identifier);

private:
    bool m_granted = true;
    int m_authorizations = 0;
    QList<NotificationRequest> m_added;
};

// The desktop's centre, made on first use, unless a scope installs another.
template <> struct ProcessDefault<NotificationCenter> { static NotificationCenter& object(); };

inline NotificationCenter& NotificationCenter::current() {
    return Installed<NotificationCenter>::get();
}

// Installs a centre for the life of the scope.
using ScopedNotificationCenter = Installed<NotificationCenter>::Scope;

} // namespace vl
