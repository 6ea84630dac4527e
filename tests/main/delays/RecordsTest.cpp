/*
 * Pins down the delay records and the JSON table that holds them: the delay a row gives for a CC1
 * value and a velocity, when two records are equal, and how a table is decoded, encoded and
 * searched. Decoding is all or nothing, and its error names the place of the fault. Encoding is
 * checked by a round trip that relies on the equality tested before it, where an absent optional
 * differs from an empty one. Inputs are built in memory, without a fixture or files on disk.
 */
#include "TestEnv.h"

#include "delays/DelayTable.h"

#include <QSet>

#include <limits>

namespace vl {
namespace {

// No measured value below is 33, so a result of 33 shows that the table's own ms was taken.
DelaiArticulation row(std::optional<qint64> m64, std::optional<qint64> m110, qint64 ms = 33) {
    DelaiArticulation r;
    r.nom = QStringLiteral("Legato");
    r.ms = ms;
    r.m64 = m64;
    r.m110 = m110;
    return r;
}

// m64 and m110 are the delays at CC1 64 and 110. Between them the delay follows a straight line,
// outside them it stays at the nearer end: CC1 100 gives 100 - 40 * 36 / 46 = 68.7, so 69. Without
// a CC1 the result is the mean, and with neither value measured it is ms.
TEST(DelayOfARow, FollowsTheMeasuredValuesAndTheCc1) {
    struct Case {
        const char* name;
        DelaiArticulation row;
        std::optional<int> cc1;
        std::optional<int> vel;
        qint64 expected;
    };
    // The three values serve velocities up to 64, from 65 to 100, and from 101. They replace the
    // plain value when a velocity is known; banded has no m64, so without a velocity just m110 is
    // left and gives 60.
    DelaiArticulation banded = row(std::nullopt, 60);
    banded.t64 = QList<qint64>{10, 20, 30};
    // Velocity 101 picks 30 and 3, and CC1 87 lies halfway between the two ends: 16.5, rounded to
    // 17.
    DelaiArticulation bothBanded = row(100, 60);
    bothBanded.t64 = QList<qint64>{10, 20, 30};
    bothBanded.t110 = QList<qint64>{1, 2, 3};
    DelaiArticulation onlyT110 = row(std::nullopt, 60);
    onlyT110.t110 = QList<qint64>{7, 8, 9};
    // A list of two or four values is ignored, and the plain 100 or 60 answers.
    DelaiArticulation twoValues = row(100, 60);
    twoValues.t64 = QList<qint64>{1, 2};
    DelaiArticulation fourValues = row(100, 60);
    fourValues.t110 = QList<qint64>{1, 2, 3, 4};
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // The two ways of combining values round differently: the mean of 101 and 60 drops its half
    // and gives 80, while interpolating from 0 to 1 at CC1 87 turns 0.5 into 1. The extreme rows
    // are there because kMax + kMax overflows a qint64 and a double cannot hold kMax exactly.
    const Case cases[] = {
        {"table only, any CC1", row(std::nullopt, std::nullopt), 100, 90, 33},
        {"table only, nothing known", row(std::nullopt, std::nullopt), std::nullopt, std::nullopt, 33},
        {"both, no CC1: integer mean", row(100, 60), std::nullopt, std::nullopt, 80},
        {"both, mean truncated", row(101, 60), std::nullopt, std::nullopt, 80},
        {"both, negative mean truncated toward zero", row(-1, -2), std::nullopt, std::nullopt, -1},
        {"CC1 30 counts as 64", row(100, 60), 30, std::nullopt, 100},
        {"CC1 0", row(100, 60), 0, std::nullopt, 100},
        {"CC1 64", row(100, 60), 64, std::nullopt, 100},
        {"CC1 87", row(100, 60), 87, std::nullopt, 80},
        {"CC1 100", row(100, 60), 100, std::nullopt, 69},
        {"CC1 110", row(100, 60), 110, std::nullopt, 60},
        {"CC1 127", row(100, 60), 127, std::nullopt, 60},
        {"half rounds away from zero", row(0, 1), 87, std::nullopt, 1},
        {"negative half rounds away from zero", row(0, -1), 87, std::nullopt, -1},
        {"only m110", row(std::nullopt, 60), 90, std::nullopt, 60},
        {"only m64", row(100, std::nullopt), 90, std::nullopt, 100},
        {"velocity 64 uses the first band", banded, 64, 64, 10},
        {"velocity 65 the second", banded, 64, 65, 20},
        {"velocity 100 the second", banded, 64, 100, 20},
        {"velocity 101 the third", banded, 64, 101, 30},
        {"no velocity: as if only m110", banded, 64, std::nullopt, 60},
        {"both bands interpolate", bothBanded, 87, 101, 17},
        {"t110 alone answers its band", onlyT110, 64, 120, 9},
        {"two values are ignored", twoValues, 64, 50, 100},
        {"four values are ignored", fourValues, 110, 50, 60},
        // A hand-edited table may hold values at the ends of the range.
        {"mean of the extremes", row(kMax, kMin), std::nullopt, std::nullopt, 0},
        {"mean of two maxima", row(kMax, kMax), std::nullopt, std::nullopt, kMax},
        {"mean of two minima", row(kMin, kMin), std::nullopt, std::nullopt, kMin},
        {"extremes at CC1 64", row(kMax, kMin), 64, std::nullopt, kMax},
        {"extremes at CC1 110", row(kMax, kMin), 110, std::nullopt, kMin},
        {"extremes reversed at CC1 110", row(kMin, kMax), 110, std::nullopt, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row.msFor(c.cc1, c.vel), c.expected);
    }
}

TEST(DelayRecords, EqualOnlyWithTheSameFieldsPresent) {
    DelaiArticulation a = row(std::nullopt, std::nullopt);
    DelaiArticulation b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Presence is part of the comparison, for texts and lists alike; without that the round trip
    // further down could lose the difference unnoticed.
    b.detail = QString();
    EXPECT_NE(a, b) << "an empty detail is not an absent one";
    b = a;
    b.t64 = QList<qint64>{};
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.mesure());
    EXPECT_TRUE(row(1, std::nullopt).mesure());
    EXPECT_TRUE(row(std::nullopt, 1).mesure());

