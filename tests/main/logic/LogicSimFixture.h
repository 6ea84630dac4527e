#pragma once

#include "LogicTest.h"
#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

namespace vl::test {

// A test against the simulated Logic: the manual clock, a workspace and an event stream of its
// own, and the Logic layer's state as at launch.
class LogicSimTest : public LogicTest {
protected:
    InProcessWorkspace& workspace() { return m_workspace.workspace(); }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
};

} // namespace vl::test
