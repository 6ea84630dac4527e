#include "SleepInhibitor.h"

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
    call << QStringLiteral("sleep:idle") << who << reason << QStringLiteral("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        setFailure(failure, reply.errorName().isEmpty() ? QStringLiteral("no answer") : reply.errorName());
        return nullptr;
    }
    const QList<QVariant> arguments = reply.arguments();
    const auto fd = arguments.isEmpty() ? QDBusUnixFileDescriptor()
                                        : qvariant_cast<QDBusUnixFileDescriptor>(arguments.front());
    if (!fd.isValid()) {
        setFailure(failure, QStringLiteral("no file descriptor in the answer"));
        return nullptr;
    }
    return std::make_unique<LogindHold>(fd);
}

namespace {

class InProcessHold final : public SleepHold {
public:
    explicit InProcessHold(std::function<void()> release) : m_release(std::move(release)) {}
    ~InProcessHold() override { m_release(); }

private:
    std::function<void()> m_release;
};

} // namespace

InProcessInhibitor::InProcessInhibitor() : m_state(std::make_shared<State>()) {}

std::unique_ptr<SleepHold> InProcessInhibitor::hold(const QString&, const QString& reason, QString* failure) {
    std::lock_guard guard(m_state->lock);
    ++m_state->requests;
    if (!m_state->answering) {
        setFailure(failure, m_state->failure);
        return nullptr;
    }
    m_state->reasons.append(reason);
    // The hold may outlive the inhibitor: it keeps the state alive.
    return std::make_unique<InProcessHold>([state = m_state, reason] {
        std::lock_guard guard(state->lock);
        state->reasons.removeOne(reason);
    });
}

QStringList InProcessInhibitor::reasons() const {
    std::lock_guard guard(m_state->lock);
    return m_state->reasons;
}

int InProcessInhibitor::requests() const {
    std::lock_guard guard(m_state->lock);
    return m_state->requests;
}

void InProcessInhibitor::setAnswering(bool answering, QString failure) {
    std::lock_guard guard(m_state->lock);
    m_state->answering = answering;
    m_state->failure = std::move(failure);
}

} // namespace vl
