#pragma once

#include "audio/ComponentRegistry.h"

#include <QString>

namespace vl::sim {

// How an effect component answers an instantiation.
struct EffectAnswer {
    enum class Kind { unit, fails, never };
    Kind kind = Kind::unit;
    // The latency the unit reports, in seconds (any double: negative, infinite, NaN).
    double latency = 0;
    // Seconds on the clock before the answer.
    double delay = 0;
};

// An effect component ("aufx", or "aumf" when `musicEffect`) by the simulated maker, whose units
// answer as `answer` says.
AudioComponentInfo effectComponent(const QString& name, std::uint32_t subType, EffectAnswer answer,
                                   bool musicEffect = false);

} // namespace vl::sim
