/*
 * Finds the newest project data file of a package and reads its tracks. donnees, dateDonnees and
 * lire each search the disk again through find, so two calls in a row may answer for different
 * files. lire takes path and date from one search and maps the file only for the time of the
 * reading.
 */
#include "ProjetLogic.h"

#include "core/FileTimes.h"
#include "core/MappedFile.h"

namespace vl::ProjetLogic {

QDateTime passeLointain() {
    return QDateTime::fromSecsSinceEpoch(-62135769600LL, Qt::UTC);
}

namespace {

struct Found {
    QString fichier;
    QDateTime date;
};

std::optional<Found> find(const QString& paquet) {
    QString alternatives = paquet;
    if (!alternatives.isEmpty() && !alternatives.endsWith(u'/')) alternatives += u'/';
    alternatives += QStringLiteral("Alternatives");
    const auto found = newestInSubfolders(alternatives, QStringLiteral("ProjectData"));
    if (!found) return std::nullopt;
    return Found{found->path, QDateTime::fromMSecsSinceEpoch(found->modifiedMs)};
}

} // namespace

std::optional<QString> donnees(const QString& paquet) {
    auto found = find(paquet);
    if (!found) return std::nullopt;
    return found->fichier;
}

QDateTime dateDonnees(const QString& paquet) {
    const auto found = find(paquet);
    // Without a file the answer is the distant past, so a first file written later counts as newer
    // in attendreFinEnregistrement.
    return found ? found->date : passeLointain();
}

std::optional<Lecture> lire(const QString& paquet, bool empreintes) {
    const auto found = find(paquet);
    if (!found) return std::nullopt;
    const MappedFile donnees(found->fichier);
    if (!donnees.isOpen()) return std::nullopt;
    auto pistes = readData(donnees.bytes(), empreintes);
    if (!pistes) return std::nullopt;
    return Lecture{found->fichier, found->date, std::move(*pistes)};
}

} // namespace vl::ProjetLogic
