// Linked into every test program of the program's own code: each TestEnv there holds a fresh set of
// the objects the program keeps for its whole run.
#include "ProcessObjects.h"
#include "TestEnv.h"

namespace {

const bool registered = [] {
    vl::test::setObjectsMaker([] { return std::shared_ptr<void>(std::make_shared<vl::ProcessObjects>()); });
    return true;
}();

} // namespace
