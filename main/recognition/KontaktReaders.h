#pragma once

#include "PlayerReaders.h"

// The three readers of Kontakt's window: the instrument's slot in the rack view (under its "out"
// label), the highlighted row of the browser list, and the instrument header above "Output:".
// The first two write a report line. Main thread (the report log).
namespace vl::KontaktLecture {

Name kontaktEmplacement(const QList<Ligne>& lines);
Name kontaktListe(const QList<Ligne>& lines);
Name kontakt(const QList<Ligne>& lines);

} // namespace vl::KontaktLecture
