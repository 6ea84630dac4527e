#pragma once

#include "core/Task.h"

#include <functional>

namespace vl {

// What keeps a procedure from driving Logic now: a take Logic records (as the delay engine follows
// its Record button), or the pause another of the maker's applications asked for.
enum class HoldBack { none, recording, pause };

// Read now. Without an installed RecordState nothing follows a take, so only the pause counts.
HoldBack holdBack();

// Waits on the clock, looking every quarter second, until nothing holds Logic back. `waiting` is
// told what it waits for, once at first and again each time that changes; it is not called when
// nothing holds Logic back. Ends with the task that awaits it.
Task<void> awaitLogicFree(std::function<void(HoldBack)> waiting);

} // namespace vl
