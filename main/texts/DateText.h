#pragma once

#include <QString>

namespace vl {

// Dates of the diagnostics, from the clock's wall time (seconds since 1970).

// The platform's default description of a date: "2027-01-15 08:00:00 +0000" (UTC).
QString dateDescription(double wallTime);
// Local time of day with milliseconds: "HH:mm:ss.SSS".
QString timeWithMillis(double wallTime);

} // namespace vl
