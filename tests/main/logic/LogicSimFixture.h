#pragma once

#include "TestEnv.h"
#include "input/Input.h"
#include "logic/LogicAX.h"
#include "sim/LogicBuilder.h"
#include "workspace/Workspace.h"

namespace vl::test {

// A test against the simulated Logic: the manual clock, a workspace and an event stream of its
// own, and LogicAX's cache and back-off as at launch.
class LogicSimTest : public EnvTest {
protected:
    LogicSimTest() { LogicAX::resetState(); }
    ~LogicSimTest() override { LogicAX::resetState(); }

    Workspace& workspace() { return m_workspace.workspace(); }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
};

} // namespace vl::test
