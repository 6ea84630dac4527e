#include "Workspace.h"

#include "InProcessWorkspace.h"

namespace vl {

// This platform has no registry of running applications to ask: the system's workspace is the
// in-process one.
Workspace& Workspace::current() {
    return InProcessWorkspace::current();
}

} // namespace vl

#include "moc_Workspace.cpp"
