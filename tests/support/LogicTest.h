#pragma once

#include "TestEnv.h"

#include "logic/LogicSession.h"

namespace vl::test {

// A Logic-layer state as at launch, current for the holder's lifetime.
class FreshLogicSession {
public:
    LogicSession& session() { return m_session; }

private:
    LogicSession m_session;
    ScopedLogicSession m_scope{m_session};
};

// The fixture of every test of the program's Logic layer and what runs on it: the test
// environment and a fresh Logic-layer state, dropped before the environment's clock.
class LogicTest : public EnvTest {
protected:
    FreshLogicSession logicSession;
};

} // namespace vl::test
