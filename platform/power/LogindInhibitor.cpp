/*
 * Asks logind over D-Bus to hold off sleep and turns the descriptor it answers with into a hold.
 * Each request is one blocking call that passes three checks in turn: a connected bus, a proper
 * reply and a valid descriptor. The first check to fail writes its reason and gives no hold.
 */
#include "LogindInhibitor.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

namespace vl {

namespace {

void setFailure(QString* failure, const QString& text) {
    if (failure) *failure = text;
}

class LogindHold final : public SleepHold {
public:
    explicit LogindHold(QDBusUnixFileDescriptor fd) : m_fd(std::move(fd)) {}

private:
    // Its copy of the descriptor closes (and logind lets go) when the last copy goes.
    QDBusUnixFileDescriptor m_fd;
};

} // namespace

LogindInhibitor::LogindInhibitor(std::function<QDBusConnection()> bus, int timeoutMs)
    : m_bus(std::move(bus)), m_timeoutMs(timeoutMs) {}

std::unique_ptr<SleepHold> LogindInhibitor::hold(const QString& who, const QString& reason,
                                                 QString* failure) {
    QDBusConnection bus = m_bus();
    if (!bus.isConnected()) {
        const QDBusError error = bus.lastError();
        setFailure(failure, error.isValid() ? error.name() : QStringLiteral("no bus"));
        return nullptr;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // The order is fixed by the D-Bus method: what is held off, who asks, why, and the mode.
    call << QStringLiteral("sleep:idle") << who << reason << QStringLiteral("block");
    // Blocks the calling thread for at most `m_timeoutMs`.
    const QDBusMessage reply = bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        setFailure(failure, reply.errorName().isEmpty() ? QStringLiteral("no answer") : reply.errorName());
        return nullptr;
    }
    const QList<QVariant> arguments = reply.arguments();
    // An empty reply and an argument of another type both end as an invalid descriptor, which the
    // next test catches.
    const auto fd = arguments.isEmpty() ? QDBusUnixFileDescriptor()
                                        : qvariant_cast<QDBusUnixFileDescriptor>(arguments.front());
    if (!fd.isValid()) {
        setFailure(failure, QStringLiteral("no file descriptor in the answer"));
        return nullptr;
    }
    // The copies share one descriptor, so it stays open in the hold after the reply is gone.
    return std::make_unique<LogindHold>(fd);
}

} // namespace vl
