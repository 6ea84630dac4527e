/*
 * Adds the built-in audio components once every member is made and installed.
 */
#include "ProcessObjects.h"

namespace vl {

ProcessObjects::ProcessObjects() {
    ComponentRegistry::addBuiltIns(components);
}

} // namespace vl
