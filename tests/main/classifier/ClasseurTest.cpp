/*
 * Pins how an instrument's name, with an optional player after a tab, becomes a family, a colour,
 * an icon and a bus. Text is normalised, then matched against keyword lists in a fixed family
 * order; the player helps when the name alone is not enough. Separate tests cover the whole path,
 * the normalisation, the matching, the stored tables and the stems derived from them. The last
 * ones feed malformed text and run the same batch on several threads, since the expression cache
 * is shared between calls.
 */
#include "classifier/Classeur.h"

#include <gtest/gtest.h>

#include <QSet>

#include <thread>

namespace vl {
namespace {

// One expected classification. The input is a name, or a name and a player separated by a tab. An
// empty family goes with -1 for colour and icon, and with bus 110.
struct Row {
    const char* input;
    const char* family;
    int color;
    int icon;
    int bus;
};

TEST(Classeur, ClassifiesNamesAndPlayers) {
    // The name decides first: "Violins" with Keyscape stays violon, while "Soft Tone" has no
    // family of its own and takes piano from the player. The drum-kit rule is the exception, as a
    // percussion player turns "Drum Kit" from batterie into percussions. With an empty name, as in
    // "\tHarp", the player decides alone.
    const Row rows[] = {
        // A family earlier in the table wins over a later one, wherever its keyword sits.
        {"Bass Clarinet", "clarinette", 33, 4236, 102},
        {"English Horn", "hautbois", 9, 4237, 102},
        {"Celesta", "percussions", 39, 4207, 103},
        {"Flutes/Woodwinds", "flute", 81, 4256, 102},
        {"Vln1 Long", "violon", 75, 4198, 100},
        {"Cello_Pizz.nki", "violoncelle", 27, 4199, 100},
        {"Contrabassoon Solo", "basson", 57, 4238, 102},
        {"Shakuhachi Breathy", "bois", 8, 4256, 102},
        {"Cimbasso Sustain", "tuba", 50, 4224, 101},
        {"Bass Trombone", "trombone", 26, 4190, 101},
        {"Horns a4", "cor", 2, 4191, 101},
        {"Trumpet 1", "trompette", 74, 4189, 101},
        {"Brass Ensemble", "cuivres", 1, 4555, 101},
        {"Fretless Bass", "basse", 72, 4424, 105},
        {"Nylon Guitar", "guitare", 24, 4155, 105},
        {"Double Basses", "contrebasse", 51, 4176, 100},
        {"Violas Spiccato", "alto", 3, 4200, 100},
        {"Full Strings", "cordes", 28, 4498, 100},
        {"Harp Glissando", "harpe", 19, 4206, 106},
        {"Rock Drums", "batterie", 40, 4109, 104},
        {"Taiko Ensemble", "percussions", 39, 4207, 103},
        {"Chœur Aahs", "choeurs", 22, 4295, 107},
        {"Felt Piano", "piano", 14, 4099, 106},
        {"Sub Bass", "synth_basse", 66, 4495, 108},
        {"Synth Lead", "synth_lead", 93, 4493, 108},
        {"Warm Pad", "synth_pad", 18, 4268, 108},
        {"Arp Sequence", "synth_arp", 92, 4414, 108},
        {"Full Orchestra", "orchestre_non_classe", 30, 4498, 110},
        {"Dark Drones", "sound_design", 12, 4305, 109},
        {"Cl Solo", "clarinette", 33, 4236, 102},
        {"Hi-Hat Closed", "batterie", 40, 4109, 104},
        // No family: a keyword inside a word, and keywords that normalised text can never hold.
        {"Clean", "", -1, -1, 110},
        {"P-Bass Fingered", "", -1, -1, 110},
        {"C7 Grand", "", -1, -1, 110},
        // With a player: the drum-kit rule, the player table, a player found by its keywords.
        {"Drum Kit\tTaiko Percussion", "percussions", 39, 4207, 103},
        {"Drum Kit\tKontakt 7", "batterie", 40, 4109, 104},
        {"Ambient 3\tPigments", "synth_pad", 18, 4268, 108},
        {"Mystery\tString Machine", "cordes", 28, 4498, 100},
        {"Soft Tone\tKeyscape", "piano", 14, 4099, 106},
        {"Violins\tKeyscape", "violon", 75, 4198, 100},
        {"Warm Tone\tKontakt 7", "", -1, -1, 110},
        {"Cello\tPiano\tHarp", "violoncelle", 27, 4199, 100},
        {"\tHarp", "harpe", 19, 4206, 106},
        // Empty inputs.
        {"", "", -1, -1, 110},
        {"\t", "", -1, -1, 110},
        {"\t\t\t", "", -1, -1, 110},
    };
    QStringList inputs;
    for (const Row& r : rows)
        inputs << QString::fromUtf8(r.input);
    // The whole table goes in as one batch. Results come back in input order, one for each entry,
    // even for empty text, which is what lets them be compared by index.
    const std::vector<Classement> results = Classeur::classer(inputs);
    // Checked with ASSERT because the loop below indexes both arrays with the same counter.
    ASSERT_EQ(results.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.input);
        EXPECT_EQ(results[i].family(), QString::fromUtf8(r.family));
        EXPECT_EQ(results[i].color(), r.color);
        EXPECT_EQ(results[i].icon(), r.icon);
        EXPECT_EQ(results[i].bus(), r.bus);
    }
    EXPECT_TRUE(Classeur::classer({}).empty());
}

// Letters are lowered, ".nki" is removed wherever it stands, and hyphens, underscores and white
// space become single spaces. A space is put between a letter and a following digit but not the
// other way round, so "x1y22" gives "x 1y 22". Outer runs shrink to one space and are not removed.
// Accents stay.
TEST(Classeur, NormalisesInOrderWithoutTrimming) {
    const struct {
        const char* text;
        const char* normalised;
    } rows[] = {
        {"Vln1 Long", "vln 1 long"},
        {"Cello_Pizz.nki", "cello pizz"},
        {"Pad.NKI Soft", "pad soft"},
        {"a.nkib", "ab"},
        {"  Hi-Hat  ", " hi hat "},
        {"a__b--c", "a b c"},
        {"Tab\tand\nline\r\n", "tab and line "},
        {"x1y22", "x 1y 22"},
        {"1a2", "1a 2"},
        // The ".nki" removal comes before the letter-digit split.
        {"Bass.nki2", "bass 2"},
        {"ÉTÉ Œuvre", "été œuvre"},
        {"", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(Classeur::norm(QString::fromUtf8(r.text)), QString::fromUtf8(r.normalised));
    }
}

// detecter normalises its input itself. "cl2" becomes "cl 2", where "cl" stands alone and matches;
// "2cl" is not split, so the digit touching the keyword blocks it. "c7 grand" turns into "c 7
// grand", which a keyword written "c7" cannot match.
TEST(Classeur, KeywordsMatchOnlyBetweenNonAlphanumerics) {
    const struct {
        const char* text;
        const char* family; // empty: nothing
    } rows[] = {
        {"Cl Solo", "clarinette"},
        {"Clean", ""},
        {"Solo Cl", "clarinette"},
        {"(cl)", "clarinette"},
        {"cl2", "clarinette"},
        {"2cl", ""},
        {"Hi-Hat", "batterie"},
        {"hihat", "batterie"},
        // These keywords hold a hyphen or a digit right after a letter: only other keywords catch them.
        {"p-bass", ""},
        {"j-bass", ""},
        {"c7 grand", ""},
        {"vl1", "violon"},
        {"vln2", "violon"},
        {"Flûtes", "flute"},
        {"Kickdrum", ""},
        {"", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        const std::optional<QString> found = Classeur::detecter(QString::fromUtf8(r.text));
        // An empty expected family means that no value at all must come back, not an optional
        // holding an empty string.
        if (*r.family == '\0')
            EXPECT_FALSE(found.has_value()) << found.value_or(QString()).toStdString();
        else
            EXPECT_EQ(found.value_or(QString()), QString::fromUtf8(r.family));
    }
}

// The order of the rows is part of the expectation, because the first family that matches wins.
// "Bass Trombone" is a trombone only because that family comes before the basses; moving an entry
// can change results without touching any keyword.
TEST(Classeur, FamilyTablesGiveLogicColoursAndIcons) {
    const struct {
        const char* family;
        int color;
        int icon;
        int bus;
    } rows[] = {
        {"basson", 57, 4238, 102},
        {"clarinette", 33, 4236, 102},
        {"hautbois", 9, 4237, 102},
        {"flute", 81, 4256, 102},
        {"bois", 8, 4256, 102},
        {"tuba", 50, 4224, 101},
        {"trombone", 26, 4190, 101},
        {"cor", 2, 4191, 101},
        {"trompette", 74, 4189, 101},
        {"cuivres", 1, 4555, 101},
        {"basse", 72, 4424, 105},
        {"guitare", 24, 4155, 105},
        {"contrebasse", 51, 4176, 100},
        {"violoncelle", 27, 4199, 100},
        {"alto", 3, 4200, 100},
        {"violon", 75, 4198, 100},
        {"cordes", 28, 4498, 100},
        {"harpe", 19, 4206, 106},
        {"batterie", 40, 4109, 104},
        {"percussions", 39, 4207, 103},
        {"choeurs", 22, 4295, 107},
        {"piano", 14, 4099, 106},
        {"synth_basse", 66, 4495, 108},
        {"synth_lead", 93, 4493, 108},
        {"synth_pad", 18, 4268, 108},
        {"synth_arp", 92, 4414, 108},
        {"orchestre_non_classe", 30, 4498, 110},
        {"sound_design", 12, 4305, 109},
    };
    const auto& familles = Classeur::familles();
    ASSERT_EQ(familles.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE(r.family);
        EXPECT_EQ(familles[i].key, QString::fromUtf8(r.family)) << "detection order";
        EXPECT_EQ(Classeur::couleur(r.family), r.color);
        EXPECT_EQ(Classeur::icone(r.family), r.icon);
        EXPECT_EQ(Classeur::busStem(r.family), r.bus);
        EXPECT_FALSE(familles[i].keywords.isEmpty());
    }
    // The loop proves that each listed family has its colour and icon. The sizes add that neither
    // table holds an entry for a key outside these 28.
    EXPECT_EQ(Classeur::couleurs().size(), 28);
    EXPECT_EQ(Classeur::icones().size(), 28);
}

// Exact counts make a lost or added keyword fail here, even when no sample name depends on it. The
// sample in each row checks that accents and multi-word entries are stored as written, such as
// "flûtes" or "clarinette basse".
TEST(Classeur, KeywordListsAreStoredInFull) {
    const struct {
        const char* family;
        qsizetype count;
        const char* someKeyword;
    } rows[] = {
        {"basson", 9, "cbsn"},
        {"clarinette", 9, "clarinette basse"},
        {"hautbois", 8, "cor anglais"},
        {"flute", 10, "flûtes"},
        {"bois", 28, "native american flute"},
        {"tuba", 8, "contrabass tuba"},
        {"trombone", 7, "btbn"},
        {"cor", 8, "french horns"},
        {"trompette", 12, "fluegelhorns"},
        {"cuivres", 3, "brass ensemble"},
        {"basse", 15, "basse électrique"},
        {"guitare", 23, "fingerpicked"},
        {"contrebasse", 11, "kontrabass"},
        {"violoncelle", 8, "vlc"},
        {"alto", 5, "alto strings"},
        {"violon", 13, "violins 2"},
        {"cordes", 8, "full strings"},
        {"harpe", 4, "harpes"},
        {"batterie", 21, "hi hat"},
        {"percussions", 54, "stick ensemble"},
        {"choeurs", 24, "chœurs"},
        {"piano", 21, "una corda"},
        {"synth_basse", 4, "basse synthé"},
        {"synth_lead", 3, "leads"},
        {"synth_pad", 6, "analog synths"},
        {"synth_arp", 5, "sequence/loop"},
        {"orchestre_non_classe", 5, "orchestra"},
        {"sound_design", 19, "whoosh"},
    };
    const auto& familles = Classeur::familles();
    ASSERT_EQ(familles.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].family);
        EXPECT_EQ(familles[i].keywords.size(), rows[i].count);
        EXPECT_TRUE(familles[i].keywords.contains(QString::fromUtf8(rows[i].someKeyword)));
        // A set drops repeats, so equal sizes mean that the list has none.
        EXPECT_EQ(QSet<QString>(familles[i].keywords.begin(), familles[i].keywords.end()).size(),
                  familles[i].keywords.size())
            << "no keyword twice";
    }
}

// A stem groups several families but shows the colour and icon of just one. "guitares" has
// guitare's 24 and 4155, "claviers" has piano's 14 and 4099, "synthes" has synth_pad's 18 and
// 4268, and "autres" has those of orchestre_non_classe. A change to one of these families must
// therefore show up here too. Buses run from 100 to 110 in the order of the table.
TEST(Classeur, StemsTakeTheirRepresentativesColourAndIcon) {
    const StemDef expected[] = {
        {"cordes", "Cordes", 100, 28, 4498},
        {"cuivres", "Cuivres", 101, 1, 4555},
        {"bois", "Bois", 102, 8, 4256},
        {"percussions", "Percussions", 103, 39, 4207},
        {"batterie", "Batterie", 104, 40, 4109},
        {"guitares", "Guitares / Basses", 105, 24, 4155},
        {"claviers", "Harpe & Claviers", 106, 14, 4099},
        {"choeurs", "Chœurs & Voix", 107, 22, 4295},
        {"synthes", "Synthés", 108, 18, 4268},
        {"sound_design", "Sound design", 109, 12, 4305},
        {"autres", "Autres", 110, 30, 4498},
    };
    const std::vector<StemDef>& stems = Classeur::stems();
    ASSERT_EQ(stems.size(), std::size(expected));
    for (std::size_t i = 0; i < stems.size(); ++i) {
        SCOPED_TRACE(expected[i].key().toStdString());
        EXPECT_EQ(stems[i], expected[i]);
    }
}

// busStem accepts family keys and stem keys alike, compared exactly: a capital or a trailing space
// is enough to fall back to bus 110.
TEST(Classeur, BusOfStemKeysAndOtherTexts) {
    const struct {
        const char* family;
        int bus;
    } rows[] = {
        {"guitares", 105}, {"claviers", 106}, {"synthes", 108},
        {"autres", 110},   {"cordes", 100},   {"orchestre_non_classe", 110},
        {"", 110},         {"Violon", 110},   {"violon ", 110},
        {"nope", 110},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.family);
        EXPECT_EQ(Classeur::busStem(r.family), r.bus);
    }
    // Colours and icons are looked up by family key only. "guitares" has a bus as a stem, yet
    // gives -1 here.
    for (const char* unknown : {"", "Violon", "guitares", "autres"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(Classeur::couleur(unknown), -1);
        EXPECT_EQ(Classeur::icone(unknown), -1);
    }
}

TEST(Classeur, BadInputGivesAResultNeverACrash) {
    // The keyword sits between two runs of 5000 letters, separated by spaces, so it must still be
    // found in the middle of a very long text.
    const QString longName = QString(5000, QLatin1Char('x')) + QStringLiteral(" cello ") + QString(5000, 'y');
    const QString longNothing(10000, QLatin1Char('a'));
    // Control characters are not alphanumeric, so they count as borders and "Harp" still matches.
    const QString control = QStringLiteral("\x01\x02Harp\x7f\x1b");
    // Half of a surrogate pair on its own makes the whole string invalid UTF-16, which is why even
    // the plain "Harp" after it is not found.
    const QString surrogate = QString(QChar(0xD800)) + QStringLiteral(" Harp");
    // All four go in one batch, which also shows that the malformed entry does not disturb the
    // results of its neighbours.
    const std::vector<Classement> results = Classeur::classer({longName, longNothing, control, surrogate});
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].family(), QStringLiteral("violoncelle"));
    EXPECT_EQ(results[1], Classement({}, -1, -1, 110));
    EXPECT_EQ(results[2].family(), QStringLiteral("harpe"));
    // The expression engine refuses text that is not valid UTF-16: no family rather than a crash.
    EXPECT_EQ(results[3], Classement({}, -1, -1, 110));
}

