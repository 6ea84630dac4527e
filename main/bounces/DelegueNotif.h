#pragma once

#include "notifications/NotificationCenter.h"

namespace vl {

// What the bounce notifications answer: shown as a banner with sound while the program is in front;
// a click reveals the file in the file manager, or opens its folder when the file is gone.
class DelegueNotif final : public NotificationDelegate {
public:
    int willPresent(const NotificationRequest& request) override;
    void didReceive(const NotificationRequest& request, std::function<void()> completion) override;
};

} // namespace vl
