#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace vl {

// Keeps the machine awake while it lives; released when destroyed, or with the process.
class SleepHold {
public:
    virtual ~SleepHold() = default;
};

// Where a process asks the system not to sleep while it works (its activity).
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;
    // Holds idle and system sleep off for `reason`, on behalf of `who`. Nothing when the system does
    // not grant it; `failure` (when given) then says why.
    virtual std::unique_ptr<SleepHold> hold(const QString& who, const QString& reason, QString* failure) = 0;
};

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

// The in-process inhibitor of the sim and the tests: it records the reasons held.
class InProcessInhibitor final : public SleepInhibitor {
public:
    InProcessInhibitor();
    std::unique_ptr<SleepHold> hold(const QString& who, const QString& reason, QString* failure) override;

    // The reasons of the holds alive now, in the order they were taken.
    QStringList reasons() const;
    // How many holds were asked for, granted or not.
    int requests() const;
    // Whether holds are granted; when not, `failure` is what a request is told.
    void setAnswering(bool answering, QString failure = QStringLiteral("no answer"));

private:
    struct State {
        mutable std::mutex lock;
        QStringList reasons;
        int requests = 0;
        bool answering = true;
        QString failure;
    };
    std::shared_ptr<State> m_state;
};

} // namespace vl
