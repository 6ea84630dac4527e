#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vl {

// The file name that a patch's results get in the output folder: the name with "/" (and NUL)
// replaced by "-", cut to fit 255 bytes with the extension, followed by ".json". Always one plain file
// name: a name that would be empty, or only dots, is prefixed with "_".
QString resultFileName(const QString& nom);

// The result file of one measurement.
struct ResultFile {
    QString patch;       // the patch's name
    QString chemin;      // the path of its package
    int note = 0;        // the test note used
    QJsonArray mesures;  // one object per measured articulation
    double wallTime = 0; // seconds since 1970, the time of writing

    QJsonObject toJson() const;
    // Writes the file into `folder` (created with its parents) atomically; returns its path. Throws
    // MeasureError when the folder cannot be made or the file cannot be written.
    QString write(const QString& folder) const;
};

// An onset or transition time as stored: milliseconds rounded half away from zero, or null.
QJsonValue millisecondes(const std::optional<double>& ms);

} // namespace vl
