#pragma once

#include "EntetePiste.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace vl::driver {

// One pass of the unfolding of the selection over the headers as read (sorted by number). For
// each stack in `retenus`, in list order, its sub-tracks join `retenus`:
// - a folded stack (the next header's number is not the next number) holds every number up to the
//   next header, or the 2000 that follow it when it is the last; it is returned, to be opened,
//   unless it is in `ouvertes`;
// - an open stack with a known nesting level (`niveaux`, by number) holds the run of headers with
//   a known, higher level that follows it;
// - else it holds the run of headers that follows it under another Accessibility parent or
//   indented more than 6 points further.
// A stack retained during the pass is itself unfolded when the pass reaches it.
QList<EntetePiste> unfoldPass(const QList<EntetePiste>& liste, const QHash<int, int>& niveaux,
                              const QList<int>& ouvertes, QSet<int>& retenus);

} // namespace vl::driver
