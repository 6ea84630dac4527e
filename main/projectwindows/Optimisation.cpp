#include "Optimisation.h"

#include "logic/Texts.h"

#include "core/FileSize.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <set>

namespace vl::Optimisation {

std::vector<Ligne> candidats(const ProjetLogic::Lecture& lecture) {
    std::set<qint64> utilisees;
    for (const auto& p : lecture.pistes)
        if (p.regions > 0 && p.trancheId >= 0) utilisees.insert(p.trancheId);

    std::vector<Ligne> lignes;
    std::set<qint64> donnees;
    for (const auto& p : lecture.pistes) {
        if (p.regions != 0 || p.desactivee || p.trancheId < 0) continue;
        if (p.typeTranche != trancheInstrument && p.typeTranche != trancheAudio) continue;
        if (utilisees.contains(p.trancheId) || !donnees.insert(p.trancheId).second) continue;
        Ligne l;
        l.id = p.numero;
        l.nom = p.nom;
        l.tranche = p.trancheId;
        l.type = p.typeTranche;
        l.coche = p.typeTranche == trancheInstrument;
        if (!p.titreSine.isEmpty())
            l.detail = p.instrument + QStringLiteral(" : ") + p.titreSine;
        else if (!p.instrument.isEmpty())
            l.detail = p.instrument;
        else
            l.detail = p.typeTranche == trancheAudio ? tr("Audio track") : QStringLiteral("—");
        lignes.push_back(std::move(l));
    }
    return lignes;
}

qint64 taille(const QString& chemin) {
    const QFileInfo info(chemin);
    if (info.isSymLink() || !info.exists()) return 0;
    if (!info.isDir()) return allocatedSize(chemin);
    qint64 somme = 0;
    QDirIterator it(chemin, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        somme += allocatedSize(it.next());
    return somme;
}

std::vector<Poids> mesurer(const QString& paquet) {
    const QDir racine(paquet);
    QStringList alternatives;
    const QDir dossier(racine.filePath(QStringLiteral("Alternatives")));
    for (const QString& nom :
         dossier.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (!nom.startsWith(u'.')) alternatives << dossier.filePath(nom);
    auto somme = [&](const char* element) {
        qint64 total = 0;
        for (const QString& a : alternatives)
            total += taille(QDir(a).filePath(QString::fromUtf8(element)));
        return total;
    };

    std::vector<Poids> rows;
    rows.push_back({tr("Undo history"), somme("Undo Data.nosync"),
                    tr("Logic rebuilds it; emptying it makes saving and opening faster"), true});
    rows.push_back({tr("Project file backups"), somme("Project File Backups"),
                    tr("older versions of the project (File › Revert to)"), true});
    rows.push_back({tr("Autosave"), somme("Autosave"), tr("never copied"), true});
    rows.push_back({tr("Project data"), somme("ProjectData"),
                    tr("%ld alternative(s)", qint64(alternatives.size())), false});
    struct Dossier {
        const char* chemin;
        const char* note;
    };
    const Dossier dossiers[] = {
        {"Media/Audio Files", "audio recordings and imports"},
        {"Audio Files", "audio recordings and imports"},
        {"Media/Freeze Files.nosync", "frozen tracks: keep them"},
        {"Freeze Files.nosync", "frozen tracks: keep them"},
        {"Media/Bounces", "bounces"},
        {"Bounces", "bounces"},
        {"Media/Movie Files", "video"},
        {"Resources", "project resources"},
    };
    for (const Dossier& d : dossiers) {
        const QString chemin = QString::fromUtf8(d.chemin);
        if (const qint64 octets = taille(racine.filePath(chemin)); octets > 0)
            rows.push_back({chemin, octets, tr(d.note), false});
    }
    rows.push_back({tr("Whole project"), taille(paquet), QString(), false});
    return rows;
}

qint64 gainCopie(const std::vector<Poids>& poids, bool viderAnnulation, bool sansSauvegardes) {
    const QString annulation = tr("Undo history"), sauvegardes = tr("Project file backups"),
                  autosave = tr("Autosave");
    qint64 gain = 0;
    for (const Poids& p : poids)
        if ((viderAnnulation && p.id == annulation) || (sansSauvegardes && p.id == sauvegardes) ||
            p.id == autosave)
            gain += p.octets;
    return gain;
}

} // namespace vl::Optimisation
