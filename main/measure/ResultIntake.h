#pragma once

#include "delays/DelaiArticulation.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl::MesureTarnly {

// The delay group of one result file of the measuring tool: `bytes` is the file, `fileName` its
// name without extension (the instrument's name when the file gives none). Nothing when the file
// is not a JSON object with a "mesures" array of objects, or no articulation has a delay. A name
// that is no valid text (an unpaired surrogate) counts as absent: the table could not keep it.
std::optional<DelaiGroupe> groupFromJson(const QByteArray& bytes, const QString& fileName);
// The same, read from the file at `path`.
std::optional<DelaiGroupe> groupe(const QString& path);

// All measured articulations give almost the same delay (five or more within 16 ms): the set
// probably does not switch the instrument.
bool suspecte(const DelaiGroupe& groupe);
// A result answers the articulation set it was asked for: no articulation is named after the
// temporary patch or after the measured patch itself (the tool then found no set and measured the
// patch as one sound) and, when the set's articulations are known, each is one of them. The
// group's instrument is the patch's name as the tool wrote it.
bool answersSet(const DelaiGroupe& groupe, const QStringList& setArticulations);

// One entry of the tool's output folder.
struct ResultCandidate {
    QString path;
    std::optional<QDateTime> modified;
};
// The result of a run started at `debut`: the newest ".json" modified at or after `debut` minus one
// second; the first in listing order on a tie. Empty when none.
QString pickResult(const QList<ResultCandidate>& listing, const QDateTime& debut);
// The output folder's entries with their modification dates; empty when it cannot be listed.
QList<ResultCandidate> lister(const QString& folder);

// The progress text of one chunk of the tool's output: its last non-empty line, trimmed of spaces
// and tabs, cut to 90 characters. Nothing when the chunk has no such line.
std::optional<QString> progressLine(const QByteArray& chunk);

// The names a measurement is stored under: the track, the set without ".plist", the patch's file
// name and the instrument, without the temporary patches' names.
QStringList cles(const QString& piste, const QString& jeu, const QString& patchName,
                 const QString& instrument);
// The temporary patches' names begin with one of these.
bool isTemporaryName(const QString& name);
// "Velmor mesure " and the seconds since 1970 modulo 1,000,000.
QString temporaryPatchName(double wallSeconds);

} // namespace vl::MesureTarnly
