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

std::optional<Found> trouver(const QString& paquet) {
    QString alternatives = paquet;
    if (!alternatives.isEmpty() && !alternatives.endsWith(u'/')) alternatives += u'/';
    alternatives += QStringLiteral("Alternatives");
    const auto trouve = newestInSubfolders(alternatives, QStringLiteral("ProjectData"));
    if (!trouve) return std::nullopt;
    return Found{trouve->path, QDateTime::fromMSecsSinceEpoch(trouve->modifiedMs)};
}

} // namespace

std::optional<QString> donnees(const QString& paquet) {
    auto trouve = trouver(paquet);
    if (!trouve) return std::nullopt;
    return trouve->fichier;
}

QDateTime dateDonnees(const QString& paquet) {
    const auto trouve = trouver(paquet);
    return trouve ? trouve->date : passeLointain();
}

std::optional<Lecture> lire(const QString& paquet, bool empreintes) {
    const auto trouve = trouver(paquet);
    if (!trouve) return std::nullopt;
    const MappedFile donnees(trouve->fichier);
    if (!donnees.isOpen()) return std::nullopt;
    auto pistes = lireDonnees(donnees.bytes(), empreintes);
    if (!pistes) return std::nullopt;
    return Lecture{trouve->fichier, trouve->date, std::move(*pistes)};
}

} // namespace vl::ProjetLogic
