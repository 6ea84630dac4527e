#pragma once

#include "delays/EtatArticulations.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vl {

struct EntetePiste;

// The pure rules of the "Measure several tracks" window: its rows, ticks and estimates, the folders
// and names of the patches it makes, and the set files it looks up.
namespace LotRules {

// One row of the window's list.
struct Piste {
    int id = 0;
    QString nom;
    int index = 0;
    QString jeu;
    QString instrument;
    bool jeuAbsent = false;
    int nArt = 0;
    EtatArticulations etat;
    bool coche = false;
    QString resultat;
    std::optional<bool> ok;

    friend bool operator==(const Piste&, const Piste&) = default;
};

// Some articulations lack a delay, or no table matches the track.
bool incomplet(const EtatArticulations& etat);
// A row is ticked when its set has articulations and its delays are incomplete; with
// `seulementSelection` every selected track with articulations is.
bool cocher(int nArt, const EtatArticulations& etat, bool seulementSelection);
// The ticked rows, in list order.
QList<Piste> cochees(const QList<Piste>& pistes);
// Minutes of measuring the ticked rows that have articulations.
int dureeTotale(const QList<Piste>& pistes);
// The row's second line: instrument, set and count, a missing set file.
QString detailLine(const Piste& piste);

// The project file agrees with Logic's headers: every header's number names the same track in the
// file (the first track of a number counts). False without tracks.
struct FileTrack {
    qint64 numero = 0;
    QString nom;
};
bool fileIsCurrent(const std::vector<FileTrack>& fichier, const QList<EntetePiste>& entetes);

// The header of a row: the one with its number and name, else the first with its name.
std::optional<EntetePiste> headerFor(const QList<EntetePiste>& entetes, int index, const QString& nom);

// The patch's name for a track: "/" and ":" become "-", spaces and tabs are trimmed.
QString cleanedName(const QString& piste);
// The first of `base`, "base 2", "base 3"… with no "<name>.patch" in `dossier`.
QString nomLibre(const QString& base, const QString& dossier);
// The folder under which patches of the set file at `jeu` are filed (see the definition);
// "Without articulation set" in the UI language without a path.
QString dossierPour(const std::optional<QString>& jeu);
// The articulation set a patch's "data.plist" names; nothing when it names none or cannot be read.
std::optional<QString> jeuDuPatch(const QString& patch);

// File name → path of every ".plist" under the roots, walked in order, linked folders not
// followed; the first file of a name wins.
QHash<QString, QString> indexArtSets(const QStringList& roots);

} // namespace LotRules
} // namespace vl
