#include "LogicSession.h"

#include <atomic>

namespace vl {

namespace {
// Read by the delay engine's background reads.
std::atomic<LogicSession*> g_current{nullptr};

LogicSession& processSession() {
    // Never destroyed, so that it never outlives the notification centre it may listen to.
    static LogicSession* session = new LogicSession;
    return *session;
}
} // namespace

LogicSession& LogicSession::current() {
    LogicSession* session = g_current.load(std::memory_order_acquire);
    return session ? *session : processSession();
}

ScopedLogicSession::ScopedLogicSession(LogicSession& session) : m_previous(g_current.load()) {
    g_current.store(&session, std::memory_order_release);
}

ScopedLogicSession::~ScopedLogicSession() {
    g_current.store(m_previous, std::memory_order_release);
}

} // namespace vl
