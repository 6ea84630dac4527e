#pragma once

#include <QString>

namespace vl {

// The shared report log of the long jobs against Logic: the last 6000 lines of the run, kept in
// memory and written as a whole to "renommage-kontakt.txt" in the report folder every 200 new
// lines, on `vider`, and after every line while `immediat` is on. Main thread only.
namespace KontaktLecture {

// Adds one line (without line feed); the log adds no prefix of its own.
void trace(const QString& line);
// Writes the file now. Write errors are ignored; the lines stay in memory.
void vider();

// On while the sound capture runs: every line is written at once.
bool immediat();
void setImmediat(bool on);

// Forgets the lines of the run and turns `immediat` off, as at launch.
void reset();

} // namespace KontaktLecture
} // namespace vl
