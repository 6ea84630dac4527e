/*
 * Checks how an articulation name finds its row in a delay table, and how names become keys,
 * families, tooltips and an ordered list. Lookup tests build a small table with groups(), pass it
 * with a name to a static Delais function and compare the result with plain text. The exact lookup
 * goes through exact(), which folds the row's name, its position and the "nothing found" result
 * into one string. Case tables are run in loops, where SCOPED_TRACE puts the case's name into a
 * failure message.
 */
#include "TestEnv.h"

#include "delays/Delais.h"

namespace vl {
namespace {

// Numbers the rows through their ms field, so a result shows which row was picked even when two
// rows share a name. The counter runs on across groups: {{"Portamento"}, {"Legato"}} gives
// Portamento 1 ms and Legato 2 ms.
QList<DelaiGroupe> groups(std::initializer_list<std::initializer_list<const char*>> rowsPerGroup) {
    QList<DelaiGroupe> out;
    int n = 0;
    for (const auto& rows : rowsPerGroup) {
        // The size is read before the append, so the first group is "G0".
        DelaiGroupe g{QStringLiteral("B"), QStringLiteral("G%1").arg(out.size()), std::nullopt, {}};
        for (const char* nom : rows)
            g.articulations.append({QString::fromUtf8(nom), ++n, {}, {}, {}, {}, {}});
        out.append(g);
    }
    return out;
}

// Returns "name#ms", or "-" when the lookup finds no row. The ms is the row number given by
// groups(), so "staccato#2" means the second row, with its spelling as in the table.
QString exact(const QString& name, const QList<DelaiGroupe>& g) {
    const std::optional<DelaiArticulation> r = Delais::ligneExacte(name, g);
    return r ? r->nom + QLatin1Char('#') + QString::number(r->ms) : QStringLiteral("-");
}

TEST(RowLookup, ExactByLettersFirstWordAndPrefix) {
    struct Case {
        const char* name;
        QList<DelaiGroupe> table;
        const char* expected;
    };
    // The cases pin several rules. Case, punctuation and digits do not matter ("FX 1" finds "FX
    // 2"), and with equal names in two groups the first group wins. A shared first word can be
    // enough ("Legato Slow" finds "Legato Fast"), yet "Sul Tasto" must not find "Sul Ponticello".
    // The row "123" has no letters and is still expected for an unrelated name, while an empty
    // name finds nothing.
    const Case cases[] = {
        {"Staccato", groups({{"Legato", "staccato"}}), "staccato#2"},
        {"Staccato", groups({{"Staccato!"}}), "Staccato!#1"},
        {"Staccato", groups({{"STACCATO 1"}}), "STACCATO 1#1"},
        {"Violins Staccato 2", groups({{"violins-staccato"}}), "violins-staccato#1"},
        {"Short Staccato", groups({{"Legato", "Staccato"}}), "Staccato#2"},
        {"Pizz Bartok", groups({{"Legato", "Pizzicato"}}), "Pizzicato#2"},
        {"Long Soft", groups({{"Sustains"}}), "Sustains#1"},
        {"Staccatissimo Soft", groups({{"Staccatisimo"}}), "Staccatisimo#1"},
        {"Spic Soft", groups({{"Spiccato"}}), "Spiccato#1"},
        {"Trill Half", groups({{"Trills"}}), "Trills#1"},
        {"Sustain Soft", groups({{"Sustains"}}), "Sustains#1"},
        {"Legato Slow", groups({{"Staccato", "Legato Fast"}}), "Legato Fast#2"},
        {"Legatissimo", groups({{"Legat"}}), "Legat#1"},
        {"Sul Tasto", groups({{"Sul Ponticello"}}), "-"},
        {"FX 1", groups({{"FX 2"}}), "FX 2#1"},
        {"Tremolo", groups({{"Tremolando"}}), "Tremolando#1"},
        {"Staccato", groups({{"Staccato"}, {"Staccato"}}), "Staccato#1"},
        {"Legato", groups({{"Portamento"}, {"Legato"}}), "Legato#2"},
        {"Anything Goes", groups({{"Sustain", "123"}}), "123#2"},
        {"", groups({{"Sustain"}}), "-"},
        {"Staccato", {}, "-"},
        {"  Marcato   Short", groups({{"Marcato"}}), "Marcato#1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exact(QString::fromUtf8(c.name), c.table), QString::fromUtf8(c.expected));
    }
}

TEST(RowLookup, ApproximateByFamilyShortFirst) {
    struct Case {
        const char* name;
        QList<DelaiGroupe> table;
        const char* expected;
    };
    // Expected picks follow a preference, not the table's order. "Harmonics" takes Sustain
    // although Legato and Longs stand before it, then Longs when Sustain is absent, then Legato.
    // "Short Long" fits two families: Shorts is tried first, and Sustains serves when the table
    // has no short row. "Tremolo" gets no substitute from short or long rows, and "Staccato" gets
    // none from Legato alone.
    const Case cases[] = {
        {"Spiccato Sul Tasto", groups({{"Legato", "Staccato"}}), "Staccato"},
        {"Brush Strokes", groups({{"Spiccato", "Legato"}}), "Spiccato"},
        {"Con Sordino", groups({{"Legato", "Sustains"}}), "Sustains"},
        {"Harmonics", groups({{"Legato", "Longs", "Sustain"}}), "Sustain"},
        {"Harmonics", groups({{"Legato", "Longs"}}), "Longs"},
        {"Harmonics", groups({{"Legato"}}), "Legato"},
        {"Short Long", groups({{"Sustains", "Shorts"}}), "Shorts"},
        {"Short Long", groups({{"Sustains"}}), "Sustains"},
        {"Col-legno", groups({{"Staccato"}}), "Staccato"},
        {"Tremolo", groups({{"Staccato", "Sustains"}}), "-"},
        {"Staccato", groups({{"Legato"}}), "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Delais::approchee(QString::fromUtf8(c.name), c.table);
        EXPECT_EQ(r ? r->first : QStringLiteral("-"), QString::fromUtf8(c.expected));
        // The result may be empty, so the pair is opened only when there is one. Its first part
        // must repeat the name of the row held in the second.
        if (r) {
            EXPECT_EQ(r->first, r->second.nom);
        }
    }
}

TEST(RowLookup, LigneTriesTheExactRowBeforeTheFamily) {
    // Staccato stands first and is the substitute for a short name, as "Brush" shows. "Spiccato
    // Soft" therefore returns its own row only if the exact lookup runs before the family lookup.
    const QList<DelaiGroupe> table = groups({{"Staccato", "Spiccato Soft"}});
    EXPECT_EQ(Delais::ligne(QStringLiteral("Spiccato Soft"), table)->nom, QStringLiteral("Spiccato Soft"));
    EXPECT_EQ(Delais::ligne(QStringLiteral("Brush"), table)->nom, QStringLiteral("Staccato"));
    EXPECT_FALSE(Delais::ligne(QStringLiteral("Glissando"), table).has_value());
}

TEST(RowLookup, KeysOfNames) {
    struct Case {
        const char* name;
        const char* key;
        const char* letters;
    };
    const Case cases[] = {
        {"Violons 1 — Legato [v2]", "violons1legatov2", "violonslegatov"},
        {"Éclat Ça", "eclatca", "eclatca"},
        {"", "", ""},
        {"!! 12 ??", "12", ""},
        {"Violins Staccato 2", "violinsstaccato2", "violinsstaccato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Delais::key(QString::fromUtf8(c.name)), QString::fromUtf8(c.key));
        EXPECT_EQ(Delais::letterKey(QString::fromUtf8(c.name)), QString::fromUtf8(c.letters));
    }
}

TEST(RowLookup, Families) {
    struct Case {
        const char* name;
        const char* family;
    };
    // Effects take precedence over Shorts, since "Trill short" contains a word for each. Longs is
    // expected for the empty name too.
    const Case cases[] = {
        {"Col Legno", "Shorts"}, {"Trills", "Effects"},         {"Legato", "Longs"},
        {"", "Longs"},           {"Trill short", "Effects"},    {"Staccato", "Shorts"},
        {"Pizzicato", "Shorts"}, {"Sul Ponticello", "Effects"}, {"Tapered", "Effects"},
        {"SFZ", "Shorts"},       {"Détaché", "Shorts"},         {"Sustain", "Longs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Delais::famille(QString::fromUtf8(c.name)), QString::fromUtf8(c.family));
    }
}

TEST(RowLookup, Tooltips) {
    DelaiArticulation plain{QStringLiteral("Legato"), 90, QString(), {}, {}, {}, {}};
    DelaiArticulation only64{QStringLiteral("Legato"), 90, {}, 100, {}, {}, {}};
    DelaiArticulation full{QStringLiteral("Legato"), 90, QStringLiteral("Soft attack"), 100, 60, {}, {}};
    struct Case {
        const char* name;
        DelaiArticulation row;
        qint64 ms;
        const char* text;
    };
    // The first line shows the ms passed in, while "Table:" shows the row's own value, so the two
    // can differ: 100 against 90, or -5 with its sign kept. The measured part needs a measurement,
    // and a missing second one is printed as "?". The detail text comes last, and an empty one
    // adds no line.
    const Case cases[] = {
        {"plain, empty detail", plain, 90, "Write 90 ms into the selected region's Delay"},
        {"only m64", only64, 100,
         "Write 100 ms into the selected region's Delay\nMeasured: CC1 64 → 100 ms, CC1 110 → ? (depending "
         "on the CC1 "
         "played)\nTable: 90 ms"},
        {"measured with detail", full, -5,
         "Write -5 ms into the selected region's Delay\nMeasured: CC1 64 → 100 ms, CC1 110 → 60 ms "
         "(depending on the "
         "CC1 played)\nTable: 90 ms\nSoft attack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Delais::aide(c.row, c.ms), QString::fromUtf8(c.text));
    }
}

TEST(RowLookup, LongestNamesFirstKeepingTheSetOrder) {
    // "Legato" and "Pizz B" both have six characters, so their input order must survive the sort
    // by length.
    EXPECT_EQ(Delais::longestFirst({"Staccato", "Legato", "Staccato Short", "Pizz B", "Spicc"}),
              QStringList({"Staccato Short", "Staccato", "Legato", "Pizz B", "Spicc"}));
}

} // namespace
} // namespace vl
