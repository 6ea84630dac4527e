#pragma once

#include "SleepInhibitor.h"

#include <QDBusConnection>

namespace vl {

// logind's Inhibit ("sleep:idle", mode "block"): the hold is the file descriptor logind hands back,
// which closes with the hold or with the process.
class LogindInhibitor final : public SleepInhibitor {
public:
    // The bus to ask; the system bus by default.
    explicit LogindInhibitor(std::function<QDBusConnection()> bus = &QDBusConnection::systemBus,
                             int timeoutMs = 3000);
    std::unique_ptr<SleepHold> hold(const QString& who, const QString& reason, QString* failure) override;

private:
    std::function<QDBusConnection()> m_bus;
    int m_timeoutMs;
};

} // namespace vl
