/*
 * Checks how a measurement's JSON result becomes a DelaiGroupe and how such groups reach the
 * personal delay table. The ResultFileTest cases feed literals to free functions: parsing, the
 * almost-equal check, picking the newest result, progress text and key names. The patch chooser's
 * filter is tried on a temporary folder. The PersoTableTest cases work on the real file at
 * fichierPerso() through the fixture's shared delais object, so a table is put in place first,
 * then changed by enregistrer or associer, then read back from disk.
 */
#include "MeasureTestEnv.h"

#include "delays/DelayTable.h"
#include "measure/MesPerso.h"
#include "measure/ResultIntake.h"

#include <QFile>
#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using namespace MesureTarnly;

// The second argument is the name the group falls back on when the JSON gives no usable patch
// name, so "fichier" in later expectations means that the fallback was taken.
std::optional<DelaiGroupe> parse(const char* json) {
    return groupFromJson(QByteArray(json), QStringLiteral("fichier"));
}

TEST(ResultFileTest, EachArticulationGivesItsDelays) {
    // An empty optional means the parsed field must be empty too, not that it goes unchecked. ms
    // is the exception: it is dereferenced below, so each row has to give it a value.
    struct Case {
        const char* name;
        const char* mesure;
        std::optional<qint64> m64, m110, ms;
        // Order is slow, medium, fast, each negated like the other delays.
        std::optional<QList<qint64>> t64;
    };
    // Measured onsets are positive and stored delays are their negatives, so 35 becomes -35. ms
    // follows m64 and falls back on m110. In the legato triple the medium start, 40, overrides
    // cc64's 10; the slow start is 0, so its arrival gives -120; the missing fast transition
    // repeats the medium -40. When slow is 30 and fast 40 the triple is dropped, yet m64 keeps the
    // medium -40. A start of 95 after an arrival of 90 is cut to 90.
    const Case cases[] = {
        {"both values", R"({"articulation":"Long","cc64":35,"cc110":20})", -35, -20, -35, {}},
        {"negative onset counts as zero", R"({"articulation":"Long","cc64":-5})", 0, {}, 0, {}},
        {"only cc110", R"({"articulation":"Long","cc64":null,"cc110":12})", {}, -12, -12, {}},
        {"fraction is no integer", R"({"articulation":"Long","cc64":12.5,"cc110":7})", {}, -7, -7, {}},
        {"legato triple",
         R"({"articulation":"Legato","cc64":10,
            "transition_moyen_64":{"debut":40,"arrivee":90},"transition_lent_64":{"debut":0,"arrivee":120}})",
         -40,
         {},
         -40,
         QList<qint64>{-120, -40, -40}},
        {"legato slow shorter than fast",
         R"({"articulation":"legato slur",
            "transition_moyen_64":{"debut":40,"arrivee":90},"transition_lent_64":{"debut":30,"arrivee":90},
            "transition_rapide_64":{"debut":40,"arrivee":60}})",
         -40,
         {},
         -40,
         {}},
        {"start after arrival takes the arrival",
         R"({"articulation":"Legato",
            "transition_moyen_64":{"debut":95,"arrivee":90}})",
         -90,
         {},
         -90,
         QList<qint64>{-90, -90, -90}},
        {"transitions ignored without legato in the name",
         R"({"articulation":"Long","cc64":10,
            "transition_moyen_64":{"debut":40,"arrivee":90}})",
         -10,
         {},
         -10,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row holds just one entry of "mesures"; the wrapper supplies the rest, so a row
        // cannot break the outer structure.
        const auto groupe =
            parse((QByteArray(R"({"patch":"Cordes","mesures":[)") + c.mesure + "]}").constData());
        // ASSERT leaves the whole test at the first failure, which keeps the dereference and
        // front() below from running on an empty result.
        ASSERT_TRUE(groupe);
        ASSERT_EQ(groupe->articulations.size(), 1);
        const DelaiArticulation& row = groupe->articulations.front();
        EXPECT_EQ(row.m64, c.m64);
        EXPECT_EQ(row.m110, c.m110);
        EXPECT_EQ(row.ms, *c.ms);
        EXPECT_EQ(row.t64, c.t64);
        EXPECT_EQ(row.detail, QStringLiteral("Measured on this Mac"));
    }
}

