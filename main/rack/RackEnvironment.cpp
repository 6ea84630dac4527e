/*
 * Supplies the empty fallback environment, built on first use.
 */
#include "RackEnvironment.h"

namespace vl {

RackEnvironment& ProcessDefault<RackEnvironment>::object() {
    static RackEnvironment empty;
    return empty;
}

} // namespace vl
