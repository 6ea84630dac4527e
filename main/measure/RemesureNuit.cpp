#include "RemesureNuit.h"

#include "Mesure.h"
#include "MesureLot.h"
#include "OvernightRules.h"

#include "core/Clock.h"
#include "core/Folders.h"
#include "logic/AutreAppli.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "patches/PatchLib.h"
#include "patches/PatchTrackCreation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace vl {

namespace {

using namespace OvernightRules;

QString dans(const QString& nom) {
    return RemesureNuit::dossier() + QLatin1Char('/') + nom;
}

// A control file's text; a missing file is empty and no fault, anything else that cannot be read
// is empty with the reason. Only regular files are opened, so a pipe cannot hold the run.
Lecture lireControle(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    if (!info.isFile()) return {{}, QStringLiteral("pas un fichier")};
    if (info.size() > maxSize) return {{}, QStringLiteral("plus de 16 Mo")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, QStringLiteral("illisible")};
    const QByteArray bytes = file.read(maxSize + 1);
    if (bytes.size() > maxSize) return {{}, QStringLiteral("plus de 16 Mo")};
    return decoder(bytes);
}

// Appends to an existing file; a missing one is written whole, atomically. Never through a link,
// and an existing file that cannot be opened is left as it is. Errors are ignored.
void ajouter(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.isSymLink()) return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
        file.write(bytes);
        return;
    }
    if (info.exists()) return;
    QSaveFile whole(path);
    if (!whole.open(QIODevice::WriteOnly)) return;
    whole.write(bytes);
    whole.commit();
}

bool existe(const QString& nom) {
    return QFileInfo::exists(dans(nom));
}

} // namespace

RemesureNuit::RemesureNuit(PatchLib& library) : m_library(library) {}

RemesureNuit::~RemesureNuit() = default;

QString RemesureNuit::dossier() {
    return Folders::current().inHome(QStringLiteral("Music/VelmorTarnly/nuit"));
}

void RemesureNuit::ecouter() {
    if (m_polling.active() > 0 || !QFileInfo(dossier()).isDir()) return;
    m_polling.start(surveiller());
}

Task<void> RemesureNuit::surveiller() {
    for (;;) {
        co_await sleep(10);
        verifier();
    }
}

void RemesureNuit::verifier() {
    if (m_enCours || !existe(QStringLiteral("go.txt"))) return;
    // One measuring job at a time: the request waits until nothing else measures.
    if (MesureTarnly::enCours() || (m_batch && m_batch->occupe())) return;
    QFile::remove(dans(QStringLiteral("go.txt")));
    m_enCours = true;
    m_tasks.start(lancer(), [this] { m_enCours = false; });
}

void RemesureNuit::etat(const QString& message) {
    ajouter(dans(QStringLiteral("etat.txt")), stateLine(Clock::current().wallTime(), message).toUtf8());
}

void RemesureNuit::marquer(const QString& entree, const QString& issue) {
    ajouter(dans(QStringLiteral("faits.txt")), (entree + QLatin1Char('\n')).toUtf8());
    etat(QStringLiteral("  → ") + issue);
}

void RemesureNuit::copyResults(const QString& entree, double debut) {
    const QString copies = dans(QStringLiteral("resultats"));
    const QFileInfo copiesFolder(copies);
    if (copiesFolder.isSymLink() || !copiesFolder.isDir()) return;
    const QString cible = copies + QLatin1Char('/') + copyName(entree);
    const qint64 depuis = qint64(std::floor(debut * 1000));
    // Oldest first: when several qualify, the newest is the copy that remains.
    const QFileInfoList items =
        QDir(MesureTarnly::dossierMesures()).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& item : items) {
        if (item.suffix() != QLatin1String("json")) continue;
        const QDateTime date = item.lastModified();
        if (!date.isValid() || date.toMSecsSinceEpoch() < depuis) continue;
        if (QFileInfo(cible).isSymLink() || QFileInfo::exists(cible)) QFile::remove(cible);
        QFile::copy(item.filePath(), cible);
    }
}

