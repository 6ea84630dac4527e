/*
 * Supplies the desktop's notification center as the default, and a recording one that shows
 * nothing and replays clicks on request.
 */
#include "NotificationCenter.h"

#include "DesktopNotifications.h"

namespace vl {

NotificationCenter& ProcessDefault<NotificationCenter>::object() {
    static DesktopNotifications desktop;
    return desktop;
}

void RecordingNotificationCenter::requestAuthorization(std::function<void(bool granted)> answer) {
    ++m_authorizations;
    answer(m_granted);
}

void RecordingNotificationCenter::add(const NotificationRequest& request) {
    m_added.append(request);
}

bool RecordingNotificationCenter::click(const QString& identifier) {
    NotificationDelegate* receiver = delegate();
    if (!receiver) return false;
    // Searched newest first, so a repeated identifier stands for its latest request.
    for (auto it = m_added.crbegin(); it != m_added.crend(); ++it) {
        if (it->identifier != identifier) continue;
        bool completed = false;
        // The delegate must call the completion before it returns, since the flag is a local.
        receiver->didReceive(*it, [&completed] { completed = true; });
        return completed;
    }
    return false;
}

} // namespace vl

#include "moc_NotificationCenter.cpp"
