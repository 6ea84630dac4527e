#pragma once

#include "logic/EntetePiste.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

// The pure rules of the overnight re-measuring's control files: reading the list and the handled
// entries, the progress log's lines, the names an entry gives, and which track may be deleted.
namespace OvernightRules {

// A control file larger than this is not read: it counts as unreadable.
inline constexpr qint64 maxSize = 16 * 1024 * 1024;

// The text of a control file, or why it could not be used (empty when missing: that is no fault).
struct Lecture {
    QString texte;
    QString probleme;
};
// Decodes a control file's bytes as UTF-8; a file that is not UTF-8 gives the problem instead.
Lecture decoder(const QByteArray& bytes);

// Trims tabs and space separators at both ends; a carriage return is no blank and stays.
QString withoutBlanks(const QString& text);

// The entries of "liste.txt" in file order: lines split at line feeds, trimmed, with empty lines
// and those beginning with "#" left out.
QStringList entrees(const QString& texte);
// The handled entries of "faits.txt": its non-empty lines, untrimmed.
QSet<QString> faits(const QString& texte);

// One line of "etat.txt": the UTC date-time to the second, two spaces, the message, a line feed.
QString stateLine(double wallSeconds, const QString& message);

// "DÉBUT n patches (m déjà faits)".
QString debut(qsizetype total, qsizetype alreadyDone);
// "[k/n] entry — création de la piste".
QString creation(qsizetype position, qsizetype total, const QString& entree);
// "  mesure : n articulations — note".
QString mesure(int n, const QString& note);

// The result copy's file name: the entry with every "/" doubled into "__", then ".json".
QString copyName(const QString& entree);
// The track name: the entry's last path component without any ".patch".
QString trackName(const QString& entree);
// The package an entry names under `racine`; nothing when the entry leads out of it or names no
// package inside it (`racine` is an absolute, clean path).
std::optional<QString> patchPath(const QString& racine, const QString& entree);

// The one selected header, when exactly one is selected.
std::optional<EntetePiste> soleSelected(const QList<EntetePiste>& entetes);
// The headers show exactly the noted track selected, by number and name.
bool sameTrack(const QList<EntetePiste>& entetes, const EntetePiste& notee);

} // namespace OvernightRules
} // namespace vl