TEST(ResultFileTest, UnusableFilesGiveNoGroup) {
    // Each text fails for one reason, from no JSON at all to a value too large for a 64-bit
    // integer. The entry 4 beside a valid one shows that a non-object in "mesures" rejects the
    // whole file, whereas an entry without a delay merely adds nothing and leaves the group empty
    // here.
    const char* files[] = {
        "",
        "not json",
        "[1,2]",
        R"({"patch":"P"})",
        R"({"mesures":{"articulation":"Long","cc64":3}})",
        R"({"mesures":[{"articulation":"Long","cc64":3}, 4]})",
        R"({"mesures":[{"articulation":"Long","cc64":null,"cc110":null}]})",
        R"({"mesures":[{"articulation":7,"cc64":3}]})",
        R"({"mesures":[{"articulation":"Long","cc64":1e300}]})",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(parse(file));
    }
}

TEST(ResultFileTest, NamesComeFromTheFileOrItsName) {
    // A name or path of the wrong type counts as missing: the number 3 gives way to the fallback
    // name, and false leaves chemin empty. Neither spoils the measurements themselves.
    auto groupe =
        parse(R"({"patch":"Cordes","chemin":"/a/Cordes.patch","mesures":[{"articulation":"A","cc64":3}]})");
    ASSERT_TRUE(groupe);
    EXPECT_EQ(groupe->instrument, QStringLiteral("Cordes"));
    EXPECT_EQ(groupe->chemin, QStringLiteral("/a/Cordes.patch"));
    EXPECT_EQ(groupe->banque, QStringLiteral("My measurements"));
    groupe = parse(R"({"patch":3,"chemin":false,"mesures":[{"articulation":"A","cc64":3}]})");
    ASSERT_TRUE(groupe);
    EXPECT_EQ(groupe->instrument, QStringLiteral("fichier"));
    EXPECT_FALSE(groupe->chemin);
}

