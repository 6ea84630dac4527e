#include "SleepInhibitor.h"

#include "core/ProgramModule.h"

namespace vl {

namespace {

void setFailure(QString* failure, const QString& text) {
    if (failure) *failure = text;
}

class InProcessHold final : public SleepHold {
public:
    // `release` must not be empty, as the destructor calls it unchecked.
    explicit InProcessHold(std::function<void()> release) : m_release(std::move(release)) {}
    ~InProcessHold() override { m_release(); }

private:
    std::function<void()> m_release;
};

} // namespace

namespace {

// Stands for logind's inhibitor where its module is missing.
class MissingInhibitor final : public SleepInhibitor {
public:
    explicit MissingInhibitor(QString failure) : m_failure(std::move(failure)) {}
    std::unique_ptr<SleepHold> hold(const QString&, const QString&, QString* failure) override {
        setFailure(failure, m_failure);
        return nullptr;
    }

private:
    QString m_failure;
};

} // namespace

SleepInhibitor& systemInhibitor() {
    // Decided once for the process: a failed load is not tried again.
    static SleepInhibitor* const inhibitor = [] {
        QString failure;
        using Entry = SleepInhibitor* (*)();
        if (const auto entry = reinterpret_cast<Entry>(
                programModuleEntry(QStringLiteral("vl_logind"), "vlLogindInhibitor", &failure)))
            return entry();
        // Static, because the pointer to it is used after this lambda returns.
        static MissingInhibitor missing(failure);
        return static_cast<SleepInhibitor*>(&missing);
    }();
    return *inhibitor;
}

InProcessInhibitor::InProcessInhibitor() : m_state(std::make_shared<State>()) {}

std::unique_ptr<SleepHold> InProcessInhibitor::hold(const QString&, const QString& reason, QString* failure) {
    std::lock_guard guard(m_state->lock);
    // Counted before the check, so that refused requests are included.
    ++m_state->requests;
    if (!m_state->answering) {
        setFailure(failure, m_state->failure);
        return nullptr;
    }
    m_state->reasons.append(reason);
    // The hold may outlive the inhibitor: it keeps the state alive.
    return std::make_unique<InProcessHold>([state = m_state, reason] {
        // Runs in the hold's destructor, on whichever thread drops it, hence the lock.
        std::lock_guard guard(state->lock);
        // Takes out one entry only. With "a", "b", "a" held, dropping either "a" leaves "b", "a",
        // so the other hold still shows.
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
    // Affects later requests only; holds already granted keep their reasons listed.
    m_state->answering = answering;
    m_state->failure = std::move(failure);
}

} // namespace vl
