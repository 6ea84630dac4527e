#include "TestEnv.h"
#include "project/ProjetLogic.h"
#include "rename/FileProposals.h"
#include "rename/RenommageLogic.h"

namespace vl::test {
namespace {

using Piste = ProjetLogic::Piste;

// Sets the number and the name only, so each test fills in just the sources it is about.
Piste piste(qint64 numero, const QString& nom) {
    Piste p;
    p.numero = numero;
    p.nom = nom;
    return p;
}

// Answers every fingerprint with the patch "Recognised" and the given score; counts its calls.
struct Index {
    // Without a value the function answers nothing, as an index that is not ready would.
    std::optional<double> score;
    int appels = 0;
    Reconnaissance fonction() {
        // The function holds a pointer to this object, which must therefore outlive it.
        return [this](const std::vector<std::uint64_t>&) -> std::optional<EmpreintesKontakt::Resultat> {
            // Counted before the score is looked at, so an index that is not ready still shows as
            // asked.
            ++appels;
            if (!score) return std::nullopt;
            return EmpreintesKontakt::Resultat{QStringLiteral("Recognised"), {}, *score};
        };
    }
};

TEST(FileProposalsTest, OneTrackProposal) {
    struct Row {
        const char* why;
        // An empty text means that the source is absent from the track.
        QString titreSine, patch, instrument, jeu;
        bool empreinte;
        std::optional<double> score;
        std::optional<Proposition> attendu;
        bool indexInterroge;
    };
    const std::vector<std::uint64_t> noFingerprint;
    // The rows follow the order of precedence: the title, the patch, a recognised fingerprint,
    // then the articulation set. A fingerprint needs a score of at least 0.45; 0.449 falls through
    // to the set. Cleaning a set drops its leading number, the bracketed part and the tilde, so
    // "12 Violins [Legato] ~alt" becomes "Violins alt", and "3 [x] ~" becomes empty and proposes
    // nothing.
    const Row rows[] = {
        {"a SINE title comes before the patch",
         "Violins Long",
         "Strings Patch",
         "SINE Player",
         "",
         false,
         {},
         Proposition{"Violins Long", "SINE"},
         false},
        {"the patch",
         "",
         "Strings Patch",
         "Alchemy",
         "Set",
         false,
         {},
         Proposition{"Strings Patch", "patch"},
         false},
        {"a Kontakt fingerprint scoring 0.45 passes", "", "", "Kontakt 7", "Horns [Long]", true, 0.45,
         Proposition{"Recognised", "empreinte"}, true},
        {"at 0.449 the articulation set is used", "", "", "Kontakt 7", "Horns [Long]", true, 0.449,
         Proposition{"Horns", "jeu d'articulations"}, true},
        {"an index not ready gives the set", "", "", "KONTAKT", "Horns", true, std::nullopt,
         Proposition{"Horns", "jeu d'articulations"}, true},
        {"another instrument never asks the index", "", "", "Omnisphere", "", true, 0.99, std::nullopt,
         false},
        {"Kontakt without a fingerprint never asks it", "", "", "Kontakt", "Pads", false, 0.99,
         Proposition{"Pads", "jeu d'articulations"}, false},
        {"the set is cleaned",
         "",
         "",
         "",
         "12 Violins [Legato] ~alt",
         false,
         {},
         Proposition{"Violins alt", "jeu d'articulations"},
         false},
        {"other Unicode blanks are trimmed",
         "",
         "",
         "",
         "\u00A0Horns\u2003",
         false,
         {},
         Proposition{"Horns", "jeu d'articulations"},
         false},
        {"a control panel set gives nothing",
         "",
         "",
         "",
         "VSL Control Panel 2",
         false,
         {},
         std::nullopt,
         false},
        {"a set that cleans to nothing gives nothing", "", "", "", "3 [x] ~", false, {}, std::nullopt, false},
        {"nothing at all", "", "", "Alchemy", "", false, {}, std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Piste p = piste(1, QStringLiteral("Inst 1"));
        p.titreSine = row.titreSine;
        p.patchLogic = row.patch;
        p.instrument = row.instrument;
        p.jeu = row.jeu;
        if (row.empreinte) p.empreinte = {1, 2, 3};
        // A new index for each row, so that its call count belongs to that row alone.
        Index index{row.score};
        EXPECT_EQ(RenommageLogic::depuisFichier(p, index.fonction()), row.attendu);
        // The proposal alone would not show a needless call. With another instrument the index
        // would have scored 0.99, yet it must not be asked.
        EXPECT_EQ(index.appels > 0, row.indexInterroge);
    }
}

TEST(FileProposalsTest, KeepTest) {
    struct Row {
        const char* nom;
        const char* instrument;
        bool gardee;
    };
    // A name is not kept when it is empty, generic, or just the instrument's name with or without
    // a number, ignoring case and outer spaces. More words after the instrument's name make it a
    // chosen one, as "Diva Bass" shows. Some prefixes are refused even without an instrument, but
    // only as whole words: "Instr 2" is refused while "Instruments of Doom" is kept.
    const Row rows[] = {
        {"Strings Legato", "Kontakt", true},
        {"Kontakt 7", "Kontakt", false},
        {"kontakt", "", false},
        {"Inst 3", "", false},
        {"Playback Strings", "", false},
        {"Track 4", "", false},
        {"", "", false},
        {"Omnisphere", "Omnisphere", false},
        {"  Diva  ", "Diva", false},
        {"Diva \u0663", "Diva", false}, // an Arabic-Indic digit is a number too
        {"Diva Bass", "Diva", true},
        {"Massive X Bass", "Massive", true},
        {"Serum Lead", "", false},
        {"Analog Lab Keys", "", false},
        {"Instr 2", "", false},
        {"Instruments of Doom", "", true},
        {"My Lead", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nom);
        EXPECT_EQ(RenommageLogic::dejaNommee(QString::fromUtf8(row.nom), QString::fromUtf8(row.instrument)),
                  row.gardee);
    }
    // Pins the length of the prefix list, so adding or removing a prefix means changing this
    // number too.
    EXPECT_EQ(prefixesNonGardes().size(), 16);
}

// "Violins" twice (2: a patch; 3: a set), "Inst 5" with a Kontakt fingerprint and its
// instrument, a track without a name and a set, and "Pad" proposed nothing.
FileProposals exemple() {
    std::vector<Piste> pistes;
    Piste a = piste(2, QStringLiteral("Violins"));
    a.patchLogic = QStringLiteral("Violins Patch");
    a.instrument = QStringLiteral("Alchemy");
    Piste b = piste(3, QStringLiteral("Violins"));
    b.jeu = QStringLiteral("Violins Set");
    b.instrument = QStringLiteral("Sampler");
    Piste c = piste(5, QStringLiteral("Inst 5"));
    c.instrument = QStringLiteral("Kontakt 7");
    c.empreinte = {7, 8};
    // The title outranks the fingerprint, so the proposal comes from here while the fingerprint is
    // still recorded under the track's name.
    c.titreSine = QStringLiteral("Horns Ensemble");
    Piste d = piste(6, QString());
    d.jeu = QStringLiteral("Celli");
    Piste e = piste(7, QStringLiteral("Pad"));
    e.instrument = QStringLiteral("Retro Synth");
    pistes = {a, b, c, d, e};
    // It has no score, so no proposal of this example can come from a fingerprint.
    Index noFingerprint;
    return FileProposals::construire(pistes, noFingerprint.fonction());
}

TEST(FileProposalsTest, MapsFromAReading) {
    const FileProposals f = exemple();
    EXPECT_EQ(f.nomsCompte.value("Violins"), 2);
    EXPECT_EQ(f.nomsCompte.value("Pad"), 1);
    // Tracks without a name are counted too, under the empty text.
    EXPECT_EQ(f.nomsCompte.value(""), 1);
    // Tracks 2, 3, 5 and 6 have a proposal; 7 has only an instrument. Numbers keep both tracks
    // named "Violins" apart, which the name map cannot.
    EXPECT_EQ(f.propositionsParNumero.size(), 4);
    // The later of two tracks of one name wins in the name maps.
    EXPECT_EQ(f.propositionsParNom.value("Violins"), (Proposition{"Violins Set", "jeu d'articulations"}));
    EXPECT_EQ(f.instrumentsParNom.value("Violins"), "Sampler");
    EXPECT_EQ(f.empreintesParNom.value("Inst 5"), (std::vector<std::uint64_t>{7, 8}));
    EXPECT_FALSE(f.propositionsParNom.contains("Pad"));

    const QString ligne = f.readingLine(QStringLiteral("0.12 s"));
    // The count of 4 is that of the map by number: by name there are only three, as the two
    // "Violins" share one entry.
    EXPECT_TRUE(
        ligne.startsWith("fichier du projet lu en 0.12 s : 4 nom(s) trouvé(s) sans ouvrir d'instrument — "));
    for (const char* entree : {"« Violins » → Violins Set", "« Inst 5 » → Horns Ensemble", "«  » → Celli"})
        EXPECT_TRUE(ligne.contains(QString::fromUtf8(entree))) << entree;
    // An empty reading still gives a full line, which ends after the dash.
    EXPECT_EQ(FileProposals{}.readingLine(QStringLiteral("0.00 s")),
              "fichier du projet lu en 0.00 s : 0 nom(s) trouvé(s) sans ouvrir d'instrument — ");
}

TEST(FileProposalsTest, LookupsByNameThenNumber) {
    const FileProposals f = exemple();
    struct Row {
        const char* why;
        const char* nom;
        qint64 numero;
        std::optional<QString> ligne;
        const char* instrument;
        bool empreinte;
    };
    // A name held by one track is found by name, so "Inst 5" matches even at number 40. A shared
    // name is decided by number, and the track there must bear the same name: "Violins" at 5 meets
    // "Inst 5" and gets nothing. A nameless track in the file accepts a generic header such as
    // "Audio 6", but not a chosen one such as "Cellos".
    const Row rows[] = {
        {"one track of that name: by name, whatever the number", "Inst 5", 40,
         "« Inst 5 » → Horns Ensemble (fichier : SINE)", "Kontakt 7", true},
        {"a shared name: by number, same name", "Violins", 2,
         "« Violins » → Violins Patch (fichier, n° : patch)", "", false},
        {"a shared name at the other number", "Violins", 3,
         "« Violins » → Violins Set (fichier, n° : jeu d'articulations)", "", false},
        {"a shared name at a number of another name", "Violins", 5, std::nullopt, "", false},
        {"an empty file name and a generic header", "Audio 6", 6,
         "« Audio 6 » → Celli (fichier, n° : jeu d'articulations)", "", false},
        {"an empty file name and a named header", "Cellos", 6, std::nullopt, "", false},
        {"a track without proposal", "Pad", 7, std::nullopt, "Retro Synth", false},
        {"a name the file lacks", "Flute", 9, std::nullopt, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const auto match = f.proposition(QString::fromUtf8(row.nom), row.numero);
        EXPECT_EQ(match ? std::optional<QString>(match->ligne) : std::nullopt, row.ligne);
        // For the shared name "Violins" this answers empty although the map holds "Sampler",
        // because the name does not tell which of the two tracks is meant.
        EXPECT_EQ(f.instrument(QString::fromUtf8(row.nom)), QString::fromUtf8(row.instrument));
        EXPECT_EQ(f.empreinte(QString::fromUtf8(row.nom)).has_value(), row.empreinte);
    }
}

} // namespace
} // namespace vl::test
