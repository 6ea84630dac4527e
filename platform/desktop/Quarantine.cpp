/*
 * Satisfies the interface with an empty body that ignores its path.
 */
#include "Quarantine.h"

namespace vl::Quarantine {

void clear(const QString&) {}

} // namespace vl::Quarantine
