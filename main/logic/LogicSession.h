#pragma once

#include "AutreAppli.h"
#include "KontaktLecture.h"
#include "LogicAX.h"
#include "Perf.h"
#include "ScrollActivity.h"
#include "core/Installed.h"

namespace vl {

// The Logic layer's program state for one run: LogicAX's bundle-identifier cache and back-off,
// AutreAppli's pause and job counter, the scroll state, the report log and the smoothness
// measurements. The application delegate owns the run's session and installs it; a test installs a
// fresh one (vl::test::LogicTest). The namespaces' functions act on the current session.
class LogicSession final {
public:
    LogicSession() = default;
    LogicSession(const LogicSession&) = delete;
    LogicSession& operator=(const LogicSession&) = delete;

    // The installed session, or the process's own while none is. Any thread; a session stays
    // alive as long as background reads started under it may run.
    static LogicSession& current();

    LogicAX::State& logicAX() { return m_logicAX; }
    AutreAppli::State& autreAppli() { return m_autreAppli; }
    ScrollActivity::State& scrollActivity() { return m_scrollActivity; }
    KontaktLecture::State& kontaktLecture() { return m_kontaktLecture; }
    Perf::State& perf() { return m_perf; }

private:
    LogicAX::State m_logicAX;
    AutreAppli::State m_autreAppli;
    ScrollActivity::State m_scrollActivity;
    KontaktLecture::State m_kontaktLecture;
    Perf::State m_perf;
};

// The process's own session, made on first use and never destroyed (it may listen to the
// notification centre), unless a scope installs another.
template <> struct ProcessDefault<LogicSession> { static LogicSession& object(); };

inline LogicSession& LogicSession::current() {
    return Installed<LogicSession>::get();
}

// Makes `session` the current one for its lifetime, then restores the previous one. Main thread.
using ScopedLogicSession = Installed<LogicSession>::Scope;

} // namespace vl