Task<void> RemesureNuit::lancer() {
    const std::optional<QString> outil = MesureTarnly::outil();
    if (!outil) {
        etat(QStringLiteral("ERREUR outil de mesure absent"));
        co_return;
    }
    const Lecture liste = lireControle(dans(QStringLiteral("liste.txt")));
    const Lecture doneRead = lireControle(dans(QStringLiteral("faits.txt")));
    const QStringList listEntries = entrees(liste.texte);
    const QSet<QString> faitsLus = faits(doneRead.texte);
    QDir(dossier()).mkdir(QStringLiteral("resultats"));

    if (!liste.probleme.isEmpty())
        etat(QStringLiteral("ATTENTION liste.txt ignoré (") + liste.probleme + QLatin1Char(')'));
    if (!doneRead.probleme.isEmpty())
        etat(QStringLiteral("ATTENTION faits.txt ignoré (") + doneRead.probleme + QLatin1Char(')'));
    etat(debut(listEntries.size(), faitsLus.size()));
    const AutreAppli::Occupation occupation;

    // The list's entries are relative to the user's instrument patches.
    const QString racine = QDir::cleanPath(MesureLot::racinePatches());
    for (qsizetype k = 0; k < listEntries.size(); ++k) {
        const QString& entree = listEntries[k];
        if (existe(QStringLiteral("stop.txt"))) {
            etat(QStringLiteral("ARRÊT demandé"));
            break;
        }
        if (faitsLus.contains(entree)) continue;
        if (!LogicAX::app()) {
            etat(QStringLiteral("ERREUR Logic fermé — arrêt"));
            break;
        }
        const QString piste = trackName(entree);
        etat(creation(k + 1, listEntries.size(), entree));
        const std::optional<QString> chemin = patchPath(racine, entree);
        if (!chemin) {
            etat(QStringLiteral(
                "  ÉCHEC création : The entry is not a patch inside the instrument patch folder."));
            marquer(entree, QStringLiteral("echec-creation"));
            continue;
        }
        TarnlyPatch patch{*chemin, {}, {}, piste, {}, 99, {}};
        for (const TarnlyPatch& known : m_library.patches()) {
            if (known.path == *chemin) {
                patch = known;
                break;
            }
        }

        PatchTrackMaker maker;
        const auto [cree, phrase] = co_await createPatchTrack(maker, patch);
        if (!cree) {
            etat(QStringLiteral("  ÉCHEC création : ") + phrase);
            marquer(entree, QStringLiteral("echec-creation"));
            continue;
        }
        // The new track is the only selected one: its number makes the measurement select it and
        // no older track of the same name, and only it is ever deleted.
        std::optional<EntetePiste> newHeader = soleSelected(co_await maker.entetesPistes());
        if (newHeader && newHeader->index <= 0) newHeader.reset();

        co_await sleep(4);
        const double measureStart = Clock::current().wallTime();
        const MesureTarnly::Resultat resultat = co_await MesureTarnly::mesurerPisteCourante(
            *outil, false, piste, newHeader ? std::optional<int>(newHeader->index) : std::nullopt,
            std::nullopt);
        etat(mesure(resultat.n, resultat.note));
        copyResults(entree, measureStart);

        bool deleted = false;
        if (newHeader) {
            PatchTrackMaker lecture;
            if (sameTrack(co_await lecture.entetesPistes(), *newHeader)) {
                // Logic asks before deleting: answered, and the deletion checked.
                PatchTrackMaker suppression;
                TrackCreation deletion(suppression);
                deleted = co_await deletion.deleteTrack();
            }
        }
        if (deleted)
            co_await sleep(1);
        else
            etat(QStringLiteral("  (piste non supprimée)"));
        marquer(entree, resultat.n > 0 ? QStringLiteral("ok") : QStringLiteral("echec-mesure"));
    }
    etat(QStringLiteral("FIN"));
}

} // namespace vl