TEST(Classeur, ThreadsGiveTheSingleThreadResults) {
    QStringList names;
    const QStringList players{QString(), QStringLiteral("Kontakt 7"), QStringLiteral("Pigments"),
                              QStringLiteral("Taiko Percussion"), QStringLiteral("String Machine")};
    // The counter runs on across passes. One pass takes 351 keywords, and 351 leaves 1 when
    // divided by the 5 players, so each keyword gets the next player on the following pass and has
    // met all five after five passes.
    qsizetype k = 0;
    while (names.size() < 10000) {
        for (const Classeur::Famille& f : Classeur::familles()) {
            for (const QString& keyword : f.keywords) {
                const QString player = players[k++ % players.size()];
                // Capitals, an underscore and trailing numbers make every name go through
                // normalisation before its keyword can match. k has already moved on, so the first
                // name ends in "1_1".
                QString name = QStringLiteral("%1 %2_%3").arg(keyword.toUpper()).arg(k % 7).arg(k);
                if (!player.isEmpty()) name += QLatin1Char('\t') + player;
                names << name;
            }
        }
    }
    // The loops only stop after a full pass: 29 passes of 351 give 10179 names, and the surplus is
    // cut.
    names.resize(10000);

    // The threads start on a cold expression cache (each test runs in a process of its own).
    constexpr int threads = 6;
    // Sized before the threads start, so each one assigns its own element and the outer vector
    // never grows under them. No lock is needed.
    std::vector<std::vector<Classement>> results(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] { results[std::size_t(t)] = Classeur::classer(names); });
    // All threads are joined before their results are read, and before the reference run begins.
    for (std::thread& w : workers)
        w.join();
    // The single-thread run has to come last. Run earlier, it would fill the expression cache, and
    // the threads would no longer compete to build it.
    const std::vector<Classement> single = Classeur::classer(names);
    for (int t = 0; t < threads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(results[std::size_t(t)], single);
    }
    // The names come from every family's keywords, so the check covers more than the empty family.
    QSet<QString> seen;
    for (const Classement& c : single)
        seen.insert(c.family());
    EXPECT_GE(seen.size(), 20);
}

} // namespace
} // namespace vl
