#pragma once

#include <QDate>
#include <QString>

namespace vl {

// Dates of the diagnostics, from the clock's wall time (seconds since 1970).

// The platform's default description of a date: "2027-01-15 08:00:00 +0000" (UTC).
QString dateDescription(double wallTime);
// Local time of day with milliseconds: "HH:mm:ss.SSS".
QString timeWithMillis(double wallTime);

// A day as the UI language writes it in a sentence: "November 13, 2026", "13 novembre 2026",
// "13 de noviembre de 2026".
QString dayText(const QDate& day);

} // namespace vl
