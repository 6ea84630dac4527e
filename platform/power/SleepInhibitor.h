#pragma once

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

// The system's inhibitor: logind's (LogindInhibitor.h), from the module "vl_logind" loaded at its
// first use, so that a program links and loads D-Bus only once it keeps the machine awake. Without
// the module every hold fails and says so.
SleepInhibitor& systemInhibitor();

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
