#pragma once

#include "Track.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vl::sim {

// What Logic stores of one track in its project data file.
struct SavedTrack {
    Track track;
    QString set; // the articulation set's name, empty when none
    QStringList articulations;
    int regions = 0;
};

// The project data file Logic writes for its tracks: one arrangement holding each track in order
// with its name and level, its channel strip (named after the instrument) with the instrument's
// record (its short name, the patch it was loaded from, a SINE player's title, a Kontakt state),
// its articulation set and its regions.
QByteArray projectDataFile(const std::vector<SavedTrack>& tracks);

// The tracks of a project data file as Logic loads them when it opens the project: names,
// levels, instruments and the patches they came from, in arrangement order. A track followed by
// tracks of a deeper level is a folder stack. Empty when the file holds no arrangement.
std::vector<Track> loadedTracks(const QByteArray& file);

} // namespace vl::sim
