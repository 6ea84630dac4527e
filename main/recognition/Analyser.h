#pragma once

#include "PlayerReaders.h"

namespace vl::KontaktLecture {

// The loaded sound's name read from the recognised lines of a player's window: the Kontakt
// readers, the reading rules, the player's built-in reader, then a generic guess for players no
// reader names. Records which step gave the name (`origine`) and whether it is a guess.
Name analyser(const QList<Ligne>& lines, const QString& lecteur);

// Of the last `analyser` of the current session.
QString origine();
bool generique();

} // namespace vl::KontaktLecture
