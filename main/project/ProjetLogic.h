#pragma once

#include "core/Task.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace vl::ProjetLogic {

// Reads and rewrites Logic's project data file ("Alternatives/<alternative>/ProjectData" inside a
// ".logicx" package) without Logic. Every operation takes the package folder's path. Stateless
// apart from the process-wide cache of instrument names.

// One track of the project's arrangement.
struct Piste {
    qint64 numero = 0; // as Logic shows it: the track entry's position plus 1
    QString nom;       // the track's name, empty when none
    QString jeu;       // the articulation set's name, empty when none
    int nArt = 0;      // number of names in `articulations`
    QStringList articulations;
    QString tranche;              // the channel strip's name
    QString instrument;           // the instrument plug-in's name
    qint64 objet = 0;             // the track's object id
    QString titreSine;            // the title of the sound loaded in the strip's sample player
    int regions = 0;              // region records of this track in the arrangement's events
    qint64 trancheId = -1;        // -1 when the track has no strip reference
    std::uint8_t typeTranche = 0; // 0x43 software instrument, 0x40 audio, 0 without a strip record
    bool desactivee = false;
    QString patchLogic;                   // the Logic patch loaded on the strip
    int niveau = 0;                       // the track entry's level byte
    std::vector<std::uint64_t> empreinte; // the Kontakt fingerprint, when asked for

    bool operator==(const Piste&) const = default;
};

// The result of one reading.
struct Lecture {
    QString fichier;           // the project data file read
    QDateTime date;            // its modification date
    std::vector<Piste> pistes; // the arrangement's tracks in track order
};

// The error of the package operations. File-system failures are raised as
// std::filesystem::filesystem_error with the system's own error code.
class Erreur final : public std::runtime_error {
public:
    enum class Cas {
        illisible, // no project data file, no arrangement to hide tracks in, or a copy's target exists
        ouvert,    // the project is open in Logic
        emptyName, // a track name that would be written empty
    };
    explicit Erreur(Cas cas);
    Cas cas() const { return m_cas; }

private:
    Cas m_cas;
};

// --- Reading ---------------------------------------------------------------------------------

// The package's tracks, read from its newest project data file (memory-mapped). With
// `empreintes`, the Kontakt fingerprint of every Kontakt strip is computed too. Nothing when the
// package has no readable project data file or the file holds no arrangement.
std::optional<Lecture> lire(const QString& paquet, bool empreintes = false);
// The tracks held by the bytes of a project data file; nothing without an arrangement.
std::optional<std::vector<Piste>> readData(QByteArrayView fichier, bool empreintes = false);

// The newest "ProjectData" of the package's alternatives (among equal dates, that of the
// alternative first by name).
std::optional<QString> donnees(const QString& paquet);
// Its modification date, or the distant past when there is none.
QDateTime dateDonnees(const QString& paquet);
// The earliest representable date (0001-01-01, UTC).
QDateTime passeLointain();

// --- Names from the data ---------------------------------------------------------------------

// The full name of the installed music-device component (type "aumu") with these codes; nothing
// when none matches or its name is empty. Answers, the empty one included, are cached for the
// life of the program.
std::optional<QString> nomComplet(std::uint32_t fabricant, std::uint32_t soustype);
// The title of the sound loaded in a sample player, from the plug-in state in a plug-in chunk's data.
std::optional<QString> titreSine(QByteArrayView donnees);

// How component names are found: (type, subtype, manufacturer) -> the name of the first matching
// component, empty when none. The default asks the machine's component registry.
using RechercheComposant = std::function<QString(std::uint32_t, std::uint32_t, std::uint32_t)>;
// Replaces the lookup and empties the name cache (tests, simulation). An empty function restores
// the default.
void definirRechercheComposant(RechercheComposant recherche);

// --- Writers, backups, package copies --------------------------------------------------------
// Each rewrite of a project data file is atomic: the new content is written to
// "ProjectData.velmor-tmp" beside it, synced, then renamed over "ProjectData".

// Rewrites the names of the tracks whose object ids are keys of `noms` (UTF-8, cut to at most 190
// bytes at a character boundary). The previous file is kept as "ProjectData avant renommage <date>";
// returns that backup's path. Raises Erreur illisible without a project data file, Erreur emptyName
// for an empty name (before anything is written).
QString renommer(const QString& paquet, const std::map<qint64, QString>& noms);
// Sets the deactivated flag of the channel strips `tranches`; returns the number of strip records changed.
int desactiver(const QString& paquet, const std::set<qint64>& tranches);
// Sets the hidden flag of the arrangement's tracks `numeros` (as Piste::numero); returns the number
// of track entries changed. Raises Erreur illisible also when the file has no arrangement.
int masquer(const QString& paquet, const std::set<qint64>& numeros);

// The newest renaming backup beside the project data file.
std::optional<QString> derniereSauvegarde(const QString& paquet);
// Puts the newest renaming backup back in place, keeping the current file as
// "ProjectData annulé <date>". False when there is nothing to undo.
bool annulerDernierRenommage(const QString& paquet);

// Copies the package to `cible`, leaving out backups, work files and "Autosave". Raises Erreur
// illisible when `cible` exists. On failure, removes what this copy created (and nothing else)
// before raising.
void copierProjet(const QString& source, const QString& cible);
// Copies the package as `copierProjet`, its project data file written renamed as `renommer` leaves
// it, in the same pass and without a backup. Raises as both, Erreur emptyName before anything is made.
void copyRenamed(const QString& source, const QString& cible, const std::map<qint64, QString>& noms);
// Whether an item of this name is left out of package copies.
bool exclu(const QString& nom);

// --- Logic and saves -------------------------------------------------------------------------

// Waits (polls every 0.5 s on the clock, at most 120 times) until Logic has finished writing the
// package's project data. `avant`: dateDonnees() taken just before asking Logic to save. True
// when the file settled after `avant` or Logic had nothing to save, false after about a minute.
Task<bool> attendreFinEnregistrement(QString paquet, QDateTime avant);

// The package of the ".logicx" document that an "AXDocument" value names (a file URL or a path),
// or nothing when it names none.
std::optional<QString> paquetDuDocument(const QString& document);

// What projetOuvert asks of Logic: the "AXDocument" value of each of its windows, in window order
// (nothing for a window whose value is not a text). Nothing when Logic does not run.
class LogicWindowSource {
public:
    virtual ~LogicWindowSource() = default;
    virtual std::optional<std::vector<std::optional<QString>>> documents() const = 0;
};
// The package of the project open in Logic: the first window whose document is in a package.
std::optional<QString> projetOuvert(const LogicWindowSource& logic);

} // namespace vl::ProjetLogic
