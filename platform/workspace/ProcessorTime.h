#pragma once

#include <cstdint>
#include <functional>

namespace vl {

// The processor time (user plus system) a process has used, in nanoseconds; 0 when it cannot be
// read. A process of this program that stands for another application (the simulated Logic)
// answers for its own process identifier through a registered source; any other identifier is
// read from the system. Main thread.
std::uint64_t processorTime(std::int32_t pid);

using ProcessorTimeSource = std::function<std::uint64_t()>;
// Answers for `pid` from now on; an empty source removes it.
void setProcessorTimeSource(std::int32_t pid, ProcessorTimeSource source);

// The system's reading, without the registered sources: the user and system times of the
// process's "stat" record. 0 when the process does not exist or the record does not parse.
std::uint64_t systemProcessorTime(std::int32_t pid);

} // namespace vl
