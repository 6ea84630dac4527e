// Names found in the project data: patch, instrument, sample-player title and articulation set.
#include "EmpreintesKontakt.h"
#include "ProjectReader.h"

#include "audio/ComponentRegistry.h"
#include "core/ByteSearch.h"
#include "core/Plist.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace vl::ProjetLogic {

namespace {

using format::aucu::musicDevice;

// White space other than line breaks: tabs and the space separators.
bool espace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Moves both ends inwards past tabs and space separators. A string of spaces alone gives an empty
// string, since the second loop stops at the start already found.
QString rogner(const QString& s) {
    qsizetype debut = 0, endOffset = s.size();
    while (debut < endOffset && espace(s[debut]))
        ++debut;
    while (endOffset > debut && espace(s[endOffset - 1]))
        --endOffset;
    return s.sliced(debut, endOffset - debut);
}

// Declared ahead because nomComplet falls back on it, while its definition stands at the end.
QString rechercheParDefaut(std::uint32_t type, std::uint32_t soustype, std::uint32_t fabricant);

// The mutex guards both the names and the search function. An empty name in the table records a
// search that found nothing.
struct NameCache {
    QMutex verrou;
    QHash<QString, QString> noms;
    RechercheComposant recherche;
};

// A function-local static is built at the first call, and C++ makes that safe between threads.
NameCache& cache() {
    static NameCache c;
    return c;
}

// Finds the first ".patch" in the window, then walks back to the nearest control byte: a byte 0x05
// followed by "Grand Piano.patch" gives "Grand Piano". Bytes from 0x80 up do not stop the walk, so
// accented UTF-8 names stay whole.
std::optional<QString> readPatchName(QByteArrayView d) {
    const QByteArrayView fenetre = d.first(std::min<qint64>(d.size(), format::aucu::patchWindow));
    const qsizetype m = fenetre.indexOf(QByteArrayView(".patch"));
    if (m < 0) return std::nullopt;
    qsizetype debut = m;
    while (debut > 0) {
        const auto b = std::uint8_t(d[debut - 1]);
        if (b < 0x20 || b == 0x7F) break;
        --debut;
    }
    const QString nom = rogner(QString::fromUtf8(d.data() + debut, m - debut));
    // Names that begin with "*default" or "#" count as no patch, which lets a later chunk of the
    // strip supply one.
    if (nom.isEmpty() || nom.startsWith(QLatin1String("*default")) || nom.startsWith(u'#'))
        return std::nullopt;
    return nom;
}

// One of the three readings of the title: the anchor anywhere, the key within `keyWindow` bytes
// after it (-1: to the end), the closing quote within 200 bytes after the key.
std::optional<QString> lecture(QByteArrayView s, QByteArrayView ancre, QByteArrayView clef,
                               qsizetype keyWindow) {
    // Only the first anchor, and the first key after it, are tried; a failure there does not move
    // on to a later anchor.
    const qsizetype a = findBytes(s, ancre);
    if (a < 0) return std::nullopt;
    const qsizetype afterAnchor = a + ancre.size();
    // The key must lie wholly inside the window, not merely start in it.
    const qsizetype keyEnd = keyWindow < 0 ? s.size() : std::min(s.size(), afterAnchor + keyWindow);
    const qsizetype k = findBytes(s.sliced(afterAnchor, keyEnd - afterAnchor), clef);
    if (k < 0) return std::nullopt;
    const qsizetype debut = afterAnchor + k + clef.size();
    const qsizetype quoteEnd = std::min(s.size(), debut + 200);
    // The closing quote must be among these 200 bytes, so a title has at most 199.
    const qsizetype q = s.sliced(debut, quoteEnd - debut).indexOf('"');
    if (q < 0) return std::nullopt;
    const QString titre = QString::fromUtf8(s.data() + debut, q);
    if (titre.isEmpty()) return std::nullopt;
    return titre;
}

} // namespace

Erreur::Erreur(Cas cas)
    : std::runtime_error(cas == Cas::illisible ? "project data unreadable"
                         : cas == Cas::ouvert  ? "project open in Logic"
                                               : "empty track name"),
      m_cas(cas) {}

void definirRechercheComposant(RechercheComposant recherche) {
    NameCache& c = cache();
    QMutexLocker verrou(&c.verrou);
    c.recherche = std::move(recherche);
    // Names given by the previous search must not outlive it; clearing them under the same lock
    // keeps another thread from reading one in between.
    c.noms.clear();
}

// Looks in the cache first, then asks the installed search or the default one. The hyphen in the
// key keeps pairs apart: 1 and 23 give "1-23", 12 and 3 give "12-3". The search must not call back
// into this function, because QMutex is not recursive and the thread would block itself.
std::optional<QString> nomComplet(std::uint32_t fabricant, std::uint32_t soustype) {
    NameCache& c = cache();
    const QString clef = QString::number(fabricant) + u'-' + QString::number(soustype);
    QString nom;
    {
        QMutexLocker verrou(&c.verrou);
        if (auto found = c.noms.constFind(clef); found != c.noms.cend()) {
            // An empty entry is a remembered failure, answered without a new search.
            if (found->isEmpty()) return std::nullopt;
            return *found;
        }
        // The lookup runs under the lock: a hundred strips of one instrument ask the registry once,
        // even from several readings at a time.
        nom = c.recherche ? c.recherche(musicDevice, soustype, fabricant)
                          : rechercheParDefaut(musicDevice, soustype, fabricant);
        // Stored even when empty, so an unknown component is searched once until
        // definirRechercheComposant clears the table.
        c.noms.insert(clef, nom);
    }
    if (nom.isEmpty()) return std::nullopt;
    return nom;
}

