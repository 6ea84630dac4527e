#pragma once

#include "core/Task.h"

#include <cstdint>

namespace vl {

class Finition;

// Whether Logic has finished loading a project: its processor load and how fast it answers.
namespace LogicIdle {

// Seconds between samples, calm samples in a row that end the wait, and its limit.
inline constexpr double periode = 0.5;
inline constexpr int calmesVoulus = 6;
inline constexpr double limite = 240;

// The load in percent between two processor-time readings (nanoseconds) `dt` seconds apart. The
// difference wraps around as unsigned 64-bit arithmetic does, so a failed reading (0) gives an
// enormous load rather than a negative one. 0 when `dt` is not positive.
double charge(std::uint64_t avant, std::uint64_t after, double dt);
// A sample is calm below 35 % of load and below 0.15 s of answer time.
bool calme(double charge, double sonde);

// Waits until Logic is idle: a sample every 0.5 s of its processor load and of the time it takes
// to list its windows and their titles (3 s time-out per request), until six calm samples in a
// row or 240 s. Shows the seconds in `f.etape()` and logs one closing line; returns at once,
// without a trace, when Logic does not run.
Task<void> attendreLogicLibre(Finition& f);

} // namespace LogicIdle
} // namespace vl