    DelaiGroupe g{QStringLiteral("B"), QStringLiteral("I"), std::nullopt, {a}};
    DelaiGroupe h = g;
    h.chemin = QString();
    EXPECT_NE(g, h);
    // Equal hashes would be legal for unequal records; this asks for more, namely that the
    // presence of the path feeds the hash.
    EXPECT_NE(qHash(g), qHash(h));
    EXPECT_EQ(QSet<DelaiGroupe>({g, g, h}).size(), 2);
}

TEST(TableDecoding, ValidFiles) {
    // x is a member the decoder does not know and passes over. An optional member may be left out
    // or be null, with the same result.
    const QByteArray full = R"({"A":[{"banque":"Bank","instrument":"Inst","chemin":"/p",
        "articulations":[{"nom":"Legato","ms":120,"detail":"d","m64":100,"m110":60,"t64":[1,2,3],"t110":[4,5,6],"x":1}]}],
        "B":[{"banque":"b","instrument":"i","chemin":null,"articulations":[{"nom":"S","ms":-5,"m64":null}]}]})";
    const TableDecoding d = decodeTable(full);
    ASSERT_TRUE(d.ok) << d.error.where.toStdString();
    // Has to stop the test on failure, because the pointers from exact are dereferenced below
    // without a null check.
    ASSERT_EQ(d.table.names(), QStringList({"A", "B"}));
    const DelaiArticulation& legato = d.table.exact("A")->first().articulations.first();
    EXPECT_EQ(legato.ms, 120);
    EXPECT_EQ(legato.detail, QStringLiteral("d"));
    EXPECT_EQ(legato.t110, QList<qint64>({4, 5, 6}));
    EXPECT_EQ(d.table.exact("A")->first().chemin, QStringLiteral("/p"));
    const DelaiGroupe& b = d.table.exact("B")->first();
    EXPECT_FALSE(b.chemin.has_value());
    EXPECT_FALSE(b.articulations.first().m64.has_value());
    EXPECT_FALSE(b.articulations.first().detail.has_value());

    struct Case {
        const char* name;
        QByteArray json;
        qsizetype entries;
    };
    const Case cases[] = {
        {"empty object", "{}", 0},
        {"an integer written with a zero fraction",
         R"({"A":[{"banque":"b","instrument":"i","articulations":[{"nom":"n","ms":1.0}]}]})", 1},
        {"a name without groups", R"({"A":[]})", 1},
        {"a repeated name keeps its last value", R"({"A":[],"A":[]})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TableDecoding r = decodeTable(c.json);
        ASSERT_TRUE(r.ok) << r.error.reason.toStdString();
        EXPECT_EQ(r.table.size(), c.entries);
    }
}