// A name holding an unpaired surrogate cannot be written into the table as read: it counts as absent,
// and whatever is kept reads back the same from the table.
TEST(ResultFileTest, ANameThatIsNoTextIsNotKept) {
    struct Case {
        const char* why;
        const char* json;
        const char* instrument; // nullptr: no group
        const char* chemin;     // nullptr: none
        std::vector<const char*> articulations;
    };
    // The loss stays as small as possible: a bad patch name brings the fallback, a bad path leaves
    // none, and a bad articulation drops that row alone. Only when no row is left, as in the
    // fourth case, is there no group. The last case guards against refusing surrogates that form a
    // proper pair.
    const Case cases[] = {
        {"lone high surrogate in the patch",
         R"({"patch":"A\ud8cc","mesures":[{"articulation":"L","cc64":3}]})",
         "fichier",
         nullptr,
         {"L"}},
        {"lone low surrogate in the path",
         R"({"patch":"P","chemin":"/a/\udc00.patch","mesures":[{"articulation":"L","cc64":3}]})",
         "P",
         nullptr,
         {"L"}},
        {"reversed pair in an articulation",
         R"({"patch":"P","mesures":[{"articulation":"B\udc00\ud800","cc64":3},{"articulation":"L","cc64":4}]})",
         "P",
         nullptr,
         {"L"}},
        {"only articulation is no text",
         R"({"patch":"P","mesures":[{"articulation":"\ud8cc","cc64":3}]})",
         nullptr,
         nullptr,
         {}},
        {"a pair is text",
         R"({"patch":"Vl \ud83c\udfbb","mesures":[{"articulation":"\ud83c\udfbb","cc64":3}]})",
         "Vl \U0001F3BB",
         nullptr,
         {"\U0001F3BB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto groupe = parse(c.json);
        // Comparing presence first means that the skip on the next line is reached only by cases
        // that expect no group.
        ASSERT_EQ(groupe.has_value(), c.instrument != nullptr);
        if (!groupe) continue;
        EXPECT_EQ(groupe->instrument, QString::fromUtf8(c.instrument));
        EXPECT_EQ(groupe->chemin, c.chemin ? std::optional(QString::fromUtf8(c.chemin)) : std::nullopt);
        QStringList names;
        for (const DelaiArticulation& row : groupe->articulations)
            names << row.nom;
        QStringList expected;
        for (const char* name : c.articulations)
            expected << QString::fromUtf8(name);
        EXPECT_EQ(names, expected);
        // The round trip goes through the table's own encoder and decoder, so a name altered on
        // the way would make the two tables differ.
        const DelayTable table({{QStringLiteral("fichier"), {*groupe}}});
        const TableDecoding again = decodeTable(encodeTable(table));
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(again.table, table);
    }
}

TEST(ResultFileTest, SuspiciousWhenFiveOrMoreDelaysAreAlmostEqual) {
    auto groupe = [](QList<qint64> values) {
        DelaiGroupe g;
        for (qint64 v : values)
            g.articulations.append({QStringLiteral("a"), v, {}, v, {}, {}, {}});
        return g;
    };
    // Five values from -30 to -44 span 14 and are suspicious; moving the last to -46 makes the
    // span 16 and clears them. Four identical values are too few to count.
    EXPECT_TRUE(suspecte(groupe({-30, -31, -35, -40, -44})));
    EXPECT_FALSE(suspecte(groupe({-30, -31, -35, -40, -46})));
    EXPECT_FALSE(suspecte(groupe({-30, -30, -30, -30})));
    // m110 stands in when m64 is missing.
    DelaiGroupe mixed = groupe({-30, -31, -32, -33});
    // The fields are filled by position: ms second, m64 fourth, m110 fifth. A new field in the
    // middle of DelaiArticulation would shift these values.
    mixed.articulations.append({QStringLiteral("b"), -90, {}, {}, -90, {}, {}});
    EXPECT_FALSE(suspecte(mixed));
}

TEST(ResultFileTest, TheNewestFileOfTheRunIsPicked) {
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());
    // A file dated 500 ms before the start still belongs to the run, one 2000 ms before does not.
    // The later log.txt and upper.JSON lose because the suffix must be exactly ".json", and a file
    // without a date is passed over.
    const QList<ResultCandidate> listing{
        {QStringLiteral("/m/old.json"), start.addMSecs(-2000)},
        {QStringLiteral("/m/early.json"), start.addMSecs(-500)},
        {QStringLiteral("/m/log.txt"), start.addSecs(9)},
        {QStringLiteral("/m/upper.JSON"), start.addSecs(9)},
        {QStringLiteral("/m/undated.json"), std::nullopt},
    };
    EXPECT_EQ(pickResult(listing, start), QStringLiteral("/m/early.json"));
    QList<ResultCandidate> later = listing;
    later.append({QStringLiteral("/m/a.json"), start.addSecs(3)});
    later.append({QStringLiteral("/m/b.json"), start.addSecs(5)});
    later.append({QStringLiteral("/m/c.json"), start.addSecs(5)});
    // b and c share the newest time, and b, the earlier in the list, wins.
    EXPECT_EQ(pickResult(later, start), QStringLiteral("/m/b.json"));
    // With no candidate recent enough the result is an empty string.
    EXPECT_EQ(pickResult({listing[0]}, start), QString());
}

TEST(ResultFileTest, ProgressShowsTheLastLineOfEachChunk) {
    struct Case {
        QByteArray chunk;
        std::optional<QString> line;
    };
    // Trailing blank lines don't hide the text before them, and the chosen line is trimmed. A
    // chunk of nothing but white space gives nullopt rather than an empty line. 200 characters are
    // cut to 90, and a byte that is not valid UTF-8 turns into U+FFFD.
    const Case cases[] = {
        {"Mesure 1/4\nMesure 2/4\n", QStringLiteral("Mesure 2/4")},
        {"   \t  ", std::nullopt},
        {"\n\n", std::nullopt},
        {"  Long\t \n", QStringLiteral("Long")},
        {QByteArray(200, 'x'), QString(90, QLatin1Char('x'))},
        {"caf\xc3\xa9 \xff\n", QStringLiteral("café \uFFFD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk.left(20).toStdString());
        EXPECT_EQ(progressLine(c.chunk), c.line);
    }
}

TEST(ResultFileTest, KeysAndTemporaryNames) {
    // The ".plist" ending is removed, but repeated and empty keys stay in the list; enregistrer is
    // what drops them when storing. The temporary names in the second call are left out
    // altogether.
    EXPECT_EQ(cles(QStringLiteral("Violons"), QStringLiteral("Jeu.plist"), QStringLiteral("Violons"),
                   QStringLiteral("Cordes")),
              (QStringList{"Violons", "Jeu", "Violons", "Cordes"}));
    EXPECT_EQ(cles({}, {}, QStringLiteral("Velmor mesure 12"), QStringLiteral("~Velmor tmp")),
              (QStringList{"", ""}));
    // The name carries the whole seconds modulo 1,000,000: 1765432109.9 is cut, not rounded, to
    // 1765432109 and leaves 432109. There is no zero padding, so 1700000005 leaves just 5.
    EXPECT_EQ(temporaryPatchName(1'765'432'109.9), QStringLiteral("Velmor mesure 432109"));
    EXPECT_EQ(temporaryPatchName(1'700'000'005), QStringLiteral("Velmor mesure 5"));
}

TEST(FiltrePatchTest, PatchesAndFoldersAreOffered) {
    QTemporaryDir dir;
    // A patch is made here as a directory, so being a folder cannot be what separates it from
    // "Dossier".
    QDir(dir.path()).mkpath(QStringLiteral("Cordes.patch"));
    QDir(dir.path()).mkpath(QStringLiteral("Dossier"));
    struct Case {
        QString path;
        bool enabled;
        bool accepted;
    };
    // Enabled and accepted differ for a plain folder: it can be selected in the list, yet validate
    // refuses it. The case of the suffix makes no difference.
    const Case cases[] = {
        {dir.path() + QStringLiteral("/Cordes.patch"), true, true},
        {dir.path() + QStringLiteral("/Cordes.PATCH"), true, true},
        {dir.path() + QStringLiteral("/Dossier"), true, false},
        {dir.path() + QStringLiteral("/notes.txt"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FiltrePatch::shouldEnable(c.path), c.enabled);
        // validate returns the message to show on refusal, so an empty optional means acceptance.
        EXPECT_EQ(!FiltrePatch::validate(c.path).has_value(), c.accepted);
    }
    EXPECT_EQ(FiltrePatch::validate(dir.path() + QStringLiteral("/notes.txt")),
              QStringLiteral("Choose a Logic patch (.patch file)."));
}

// ---- The personal measured table ----

DelaiGroupe mesure(const QString& instrument, qint64 ms) {
    // One articulation with the same value in ms and m64, and no m110, path or legato triple.
    return {QStringLiteral("My measurements"),
            instrument,
            std::nullopt,
            {{QStringLiteral("Long"), ms, QStringLiteral("Measured on this Mac"), ms, {}, {}, {}}}};
}

// Gives these tests their own suite name while keeping the set-up of MeasureTest; GoogleTest
// builds a new fixture object for each test.
class PersoTableTest : public MeasureTest {};

TEST_F(PersoTableTest, StoringReplacesOnlyTheGivenKeys) {
    ASSERT_TRUE(writeAll(MesureTarnly::fichierPerso(),
                         R"({"Violons":[{"banque":"B","instrument":"X","articulations":[]},
                                         {"banque":"B","instrument":"Y","articulations":[]}],
                             "Altos":[{"banque":"B","instrument":"A","articulations":[]}]})"));
    // The five keys come down to two: " Violons\t" is trimmed to the same key as the second, and
    // the blank and empty ones are skipped. Violons then holds the new group in place of its
    // former two, while Altos, not among the keys, stays as it was. The closing lookup with
    // "violons" also shows that groupes ignores case.
    EXPECT_TRUE(enregistrer(delais, mesure(QStringLiteral("Cordes"), -35),
                            {QStringLiteral(" Violons\t"), QStringLiteral("Violons"), QStringLiteral("  "),
                             QString(), QStringLiteral("Cordes")}));
    const QJsonObject table = persoTable();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical whatever the order
    // of storing.
    EXPECT_EQ(table.keys(), (QStringList{"Altos", "Cordes", "Violons"}));
    EXPECT_EQ(table.value(QStringLiteral("Violons")).toArray().size(), 1);
    EXPECT_EQ(table.value(QStringLiteral("Violons"))[0][QStringLiteral("instrument")].toString(), "Cordes");
    EXPECT_EQ(table.value(QStringLiteral("Altos"))[0][QStringLiteral("instrument")].toString(), "A");
    // Compact, as the engine's tables are written.
    EXPECT_FALSE(readAll(MesureTarnly::fichierPerso()).contains('\n'));
    // The engine sees the new entry at once.
    EXPECT_EQ(delais.groupes(QStringLiteral("violons"), QString()).value(0).instrument,
              QStringLiteral("Cordes"));
}

TEST_F(PersoTableTest, AnUndecodableTableIsKeptAsideBeforeTheWrite) {
    // Valid JSON, but a bank must be text, so the table's decoder refuses it. The old bytes have
    // to survive unchanged under another name, as the new table starts again with Cordes alone.
    const QByteArray damaged = R"({"Violons":[{"banque":3}]})";
    ASSERT_TRUE(writeAll(MesureTarnly::fichierPerso(), damaged));
    EXPECT_TRUE(enregistrer(delais, mesure(QStringLiteral("Cordes"), -35), {QStringLiteral("Cordes")}));
    EXPECT_EQ(persoTable().keys(), QStringList{"Cordes"});
    const QStringList aside = QDir(MesureTarnly::dossier())
                                  .entryList({QStringLiteral("mes-delais.json.undecodable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(MesureTarnly::dossier() + QLatin1Char('/') + aside.front()), damaged);
}

TEST_F(PersoTableTest, AnUnreadableTableIsNeverWrittenOver) {
    // A directory at the table's path makes the read fail whatever the user's rights. Unlike a
    // table that can be read but not decoded, there is nothing to set aside, so the store must
    // report false and leave the path alone.
    ASSERT_TRUE(QDir().mkpath(MesureTarnly::fichierPerso()));
    EXPECT_FALSE(enregistrer(delais, mesure(QStringLiteral("Cordes"), -35), {QStringLiteral("Cordes")}));
    EXPECT_TRUE(QFileInfo(MesureTarnly::fichierPerso()).isDir());
}

TEST_F(PersoTableTest, AssociatingCopiesAnInstrumentsGroups) {
    ASSERT_TRUE(enregistrer(delais, mesure(QStringLiteral("Cordes"), -35), {QStringLiteral("Cordes")}));
    // A known message lets the first two cases show that an association that does nothing also
    // says nothing.
    delais.setMessage(QStringLiteral("before"));
    struct Case {
        const char* name;
        QString track, instrument, set;
        QStringList keys;
        QString message;
    };
    // The rows share one table and run in order, so each list of keys includes what earlier rows
    // added: Altos from the third is still there in the fourth. The set's name loses ".plist"
    // before it becomes a key.
    const Case cases[] = {
        {"no track", {}, QStringLiteral("Cordes"), {}, {"Cordes"}, QStringLiteral("before")},
        {"unknown instrument",
         QStringLiteral("Altos"),
         QStringLiteral("Bois"),
         {},
         {"Cordes"},
         QStringLiteral("before")},
        {"track only",
         QStringLiteral("Altos"),
         QStringLiteral("Cordes"),
         {},
         {"Altos", "Cordes"},
         QStringLiteral("“Altos” now uses the delays of Cordes.")},
        {"track and set",
         QStringLiteral("Cellos"),
         QStringLiteral("Cordes"),
         QStringLiteral("Jeu CSS.plist"),
         {"Altos", "Cellos", "Cordes", "Jeu CSS"},
         QStringLiteral("“Cellos” now uses the delays of Cordes.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        associer(delais, c.track, c.instrument, c.set);
        EXPECT_EQ(persoTable().keys(), c.keys);
        EXPECT_EQ(delais.message(), c.message);
    }
    // The set's key holds a full copy of the instrument's groups, equal to the source entry, not a
    // reference to it.
    EXPECT_EQ(persoTable().value(QStringLiteral("Jeu CSS")), persoTable().value(QStringLiteral("Cordes")));
}

} // namespace
} // namespace vl::test
