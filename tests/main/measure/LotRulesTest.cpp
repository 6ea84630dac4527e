/*
 * Checks the plain rules behind the batch list against tables of cases: how patches are named and
 * filed, which set a patch holds, which rows are ticked, and how tracks are matched with headers
 * and set files. The rules are called directly, without a simulated Logic; where they read the
 * disk, the test first makes the folders and files. Most tests loop over a local array, and a
 * trace names the case that fails. The last test goes through MesureLot, whose index of set files
 * outlives a call, so it is cleared before and after.
 */
#include "TestEnv.h"

#include "core/Defaults.h"
#include "core/Plist.h"
#include "measure/LotRules.h"
#include "measure/MesureLot.h"
#include "texts/UiLanguage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using namespace LotRules;

class LotRulesTest : public EnvTest {};

EntetePiste entete(const QString& nom, int index, bool selectionnee = false) {
    return EntetePiste(nom, index, {}, {}, selectionnee, 0, false, std::nullopt, {});
}

TEST_F(LotRulesTest, PatchNamesAreCleanedOfSeparatorsAndBlanks) {
    // Slashes and colons turn into hyphens and blanks at both ends are dropped: "A/B: C " gives
    // "A-B- C". Blanks alone give an empty name, while ".." comes back unchanged.
    const struct {
        const char* piste;
        const char* nom;
    } cases[] = {
        {"A/B: C ", "A-B- C"}, {"   ", ""}, {"\tViolons 1\t", "Violons 1"}, {"Cor/", "Cor-"}, {"..", ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piste);
        EXPECT_EQ(cleanedName(QString::fromUtf8(c.piste)), QString::fromUtf8(c.nom));
    }
}

