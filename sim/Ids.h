#pragma once

#include "ax/Element.h"

namespace vl::sim {

// A fresh element id, unique in the process (never `ax::applicationNode`).
ax::NodeId newId();

} // namespace vl::sim