// Cuts the first XML property list out of the plug-in state, takes its "jucePluginState" data and
// looks there for a title in three notations. Any missing step gives nullopt.
std::optional<QString> titreSine(QByteArrayView d) {
    const qsizetype debut = findBytes(d, "<?xml");
    if (debut < 0) return std::nullopt;
    const QByteArrayView plistEnd("</plist>");
    // Searched from the opening tag on, so the offset is relative to it and the slice below needs
    // the closing tag's length added.
    const qsizetype endOffset = findBytes(d.sliced(debut), plistEnd);
    if (endOffset < 0) return std::nullopt;
    const auto plist = readPlist(d.sliced(debut, endOffset + plistEnd.size()).toByteArray());
    if (!plist || !plist->isDictionary()) return std::nullopt;
    const PlistValue& etat = (*plist)["jucePluginState"];
    if (etat.type() != PlistValue::Type::Data) return std::nullopt;
    const QByteArray s = etat.toData();

    // The order decides: the first notation that yields a title wins, and the last one has no
    // limit on the distance from anchor to key.
    if (auto t = lecture(s, "<META ", " name=\"", 600)) return t;
    if (auto t = lecture(s, "\"general_program_information\"", "\"name\":\"", 400)) return t;
    return lecture(s, "\"instruments\"", "\"title\": \"", -1);
}

std::optional<ArticulationSet> jeu(QByteArrayView archive) {
    const auto racine = unarchive(archive.toByteArray());
    if (!racine || !racine->isDictionary()) return std::nullopt;
    const PlistValue& gestionnaire = (*racine)["ArticulationHandler"];
    // The set is either nested under "ArticulationHandler" or is the root dictionary itself.
    const PlistValue& ensemble = gestionnaire.isDictionary() ? gestionnaire : *racine;

    ArticulationSet j;
    j.nom = ensemble["Name"].toString();
    // Drops the six characters of the extension in any letter case: "Strings.PLIST" becomes
    // "Strings".
    if (j.nom.toLower().endsWith(QLatin1String(".plist"))) j.nom.chop(6);
    const PlistValue& articulations = ensemble["Articulations"];
    if (articulations.isArray()) {
        for (const PlistValue& a : articulations.toArray()) {
            // Entries without a string name are passed over, so the list can be shorter than the
            // array.
            if (!a.isDictionary() || !a["Name"].isString()) continue;
            j.articulations.append(a["Name"].toString());
        }
    }
    // A name alone or articulations alone are enough; lastSet moves on to an earlier archive only
    // when both are missing.
    if (j.nom.isEmpty() && j.articulations.isEmpty()) return std::nullopt;
    return j;
}

// Called for one chunk after another of a strip with the same `noms`, so it accumulates: the first
// patch name stays, while a later instrument replaces the earlier one.
void lirePlugin(QByteArrayView d, bool empreintes, StripNames& noms) {
    using namespace format::aucu;
    if (noms.patch.isEmpty()) {
        if (auto patch = readPatchName(d)) noms.patch = *patch;
    }
    // The size test must come first: 145 bytes cover the last code read below, which ends at 140 +
    // 4 = 144.
    if (d.size() < minInstrumentSize || format::u32(d.data() + typeAt) != musicDevice) return;

    const char* court = d.data() + shortNameAt;
    // A name that fills all 12 bytes has no NUL, and the full length is then used.
    const char* nul = static_cast<const char*>(std::memchr(court, 0, size_t(shortNameLength)));
    const QString shortName = rogner(QString::fromUtf8(court, nul ? nul - court : shortNameLength));
    noms.instrument = nomComplet(format::u32(d.data() + manufacturerAt), format::u32(d.data() + subtypeAt))
                          .value_or(shortName);

    const bool kontakt = shortName.toLower().startsWith(QLatin1String("kontakt"));
    // Kontakt is recognised by the short name stored in the project, not by the registry's name,
    // so the choice does not depend on what is installed.
    if (d.size() < maxTitleSearch && !kontakt) {
        if (auto titre = titreSine(d)) noms.titre = *titre;
    }
    if (empreintes && kontakt) {
        if (auto etat = EmpreintesKontakt::etatKontakt(d))
            noms.empreinte = EmpreintesKontakt::signature(*etat);
    }
}

namespace {
// The machine's component manager: the first component matching (zero codes match anything, as
// the platform's search does).
QString rechercheParDefaut(std::uint32_t type, std::uint32_t soustype, std::uint32_t fabricant) {
    // An empty result makes nomComplet return nullopt, and lirePlugin then keeps the short name.
    const auto foundOnes =
        ComponentRegistry::current().components(ComponentDescription{type, soustype, fabricant, 0, 0});
    return foundOnes.empty() ? QString() : foundOnes.front().name;
}
} // namespace

} // namespace vl::ProjetLogic
