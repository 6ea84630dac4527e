/*
 * Holds the decisions of the batch that need no dialogue with Logic: which rows to tick, how long
 * they take, which header matches a row, and how patches are named and filed. The functions keep
 * no state between calls; some read the disk, to look for names already taken, the set stored in a
 * patch or the set files. A patch's name goes through `cleanedName` and then `nomLibre`, its
 * folder comes from `dossierPour`.
 */
#include "LotRules.h"

#include "core/Plist.h"
#include "logic/EntetePiste.h"
#include "texts/Texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

namespace vl::LotRules {

bool incomplet(const EtatArticulations& etat) {
    return etat.cas == EtatArticulations::Cas::partiel || etat.cas == EtatArticulations::Cas::inconnu;
}

// A row without articulations is not ticked even when it was selected, as there would be nothing
// to play.
bool cocher(int nArt, const EtatArticulations& etat, bool seulementSelection) {
    if (nArt <= 0) return false;
    return incomplet(etat) || seulementSelection;
}

QList<Piste> cochees(const QList<Piste>& pistes) {
    QList<Piste> out;
    for (const Piste& p : pistes)
        if (p.coche) out.append(p);
    return out;
}

// Counts the rows `mesurer` really plays: those ticked without articulations are left out.
int dureeTotale(const QList<Piste>& pistes) {
    int total = 0;
    for (const Piste& p : pistes)
        if (p.coche && p.nArt > 0) total += dureeMesure(p.nArt);
    return total;
}

QString detailLine(const Piste& piste) {
    QString text;
    if (!piste.instrument.isEmpty()) text += piste.instrument + QStringLiteral(" · ");
    text += piste.jeu.isEmpty()
                ? tr("No articulation set")
                : trCount("%@ · %ld articulations", qint64(piste.nArt), piste.jeu, qint64(piste.nArt));
    if (piste.jeuAbsent) text += QStringLiteral(" · ") + tr("set file not found on this Mac");
    return text;
}

// Each header must have a track of its number and exact name in the file, but the file may hold
// more tracks than there are headers. With 1 Bass, 2 Pad and 3 Lead in the file, headers 1 Bass
// and 2 Pad pass, while 2 Keys fails. For a number listed twice the first name counts, and an
// empty file is not current.
bool fileIsCurrent(const std::vector<FileTrack>& fichier, const QList<EntetePiste>& entetes) {
    QHash<qint64, QString> noms;
    for (const FileTrack& p : fichier)
        if (!noms.contains(p.numero)) noms.insert(p.numero, p.nom);
    if (noms.isEmpty()) return false;
    for (const EntetePiste& e : entetes) {
        const auto found = noms.constFind(e.index);
        if (found == noms.constEnd() || *found != e.nom) return false;
    }
    return true;
}

// A track that moved is still found by its name, the first one of that name in the list. A header
// with the right number but another name is not accepted.
std::optional<EntetePiste> headerFor(const QList<EntetePiste>& entetes, int index, const QString& nom) {
    for (const EntetePiste& e : entetes)
        if (e.index == index && e.nom == nom) return e;
    for (const EntetePiste& e : entetes)
        if (e.nom == nom) return e;
    return std::nullopt;
}

// “/” and “:” would break a path or a file name, so they become dashes before the ends are
// trimmed: “ A/B: ” gives “A-B-”. The result is empty for blanks alone, which the caller must
// handle.
QString cleanedName(const QString& piste) {
    QString nom = piste;
    nom.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    qsizetype debut = 0, end = nom.size();
    auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (debut < end && blanc(nom[debut]))
        ++debut;
    while (end > debut && blanc(nom[end - 1]))
        --end;
    return nom.mid(debut, end - debut);
}

// With “Bass” and “Bass 2” taken it gives “Bass 3”. The name is not reserved, so it should be used
// soon.
QString nomLibre(const QString& base, const QString& dossier) {
    const QDir dir(dossier);
    auto pris = [&](const QString& nom) {
        return QFileInfo::exists(dir.filePath(nom + QStringLiteral(".patch")));
    };
    if (!pris(base)) return base;
    for (int n = 2;; ++n) {
        const QString nom = base + QLatin1Char(' ') + QString::number(n);
        if (!pris(nom)) return nom;
    }
}

QString dossierPour(const std::optional<QString>& jeu) {
    if (!jeu) return tr("Without articulation set");
    // The file name is dropped, leaving its folders. A bare file name has the path “.”, which is
    // removed, and counts as no set.
    QStringList parties = QFileInfo(QDir::cleanPath(*jeu)).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parties.removeAll(QStringLiteral("."));
    if (parties.isEmpty()) return tr("Without articulation set");
    const qsizetype dernier = parties.size() - 1;
    // At most two folders below the one found: “/U/Articulation
    // Settings/Strings/Violins/Solo/Long.plist” gives “Strings/Violins”.
    auto suite = [&](qsizetype i) { return parties.mid(i + 1, 2).join(QLatin1Char('/')); };
    // Searched from the deepest folder up, in lower case. When the match is the last folder there
    // is nothing below it, and the next search decides.
    for (qsizetype i = dernier; i >= 0; --i) {
        if (parties[i].toLower().contains(QStringLiteral("ved ozodevero logic"))) {
            if (i != dernier) return suite(i);
            break;
        }
    }
    for (qsizetype i = dernier; i >= 0; --i) {
        if (parties[i] == QLatin1String("Articulation Settings") ||
            parties[i] == QLatin1String("Articulation Sets")) {
            if (i != dernier) return suite(i);
            break;
        }
    }
    // With no known folder above it, the set is filed under the folder that holds it.
    return parties[dernier];
}

// Reads the set from the first channel alone. The entry may be a dictionary with a “Name” or a
// plain string; an empty name, or a structure of another shape, gives nothing.
std::optional<QString> jeuDuPatch(const QString& patch) {
    const QString chemin = QDir(patch).filePath(QStringLiteral("data.plist"));
    // A FIFO or a device under that name is never opened.
    if (!QFileInfo(chemin).isFile()) return std::nullopt;
    const std::optional<PlistValue> racine = readPlistFile(chemin);
    if (!racine || !racine->isDictionary()) return std::nullopt;
    const PlistValue& canaux = (*racine)["channels"];
    if (!canaux.isArray() || canaux.toArray().empty()) return std::nullopt;
    const PlistValue& premier = canaux.toArray().front();
    if (!premier.isDictionary()) return std::nullopt;
    const PlistValue& jeu = premier["Channel_articulation"];
    if (jeu.isDictionary()) {
        const PlistValue& nom = jeu["Name"];
        if (nom.isString() && !nom.toString().isEmpty()) return nom.toString();
        return std::nullopt;
    }
    if (jeu.isString() && !jeu.toString().isEmpty()) return jeu.toString();
    return std::nullopt;
}

// Maps file names, suffix included, to paths. The first file found under a name is kept, so
// earlier roots take precedence over later ones.
QHash<QString, QString> indexArtSets(const QStringList& roots) {
    QHash<QString, QString> index;
    for (const QString& racine : roots) {
        // Linked folders are not entered, so a link back up the tree cannot loop.
        QDirIterator it(racine, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString nom = it.fileName();
            // Six characters mean a file called just “.plist”, which the hidden files listed here
            // may include.
            if (!nom.endsWith(QLatin1String(".plist")) || nom.size() == 6) continue;
            if (!index.contains(nom)) index.insert(nom, it.filePath());
        }
    }
    return index;
}

} // namespace vl::LotRules
