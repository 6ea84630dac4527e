#include "ProjetLogic.h"

#include "core/MappedFile.h"

#include <QDir>
#include <QFileInfo>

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
    const QDir alternatives(QDir(paquet).filePath(QStringLiteral("Alternatives")));
    const QStringList entrees = alternatives.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::optional<Found> choisi;
    for (const QString& entree : entrees) {
        const QString fichier = QDir(alternatives.filePath(entree)).filePath(QStringLiteral("ProjectData"));
        const QFileInfo info(fichier);
        if (!info.exists()) continue;
        QDateTime date = info.lastModified();
        if (!date.isValid()) date = passeLointain();
        if (!choisi || date > choisi->date) choisi = Found{fichier, date};
    }
    return choisi;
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