TEST(TableDecoding, OneBadMemberFailsTheWholeFile) {
    struct Case {
        const char* name;
        QByteArray json;
        const char* where;
    };
    // The brackets are balanced, so the text does not fail for a missing one. A recursive reader
    // without a depth limit could exhaust the stack here; the case wants an ordinary error.
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    // The path starts with the table name and counts from 0, so [1,"2",3] fails at t64[1]. Faults
    // of the text as a whole, such as broken JSON or a top level that is not an object, leave it
    // empty. A valid A does not save the table when B is bad.
    const Case cases[] = {
        {"ms written as a text",
         R"({"A":[{"banque":"b","instrument":"i","articulations":[{"nom":"n","ms":"12"}]}]})",
         "A[0].articulations[0].ms"},
        {"ms missing", R"({"A":[{"banque":"b","instrument":"i","articulations":[{"nom":"n"}]}]})",
         "A[0].articulations[0].ms"},
        {"ms with a fraction",
         R"({"A":[{"banque":"b","instrument":"i","articulations":[{"nom":"n","ms":1.5}]}]})",
         "A[0].articulations[0].ms"},
        {"nom a number", R"({"A":[{"banque":"b","instrument":"i","articulations":[{"nom":3,"ms":1}]}]})",
         "A[0].articulations[0].nom"},
        {"required banque null", R"({"A":[{"banque":null,"instrument":"i","articulations":[]}]})",
         "A[0].banque"},
        {"instrument missing", R"({"A":[{"banque":"b","articulations":[]}]})", "A[0].instrument"},
        {"articulations missing", R"({"A":[{"banque":"b","instrument":"i"}]})", "A[0].articulations"},
        {"chemin a number", R"({"A":[{"banque":"b","instrument":"i","chemin":1,"articulations":[]}]})",
         "A[0].chemin"},
        {"t64 with a text",
         R"({"A":[{"banque":"b","instrument":"i","articulations":[{"nom":"n","ms":1,"t64":[1,"2",3]}]}]})",
         "A[0].articulations[0].t64[1]"},
        {"detail a number",
         R"({"A":[{"banque":"b","instrument":"i","articulations":[{"nom":"n","ms":1,"detail":2}]}]})",
         "A[0].articulations[0].detail"},
        {"a later name bad", R"({"A":[],"B":{}})", "B"},
        {"a group not an object", R"({"A":[3]})", "A[0]"},
        {"top level an array", "[]", ""},
        {"top level a number", "3", ""},
        {"not JSON", "{", ""},
        {"empty file", "", ""},
        {"invalid UTF-8", "{\"A\xff\":[]}", ""},
        {"deep nesting", deep, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TableDecoding r = decodeTable(c.json);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.where, QString::fromUtf8(c.where));
        EXPECT_FALSE(r.error.reason.isEmpty());
    }
}

TEST(TableEncoding, LeavesAbsentMembersOutAndReadsBackEqual) {
    DelaiArticulation plain;
    plain.nom = QStringLiteral("Pizz \"é\"");
    plain.ms = 20;
    DelaiArticulation measured = row(100, 60, 80);
    measured.detail = QStringLiteral("Measured on this Mac");
    measured.t64 = QList<qint64>{1, 2, 3};
    // Present but empty: the encoder has to write it as an empty list, or the tables would not
    // compare equal.
    measured.t110 = QList<qint64>{};
    const DelayTable table(
        {{QStringLiteral("Z first"),
          {DelaiGroupe{QStringLiteral("b"), QStringLiteral("i"), std::nullopt, {plain}}}},
         {QStringLiteral("A second"),
          {DelaiGroupe{QStringLiteral("b"), QStringLiteral("i"), QStringLiteral("/c"), {measured, plain}}}}});
    const QByteArray json = encodeTable(table);
    EXPECT_FALSE(json.contains("null"));
    EXPECT_FALSE(json.contains("\"chemin\":\"\""));
    EXPECT_EQ(json.count("\"detail\""), 1);
    const TableDecoding back = decodeTable(json);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.table, table);
    // The order of insertion must survive; a container sorted by name would put A second in front.
    EXPECT_EQ(back.table.names(), QStringList({"Z first", "A second"}));
}

TEST(TableKeys, ScanFindsTheFirstNameOfAKeyInFileOrder) {
    // Both names reduce to the key violins1. The first has no groups and the second has one, so an
    // empty result identifies the first. A key must match in full, and violins finds nothing.
    const TableDecoding d =
        decodeTable(R"({"Violins-1":[],"violins 1":[{"banque":"x","instrument":"y","articulations":[]}]})");
    ASSERT_TRUE(d.ok);
    ASSERT_NE(d.table.byKey(QStringLiteral("violins1")), nullptr);
    EXPECT_TRUE(d.table.byKey(QStringLiteral("violins1"))->isEmpty());
    EXPECT_EQ(d.table.byKey(QStringLiteral("violins")), nullptr);
}

} // namespace
} // namespace vl
