/*
 * Checks the record format and the plan drawn from it, without any simulated Logic. decoderFiche
 * turns JSON into a Fiche or gives nothing when a required field is missing or a type is wrong,
 * and encoderFiche writes it back in compact form. From the decoded tracks, familles counts tracks
 * per family and bank, while blocs keeps the adjacent runs worth stacking. apparier then looks for
 * those blocs, in order, among the track names of a project.
 */
#include "finishing/Fiche.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vl::finishing {
namespace {

// A valid record; rows change one key.
QJsonObject base() {
    // Holds all nine fields, with both optional ones present, so that a row can remove or spoil
    // any one of them.
    return QJsonDocument::fromJson(R"({"version":2,"cree":"2026-12-01 10:00","duree":3.14159,"fait":false,
        "couleurVides":5,"vides":["E1","E2"],"reserve":"Réserve","sousPiles":false,
        "pistes":[{"nom":"A","famille":"Strings","editeur":"V1","banque":"L1"}]})")
        .object();
}

QByteArray bytes(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Sets only what the planning tests vary: the tracks, and whether the project has sub-stacks. The
// other fields keep their defaults.
Fiche withTracks(QList<Piste> pistes, std::optional<bool> sousPiles = std::nullopt) {
    Fiche f;
    f.pistes = std::move(pistes);
    f.sousPiles = sousPiles;
    return f;
}

TEST(FicheTest, ValidRecordsDecode) {
    // value throws on an empty result, so a failed decoding ends the test here instead of reading
    // an empty record.
    const Fiche f = decoderFiche(bytes(base())).value();
    EXPECT_EQ(f.version, 2);
    EXPECT_EQ(f.cree, QStringLiteral("2026-12-01 10:00"));
    EXPECT_DOUBLE_EQ(f.duree, 3.14159);
    EXPECT_FALSE(f.fait);
    EXPECT_EQ(f.couleurVides, 5);
    EXPECT_EQ(f.vides, (QStringList{"E1", "E2"}));
    EXPECT_EQ(f.pistes, (QList<Piste>{{"A", "Strings", "V1", "L1"}}));
    EXPECT_EQ(f.reserve, QStringLiteral("Réserve"));
    // The optional has to hold false. An empty one would not compare equal, so this tells "no
    // sub-stacks" from "not stated".
    EXPECT_EQ(f.sousPiles, false);

    struct Row {
        const char* why;
        std::function<void(QJsonObject&)> change;
        std::function<bool(const Fiche&)> check;
    };
    // For the optional keys, null means the same as a missing key. A whole number is accepted as a
    // duration, and a track with an empty bank uses its vendor as library, here "V".
    const Row rows[] = {
        {"no reserve nor sub-stacks key", [](QJsonObject& o) { o.remove("reserve"), o.remove("sousPiles"); },
         [](const Fiche& f) { return !f.reserve && !f.sousPiles; }},
        {"null optional keys",
         [](QJsonObject& o) { o["reserve"] = QJsonValue::Null, o["sousPiles"] = QJsonValue::Null; },
         [](const Fiche& f) { return !f.reserve && !f.sousPiles; }},
        {"extra keys ignored", [](QJsonObject& o) { o["autre"] = 1; },
         [](const Fiche& f) { return f.version == 2; }},
        {"integral duration", [](QJsonObject& o) { o["duree"] = 4; },
         [](const Fiche& f) { return f.duree == 4; }},
        {"empty tracks list", [](QJsonObject& o) { o["pistes"] = QJsonArray(); },
         [](const Fiche& f) { return f.pistes.isEmpty(); }},
        {"empty bank",
         [](QJsonObject& o) {
             o["pistes"] =
                 QJsonArray{QJsonObject{{"nom", "A"}, {"famille", "F"}, {"editeur", "V"}, {"banque", ""}}};
         },
         [](const Fiche& f) { return f.pistes.first().bibliotheque() == QStringLiteral("V"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        QJsonObject o = base();
        row.change(o);
        const auto f = decoderFiche(bytes(o));
        // Stops before the record is dereferenced below when a row fails to decode.
        ASSERT_TRUE(f);
        EXPECT_TRUE(row.check(*f));
    }
}

TEST(FicheTest, BadRecordsAreUnreadable) {
    struct Row {
        const char* why;
        std::function<void(QJsonObject&)> change;
    };
    // Nothing is converted or rounded: 2.5 is not a version, 0 is not false and "true" is not a
    // Boolean. Null, accepted for the optional keys, is refused for a required one such as cree.
    const Row rows[] = {
        {"fraction in an integer", [](QJsonObject& o) { o["version"] = 2.5; }},
        {"fraction in the colour", [](QJsonObject& o) { o["couleurVides"] = 0.5; }},
        {"number as a Boolean", [](QJsonObject& o) { o["fait"] = 0; }},
        {"string as a Boolean", [](QJsonObject& o) { o["sousPiles"] = "true"; }},
        {"number as the reserve", [](QJsonObject& o) { o["reserve"] = 3; }},
        {"missing version", [](QJsonObject& o) { o.remove("version"); }},
        {"missing empty tracks", [](QJsonObject& o) { o.remove("vides"); }},
        {"null date", [](QJsonObject& o) { o["cree"] = QJsonValue::Null; }},
        {"string as the duration", [](QJsonObject& o) { o["duree"] = "3"; }},
        {"number among the empty tracks",
         [](QJsonObject& o) {
             // One wrong element makes the whole record unreadable. It is not skipped, which would
             // silently shorten the list.
             o["vides"] = QJsonArray{"E", 1};
         }},
        {"track without a bank",
         [](QJsonObject& o) {
             // banque may be empty but must be present: the same track with an empty bank decodes
             // in the test above.
             o["pistes"] = QJsonArray{QJsonObject{{"nom", "A"}, {"famille", "F"}, {"editeur", "V"}}};
         }},
        {"track that is not an object", [](QJsonObject& o) { o["pistes"] = QJsonArray{"A"}; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        QJsonObject o = base();
        row.change(o);
        EXPECT_FALSE(decoderFiche(bytes(o)));
    }
    // Covers input that is empty, cut short, or holds something other than an object at the top.
    for (const char* text : {"", "[]", "{", "null", "\"fiche\""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decoderFiche(QByteArray(text)));
    }
}

TEST(FicheTest, EncodingKeepsTheNineFieldsCompact) {
    QJsonObject o = base();
    // An unknown key is ignored on reading and has no place in Fiche, so it is lost once the
    // record is written again.
    o["autre"] = "dropped";
    const Fiche f = decoderFiche(bytes(o)).value();
    const QByteArray written = encoderFiche(f);
    EXPECT_FALSE(written.contains('\n'));
    EXPECT_FALSE(written.contains("autre"));
    EXPECT_EQ(QJsonDocument::fromJson(written).object().size(), 9);
    // A full round trip must give back an equal record, duration and accented reserve name
    // included.
    EXPECT_EQ(decoderFiche(written), f);

    Fiche bare = f;
    bare.reserve.reset();
    bare.sousPiles.reset();
    // Empty optionals are left out, not written as null, so nine fields become seven.
    const QJsonObject seven = QJsonDocument::fromJson(encoderFiche(bare)).object();
    EXPECT_EQ(seven.size(), 7);
    EXPECT_FALSE(seven.contains("reserve"));
    EXPECT_EQ(decoderFiche(encoderFiche(bare)), bare);
}

TEST(FicheTest, FamiliesAndStacks) {
    struct Row {
        const char* why;
        Fiche fiche;
        // familles counts every track, adjacent or not, while blocs lists only runs of at least
        // two neighbours with the same family and library.
        QList<Famille> familles;
        QList<Bloc> blocs;
    };
    // In the first row L1 counts three tracks, but D is cut off from A and B by C, so the bloc is
    // A and B alone. In the third row L1 and L2 alternate until D and E, the only pair. A bank
    // given as "Vendor" and an empty bank of vendor "Vendor" are the same library, so A, B and C
    // form one run.
    const Row rows[] = {
        {"adjacent tracks only join",
         withTracks({{"A", "Strings", "V", "L1"},
                     {"B", "Strings", "V", "L1"},
                     {"C", "Brass", "W", "L2"},
                     {"D", "Strings", "V", "L1"}}),
         {{"Strings", {{"L1", 3}}}, {"Brass", {{"L2", 1}}}},
         {{"Strings", "L1", {"A", "B"}}}},
        {"an empty bank counts under the vendor",
         withTracks(
             {{"A", "Keys", "Vendor", ""}, {"B", "Keys", "Vendor", ""}, {"C", "Keys", "Vendor", "Vendor"}}),
         {{"Keys", {{"Vendor", 3}}}},
         {{"Keys", "Vendor", {"A", "B", "C"}}}},
        {"banks in order of first appearance",
         withTracks({{"A", "Strings", "V", "L1"},
                     {"B", "Strings", "V", "L2"},
                     {"C", "Strings", "V", "L1"},
                     {"D", "Strings", "V", "L2"},
                     {"E", "Strings", "V", "L2"}}),
         {{"Strings", {{"L1", 2}, {"L2", 3}}}},
         {{"Strings", "L2", {"D", "E"}}}},
        {"same bank in another family breaks the run",
         withTracks({{"A", "Strings", "V", "L"}, {"B", "Brass", "V", "L"}, {"C", "Brass", "V", "L"}}),
         {{"Strings", {{"L", 1}}}, {"Brass", {{"L", 2}}}},
         {{"Brass", "L", {"B", "C"}}}},
        {"sub-stacks plan nothing",
         withTracks({{"A", "Strings", "V", "L1"}, {"B", "Strings", "V", "L1"}}, true),
         {{"Strings", {{"L1", 2}}}},
         {}},
        {"no tracks", withTracks({}), {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(familles(row.fiche), row.familles);
        EXPECT_EQ(blocs(row.fiche), row.blocs);
    }
    EXPECT_EQ(Famille({"F", {{"a", 2}, {"b", 5}}}).total(), 7);
}

TEST(FicheTest, MatchingWalksWithACursor) {
    // twice has the same names as l1 under another library, to show that one place in the track
    // list can't serve two blocs.
    const Bloc l1{"S", "L1", {"A", "B"}}, l2{"S", "L2", {"C", "D"}}, twice{"S", "L3", {"A", "B"}};
    using T = Appariement::Match;
    struct Row {
        const char* why;
        QList<Bloc> blocs;
        QStringList noms;
        // Each pair is the index of a bloc and the index of the name where it starts. introuvables
        // holds the indexes of the blocs that were not found.
        QList<std::pair<int, int>> matches;
        QList<int> introuvables;
    };
    // A match moves the cursor past its last name, and the next bloc is searched from there. With
    // C, D, A, B, l1 matches at 2 and the cursor reaches 4, so l2 is not found although its names
    // come earlier. A bloc that is not found leaves the cursor where it was: l2 fails on A, B, and
    // l1 still matches at 0. Names must follow each other directly and in order.
    const Row rows[] = {
        {"in order", {l1, l2}, {"A", "B", "C", "D", "Réserve"}, {{0, 0}, {1, 2}}, {}},
        {"with gaps", {l1, l2}, {"X", "A", "B", "Y", "C", "D"}, {{0, 1}, {1, 4}}, {}},
        {"another order", {l1, l2}, {"B", "A", "C", "D"}, {{1, 2}}, {0}},
        {"a track between", {l1}, {"A", "X", "B"}, {}, {0}},
        {"same names twice", {l1, twice}, {"A", "B", "X", "A", "B"}, {{0, 0}, {1, 3}}, {}},
        {"same names once", {l1, twice}, {"A", "B"}, {{0, 0}}, {1}},
        {"not found keeps the cursor", {l2, l1}, {"A", "B"}, {{1, 0}}, {0}},
        {"cursor at the end", {l1, l2}, {"C", "D", "A", "B"}, {{0, 2}}, {1}},
        {"no headers", {l1}, {}, {}, {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Appariement a = apparier(row.blocs, row.noms);
        QList<std::pair<int, int>> matches;
        // Turns the matches into plain pairs, so they can be compared with the row in one step.
        for (const T& t : a.matches)
            matches.append({t.bloc, t.debut});
        EXPECT_EQ(matches, row.matches);
        EXPECT_EQ(a.introuvables, row.introuvables);
    }
    // The journal line gives the library, not the family, and puts each track name in quotes, so
    // names with spaces stay distinct.
    EXPECT_EQ(notFoundLine(Bloc{"S", "Spitfire", {"Vln 1", "Vln 2"}}),
              QStringLiteral(R"(bloc introuvable : Spitfire ["Vln 1", "Vln 2"])"));
}

} // namespace
} // namespace vl::finishing