TEST_F(LotRulesTest, AFreeNameCountsOnlyPatchPackages) {
    const QString dossier = env.root() + QStringLiteral("/patches");
    // The first copy is numbered 2 and the lowest free number is taken: beside "Cordes.patch" and
    // "Cordes 3.patch" the answer is "Cordes 2".
    const struct {
        const char* name;
        QStringList existants;
        const char* attendu;
    } cases[] = {
        {"empty folder", {}, "Cordes"},
        {"taken once", {"Cordes.patch"}, "Cordes 2"},
        {"taken twice", {"Cordes.patch", "Cordes 2.patch"}, "Cordes 3"},
        {"a gap is used", {"Cordes.patch", "Cordes 3.patch"}, "Cordes 2"},
        {"other extensions do not count", {"Cordes", "Cordes.plist"}, "Cordes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiped before each case, or packages from the case before would shift the numbers.
        QDir(dossier).removeRecursively();
        QDir().mkpath(dossier);
        for (const QString& e : c.existants)
            QDir().mkpath(dossier + QLatin1Char('/') + e);
        EXPECT_EQ(nomLibre(QStringLiteral("Cordes"), dossier), QString::fromUtf8(c.attendu));
    }
}

TEST_F(LotRulesTest, TheFolderOfASetFollowsItsPlaceInTheSetTrees) {
    const QString s = QStringLiteral("/h/Music/Audio Music Apps/Articulation Settings");
    // At most two folders below the set tree are kept: Spitfire/BBCSO/Strings/Legato.plist gives
    // "Spitfire/BBCSO". A file outside both trees takes the name of its parent folder, and without
    // a parent name, as for "/L.plist", it falls back to the label for no set.
    const struct {
        const char* name;
        std::optional<QString> chemin;
        const char* dossier;
    } cases[] = {
        {"no set", std::nullopt, "Without articulation set"},
        {"vendor, library and deeper", s + "/Spitfire/BBCSO/Strings/Legato.plist", "Spitfire/BBCSO"},
        {"one level", s + "/Spitfire/Legato.plist", "Spitfire"},
        {"directly in the settings", s + "/Legato.plist", "Articulation Settings"},
        {"the other tree", QStringLiteral("/h/Articulation Sets/VSL/Legato.plist"), "VSL"},
        {"outside both trees", QStringLiteral("/elsewhere/Mine/Legato.plist"), "Mine"},
        {"the maker's tree wins", s + "/Ved Ozodevero Logic Sets/VSL/Synchron/Deep/L.plist", "VSL/Synchron"},
        {"the maker's folder itself", s + "/Ved Ozodevero Logic/L.plist", "Ved Ozodevero Logic"},
        {"names compared exactly", QStringLiteral("/h/articulation settings/X/L.plist"), "X"},
        {"a file at the root", QStringLiteral("/L.plist"), "Without articulation set"},
        {"dot segments are resolved", s + "/Spitfire/../Cinematic/./L.plist", "Cinematic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dossierPour(c.chemin), QString::fromUtf8(c.dossier));
    }
    // The label for no set follows the interface language. It serves as a folder name, so a slash
    // in the French text would split it into two levels.
    UiLanguage::choose(QStringLiteral("fr"));
    EXPECT_NE(dossierPour(std::nullopt), QStringLiteral("Without articulation set"));
    EXPECT_FALSE(dossierPour(std::nullopt).contains(QLatin1Char('/')));
}

// Wraps the value in one channel, under the key where jeuDuPatch finds the set. It takes a
// PlistValue so that cases can pass a dictionary, a text or a number.
QByteArray dataPlist(const PlistValue& articulation) {
    PlistValue::Dictionary canal;
    canal[QStringLiteral("Channel_articulation")] = articulation;
    PlistValue::Dictionary racine;
    racine[QStringLiteral("channels")] = PlistValue(PlistValue::Array{PlistValue(canal)});
    return writePlist(PlistValue(racine), PlistFormat::Xml);
}

TEST_F(LotRulesTest, TheSetStoredInAPatch) {
    PlistValue::Dictionary nomme, empty;
    nomme[QStringLiteral("Name")] = PlistValue("Legato.plist");
    empty[QStringLiteral("Name")] = PlistValue("");
    PlistValue::Dictionary withoutChannels;
    withoutChannels[QStringLiteral("other")] = PlistValue(1);
    // The name comes from a dictionary's "Name" or from a bare text, and keeps its extension.
    // Empty names, other types, damaged data and a missing file all give nullopt, so a caller has
    // one value to test for.
    const struct {
        const char* name;
        std::optional<QByteArray> donnees;
        std::optional<QString> jeu;
    } cases[] = {
        {"a dictionary with a name", dataPlist(PlistValue(nomme)), QStringLiteral("Legato.plist")},
        {"a bare text", dataPlist(PlistValue("Staccato")), QStringLiteral("Staccato")},
        {"an empty name", dataPlist(PlistValue(empty)), std::nullopt},
        {"an empty text", dataPlist(PlistValue("")), std::nullopt},
        {"a number", dataPlist(PlistValue(3)), std::nullopt},
        {"no channels", writePlist(PlistValue(withoutChannels), PlistFormat::Binary), std::nullopt},
        {"not a property list", QByteArray("<plist><dict><key>channels"), std::nullopt},
        {"a list at the top", writePlist(PlistValue(PlistValue::Array{}), PlistFormat::Xml), std::nullopt},
        {"no data file", std::nullopt, std::nullopt},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own package, P0 to P8, so the last one cannot find a data file left by
        // another.
        const QString patch = env.root() + QStringLiteral("/P%1.patch").arg(n++);
        QDir().mkpath(patch);
        if (c.donnees) {
            ASSERT_TRUE(writeAll(patch + QStringLiteral("/data.plist"), *c.donnees));
        }
        EXPECT_EQ(jeuDuPatch(patch), c.jeu);
    }
    // A folder in place of the data file is not read.
    const QString dossier = env.root() + QStringLiteral("/D.patch/data.plist");
    QDir().mkpath(dossier);
    EXPECT_EQ(jeuDuPatch(env.root() + QStringLiteral("/D.patch")), std::nullopt);
}

TEST_F(LotRulesTest, TicksFollowTheDelaysAndTheSelectionSwitch) {
    // A row is ticked when it has articulations and incomplete delays; with the selection switch
    // on, a complete row is ticked as well. Zero articulations leave it unticked even then, as
    // there is nothing to measure.
    const struct {
        const char* name;
        int nArt;
        EtatArticulations etat;
        bool selection;
        bool coche;
    } cases[] = {
        {"incomplete", 4, EtatArticulations::partiel({"Pizz"}, 4), false, true},
        {"no table", 4, EtatArticulations::inconnu(), false, true},
        {"complete", 4, EtatArticulations::complet(4), false, false},
        {"complete, selected tracks", 4, EtatArticulations::complet(4), true, true},
        {"no articulations, incomplete", 0, EtatArticulations::inconnu(), true, false},
        {"no set", 0, EtatArticulations::aucunJeu(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cocher(c.nArt, c.etat, c.selection), c.coche);
    }
}

Piste ligne(int id, int nArt, bool coche, QString jeu = {}, QString instrument = {}, bool absent = false) {
    Piste p;
    p.id = id;
    p.nom = QStringLiteral("T%1").arg(id);
    p.nArt = nArt;
    p.coche = coche;
    p.jeu = std::move(jeu);
    p.instrument = std::move(instrument);
    p.jeuAbsent = absent;
    return p;
}

TEST_F(LotRulesTest, TheTotalCountsTickedRowsWithArticulations) {
    // The expected minutes add dureeMesure for 10 and for 30 rather than taking it for 40, so the
    // test holds even if the duration is not proportional. A ticked row without articulations adds
    // no minutes but counts among cochees.
    const struct {
        const char* name;
        QList<Piste> pistes;
        int minutes;
        int cochees;
    } cases[] = {
        {"nothing", {}, 0, 0},
        {"nothing ticked", {ligne(0, 10, false)}, 0, 0},
        {"ticked without articulations", {ligne(0, 0, true)}, 0, 1},
        {"two ticked",
         {ligne(0, 10, true), ligne(1, 30, true), ligne(2, 50, false)},
         dureeMesure(10) + dureeMesure(30),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dureeTotale(c.pistes), c.minutes);
        EXPECT_EQ(cochees(c.pistes).size(), c.cochees);
    }
}

TEST_F(LotRulesTest, TheDetailLineJoinsInstrumentSetAndMissingFile) {
    // Empty parts are left out together with their separator. Without a set, a sentence takes the
    // place of the set name and count.
    const struct {
        const char* name;
        Piste piste;
        const char* ligne;
    } cases[] = {
        {"nothing known", ligne(0, 0, false), "No articulation set"},
        {"instrument only", ligne(0, 0, false, {}, "Kontakt 7"), "Kontakt 7 · No articulation set"},
        {"a set", ligne(0, 12, false, "Legato"), "Legato · 12 articulations"},
        {"everything", ligne(0, 3, false, "Legato", "Kontakt 7", true),
         "Kontakt 7 · Legato · 3 articulations · set file not found on this Mac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detailLine(c.piste), QString::fromUtf8(c.ligne));
    }
}

TEST_F(LotRulesTest, TheFileIsCurrentWhenEveryHeaderMatchesItsNumber) {
    // Number 2 is there twice, and its first entry stands for it: a header "Double" at 2 does not
    // match.
    const std::vector<FileTrack> fichier{{1, "Violons"}, {2, "Altos"}, {2, "Double"}, {3, "Cors"}};
    // Tracks without a header do no harm, as "Altos" shows in the first case, but a header whose
    // number the file lacks makes the file out of date.
    const struct {
        const char* name;
        std::vector<FileTrack> fichier;
        QList<EntetePiste> entetes;
        bool isCurrent;
    } cases[] = {
        {"all match", fichier, {entete("Violons", 1), entete("Cors", 3)}, true},
        {"the first of a number counts", fichier, {entete("Double", 2)}, false},
        {"renamed since", fichier, {entete("Violons I", 1)}, false},
        {"a track added since", fichier, {entete("Violons", 1), entete("Harpe", 4)}, false},
        {"no tracks in the file", {}, {entete("Violons", 1)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileIsCurrent(c.fichier, c.entetes), c.isCurrent);
    }
}

TEST_F(LotRulesTest, AHeaderIsFoundByNumberAndNameThenByName) {
    // The two "Cordes" are told apart by number: 5 finds the second, while 9, which no header has,
    // finds the first at 2. A number alone is not enough: 6 with "bois" finds nothing.
    const QList<EntetePiste> entetes{entete("Cordes", 2), entete("Cordes", 5), entete("Bois", 6)};
    const struct {
        const char* name;
        int index;
        const char* nom;
        std::optional<int> found;
    } cases[] = {
        {"number and name", 5, "Cordes", 5},
        {"moved: the first of the name", 9, "Cordes", 2},
        {"name only compared exactly", 6, "bois", std::nullopt},
        {"deleted", 7, "Harpe", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EntetePiste> h = headerFor(entetes, c.index, QString::fromUtf8(c.nom));
        EXPECT_EQ(h ? std::optional<int>(h->index) : std::nullopt, c.found);
    }
}

TEST_F(LotRulesTest, TheSetIndexTakesTheFirstFileOfANameAndSkipsLinkedFolders) {
    const QString a = env.root() + QStringLiteral("/A"), b = env.root() + QStringLiteral("/B");
    // Both folders hold Legato.plist, and the folder given first wins. A file with another
    // extension and one with nothing before its extension stay out, which leaves two entries.
    ASSERT_TRUE(writeAll(a + QStringLiteral("/V/Legato.plist"), "1"));
    ASSERT_TRUE(writeAll(a + QStringLiteral("/V/notes.txt"), "1"));
    ASSERT_TRUE(writeAll(a + QStringLiteral("/V/.plist"), "1"));
    ASSERT_TRUE(writeAll(b + QStringLiteral("/Legato.plist"), "2"));
    ASSERT_TRUE(writeAll(b + QStringLiteral("/W/Pizz.plist"), "2"));
    // A link back to the top: walking it would never end.
    ASSERT_TRUE(QFile::link(b, b + QStringLiteral("/W/boucle")));
    const QHash<QString, QString> index = indexArtSets({a, b, env.root() + QStringLiteral("/missing")});
    EXPECT_EQ(index.size(), 2);
    EXPECT_EQ(index.value(QStringLiteral("Legato.plist")), a + QStringLiteral("/V/Legato.plist"));
    EXPECT_EQ(index.value(QStringLiteral("Pizz.plist")), b + QStringLiteral("/W/Pizz.plist"));
}

TEST_F(LotRulesTest, SetFilesAreLookedUpByNameFromAnIndexKeptOnceFilled) {
    MesureLot::cacheJeux().clear();
    const QString settings =
        Folders::current().inHome(QStringLiteral("Music/Audio Music Apps/Articulation Settings"));
    // No set file has been written yet, so this lookup leaves the index empty.
    EXPECT_EQ(MesureLot::cheminDuJeu(QStringLiteral("Legato")), std::nullopt);
    ASSERT_TRUE(writeAll(settings + QStringLiteral("/V/Legato.plist"), "1"));
    // An empty index is made again at the next call.
    EXPECT_EQ(MesureLot::cheminDuJeu(QStringLiteral("Legato.plist")),
              settings + QStringLiteral("/V/Legato.plist"));
    // Names are accepted with and without the extension.
    EXPECT_EQ(MesureLot::cheminDuJeu(QStringLiteral("Legato")), settings + QStringLiteral("/V/Legato.plist"));
    // A file added once the index is filled is not seen.
    ASSERT_TRUE(writeAll(settings + QStringLiteral("/V/Pizz.plist"), "1"));
    // The kept index spares a walk through the folders; code that adds set files has to clear it
    // to have them found.
    EXPECT_EQ(MesureLot::cheminDuJeu(QStringLiteral("Pizz")), std::nullopt);
    MesureLot::cacheJeux().clear();
}

} // namespace
} // namespace vl::test
