/*
 * Finds track names in the project file so that a rename need not open an instrument for them.
 * construire walks the tracks once, asks depuisFichier for the best name of each, and fills maps
 * by name and by number that the lookups then only read. A name is trusted as a key only while a
 * single track bears it, which unique checks through nomsCompte. dejaNommee decides separately,
 * from the name and its instrument, whether a track keeps its name.
 */
#include "FileProposals.h"

#include "project/ProjetLogic.h"
#include "projectwindows/Renommage.h"

#include <QRegularExpression>

namespace vl {

QString withoutBlanks(const QString& text) {
    // Tabs are control characters, not space separators, so they need their own test; line breaks
    // match neither and stay.
    auto blanc = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype debut = 0;
    qsizetype end = text.size();
    while (debut < end && blanc(text[debut]))
        ++debut;
    while (end > debut && blanc(text[end - 1]))
        --end;
    return text.mid(debut, end - debut);
}

namespace {

// An articulation set's name as a track name: bracketed parts and their blanks become one space,
// a leading number and its blanks go, tildes go.
QString nomDuJeu(const QString& jeu) {
    // Brackets go first, then the number, which must be followed by a blank: “03 Violins [KS]
    // ~Long” becomes “Violins Long”, while “1st Violins” stays whole.
    static const QRegularExpression crochets(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*"));
    static const QRegularExpression numero(QStringLiteral("^\\d+\\s+"));
    QString s = jeu;
    s.replace(crochets, QStringLiteral(" "));
    s.remove(numero);
    s.remove(QLatin1Char('~'));
    return withoutBlanks(s);
}

} // namespace

std::optional<Proposition> FileProposals::depuisFichier(const ProjetLogic::Piste& piste,
                                                        const Reconnaissance& reconnaitre) {
    if (!piste.titreSine.isEmpty()) return Proposition{piste.titreSine, QStringLiteral("SINE")};
    if (!piste.patchLogic.isEmpty()) return Proposition{piste.patchLogic, QStringLiteral("patch")};
    if (piste.instrument.toLower().startsWith(QLatin1String("kontakt")) && !piste.empreinte.empty()) {
        const auto r = reconnaitre ? reconnaitre(piste.empreinte)
                                   : EmpreintesKontakt::current().reconnaitre(piste.empreinte);
        // A weaker match does not end the search: at 0.44 it goes on to the articulation set.
        if (r && r->score >= 0.45) return Proposition{r->patch, QStringLiteral("empreinte")};
    }
    if (!piste.jeu.isEmpty() && !piste.jeu.toLower().contains(QLatin1String("control panel"))) {
        const QString nom = nomDuJeu(piste.jeu);
        // A set named only “[KS]” cleans to nothing, and an empty name must not be proposed.
        if (!nom.isEmpty()) return Proposition{nom, QStringLiteral("jeu d'articulations")};
    }
    return std::nullopt;
}

FileProposals FileProposals::construire(const std::vector<ProjetLogic::Piste>& pistes,
                                        const Reconnaissance& reconnaitre) {
    FileProposals f;
    for (const ProjetLogic::Piste& p : pistes) {
        // Counted for every track, even one with nothing to propose, because unique relies on it
        // to refuse shared names.
        ++f.nomsCompte[p.nom];
        if (!p.instrument.isEmpty()) f.instrumentsParNom.insert(p.nom, p.instrument);
        if (!p.empreinte.empty()) f.empreintesParNom.insert(p.nom, p.empreinte);
        if (const auto proposition = depuisFichier(p, reconnaitre)) {
            f.propositionsParNumero.insert(p.numero, {p.nom, *proposition});
            f.propositionsParNom.insert(p.nom, *proposition);
        }
    }
    return f;
}

QString FileProposals::readingLine(const QString& duree) const {
    QStringList noms;
    for (auto it = propositionsParNom.cbegin(); it != propositionsParNom.cend(); ++it)
        noms << QStringLiteral("« ") + it.key() + QStringLiteral(" » → ") + it.value().propose;
    // The total counts track numbers but the list holds names: two tracks called “Inst 1” with
    // proposals count twice and appear once, in no fixed order.
    return QStringLiteral("fichier du projet lu en ") + duree + QStringLiteral(" : ") +
           QString::number(propositionsParNumero.size()) +
           QStringLiteral(" nom(s) trouvé(s) sans ouvrir d'instrument — ") + noms.join(QStringLiteral(", "));
}

QString FileProposals::instrument(const QString& nom) const {
    return unique(nom) ? instrumentsParNom.value(nom) : QString();
}

std::optional<FileProposals::Match> FileProposals::proposition(const QString& nom, qint64 numero) const {
    auto ligne = [&](const Proposition& p, const char* via) {
        return QStringLiteral("« ") + nom + QStringLiteral(" » → ") + p.propose + QString::fromUtf8(via) +
               p.source + QStringLiteral(")");
    };
    if (unique(nom)) {
        if (const auto it = propositionsParNom.constFind(nom); it != propositionsParNom.cend())
            return Match{*it, ligne(*it, " (fichier : ")};
    }
    // Reached when the name is shared or has no proposal of its own: two “Inst 1” tracks are told
    // apart by number. The name check stops a number now held by a differently named track from
    // lending its proposal.
    if (const auto it = propositionsParNumero.constFind(numero); it != propositionsParNumero.cend()) {
        if (it->nom == nom || (it->nom.isEmpty() && Renommage::generique(nom)))
            return Match{it->proposition, ligne(it->proposition, " (fichier, n° : ")};
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint64_t>> FileProposals::empreinte(const QString& nom) const {
    if (!unique(nom)) return std::nullopt;
    if (const auto it = empreintesParNom.constFind(nom); it != empreintesParNom.cend()) return *it;
    return std::nullopt;
}

const QStringList& prefixesNonGardes() {
    // Entries must be lower-case, since dejaNommee compares them with a lowered name. The trailing
    // space in “inst ” catches “Inst 12” but leaves “Instruments” alone.
    static const QStringList prefixes{
        QStringLiteral("kontakt"),    QStringLiteral("sine player"), QStringLiteral("spitfire"),
        QStringLiteral("pigments"),   QStringLiteral("arcade"),      QStringLiteral("keyscape"),
        QStringLiteral("omnisphere"), QStringLiteral("vienna"),      QStringLiteral("synchron"),
        QStringLiteral("vsl"),        QStringLiteral("play"),        QStringLiteral("serum"),
        QStringLiteral("analog lab"), QStringLiteral("arturia"),     QStringLiteral("inst "),
        QStringLiteral("instr ")};
    return prefixes;
}

bool dejaNommee(const QString& nom, const QString& instrument) {
    if (Renommage::generique(nom)) return false;
    const QString n = withoutBlanks(nom).toLower();
    const QString i = withoutBlanks(instrument).toLower();
    if (!i.isEmpty() && n.startsWith(i)) {
        const QString reste = withoutBlanks(n.mid(i.size()));
        // An empty rest passes all_of, so for the instrument “Piano” neither “Piano” nor “Piano 3”
        // is kept, while “Piano solo” goes on to the prefixes.
        if (std::all_of(reste.cbegin(), reste.cend(), [](QChar c) { return c.isNumber(); })) return false;
    }
    for (const QString& prefixe : prefixesNonGardes())
        if (n.startsWith(prefixe)) return false;
    return true;
}

} // namespace vl
