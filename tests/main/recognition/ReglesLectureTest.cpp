/*
 * Checks the reading rules that find a sound name by its place in a player's window. A rule names
 * a player and a zone, with an optional point, minimum length and exclusion pattern. appliquer
 * tries the learned rules and then the downloaded ones on the recognised lines, while apprendre
 * makes a rule from one line and stores it in the learned file, raising its version. Rules are
 * cached once read, so a file written directly after that needs clearCache to be seen.
 */
#include "recognition/ReglesLecture.h"
#include "Lines.h"
#include "LogicTest.h"
#include "logic/KontaktLecture.h"
#include "recognition/Amelioration.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vl {
namespace {

using namespace ReglesLecture;
using KontaktLecture::Ligne;
using test::line;

// A line whose centre lies at (x, yFromTop), in rule terms.
Ligne at(const char* text, double x, double yFromTop, double width = 0.125, double height = 0.0625) {
    // Rules count y from the top but a line's box counts it from the bottom: for 0.25 and a height
    // of 0.0625, the box's y is 1 − 0.25 − 0.03125 = 0.71875. The default sizes are powers of two,
    // which keeps centres such as 0.1875 exact for the rows that sit right on a bound.
    return {QString::fromUtf8(text), QRectF(x - width / 2, 1 - yFromTop - height / 2, width, height), -1};
}

Regle zone(const char* lecteur, double x0, double x1, double y0, double y1) {
    Regle r;
    r.lecteur = QString::fromUtf8(lecteur);
    r.x0 = x0;
    r.x1 = x1;
    r.y0 = y0;
    r.y1 = y1;
    return r;
}

// A point is also what apprendre stores. It changes how button words, the diagnostic and the
// one-time clean-ups treat a rule.
Regle pointed(const char* lecteur, double x0, double x1, double y0, double y1, double px, double py) {
    Regle r = zone(lecteur, x0, x1, y0, y1);
    r.px = px;
    r.py = py;
    r.minCar = 2;
    return r;
}

class ReglesLectureTest : public test::LogicTest {
protected:
    void SetUp() override {
        // The one-time clean-ups are tested apart.
        defaults().setValue(QStringLiteral("nettoyageSINE528"), true);
        defaults().setValue(QStringLiteral("nettoyageKontakt529"), true);
    }
    // Writing through ecrireFichier makes the new rules visible at once, so a test can install
    // again for each row without clearCache. The learned file starts at version 3, from which
    // later versions are counted.
    void install(QList<Regle> learned, QList<Regle> downloaded = {}) {
        ecrireFichier({3, learned}, fichierAppris());
        ecrireFichier({7, downloaded}, fichierServeur());
    }
    Defaults& defaults() { return env.defaults(); }
};

TEST_F(ReglesLectureTest, NoFilesThenOneLearnedRule) {
    EXPECT_TRUE(regles().isEmpty());
    EXPECT_FALSE(appliquer({at("Warm Pad", 0.5, 0.5)}, QStringLiteral("Pigments")).has_value());
    EXPECT_FALSE(connu(QStringLiteral("Pigments")));

    // The stamp keeps whole seconds, so the .6 is dropped and the time reads 10:20:30.
    env.clock().setWallTime(1714558830.6);
    const Regle r = apprendre(QStringLiteral(" Pigments "), at("Warm Pad", 0.5, 0.25, 0.25, 0.0625));
    EXPECT_EQ(r.lecteur, QStringLiteral("Pigments"));
    // The zone is centred on the line's own centre: 0.5 ± 0.15 across, with its upper edge at 0.25
    // − 0.075 = 0.175.
    EXPECT_DOUBLE_EQ(r.x0, 0.5 - 0.15);
    EXPECT_DOUBLE_EQ(r.x1, 0.5 + 0.15);
    EXPECT_DOUBLE_EQ(r.y0, 0.25 - 0.075);
    EXPECT_DOUBLE_EQ(*r.py, 0.25);
    EXPECT_EQ(r.appris, QStringLiteral("2024-05-01T10:20:30Z"));

    const QJsonObject o = QJsonDocument::fromJson(test::readAll(fichierAppris())).object();
    EXPECT_EQ(o.value("version").toInteger(), 1);
    const QJsonObject stored = o.value("regles").toArray().at(0).toObject();
    // contient and exclure are unset and so left out of the file. QJsonObject returns its keys
    // sorted, whatever the order of writing.
    EXPECT_EQ(stored.keys(),
              QStringList({"appris", "lecteur", "minCar", "px", "py", "x0", "x1", "y0", "y1"}));
    EXPECT_TRUE(connu(QStringLiteral("pigments")));
    EXPECT_EQ(appliquer({at("Warm Pad", 0.5, 0.25)}, QStringLiteral("Pigments")), QStringLiteral("Warm Pad"));
}

// Only contient = true looks for the rule's name inside the player's; unset and false both need
// the whole name, ignoring case and outer spaces. A blank name matches nothing, even with
// contient, where an empty text would be found in every player.
TEST_F(ReglesLectureTest, MatchingAPlayer) {
    struct Row {
        const char* lecteur;
        std::optional<bool> contient;
        const char* player;
        bool match;
    } rows[] = {
        {"kontakt", true, "Kontakt 7", true},   {"kontakt", std::nullopt, "Kontakt 7", false},
        {"kontakt", false, "Kontakt 7", false}, {"Kontakt 7 ", std::nullopt, "kontakt 7", true},
        {"   ", true, "Kontakt 7", false},      {"", std::nullopt, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.lecteur) + " / " + row.player);
        Regle r = zone(row.lecteur, 0, 1, 0, 1);
        r.contient = row.contient;
        EXPECT_EQ(correspond(r, QString::fromUtf8(row.player)), row.match);
    }
}

TEST_F(ReglesLectureTest, LearnedRulesComeFirst) {
    install({zone("Kontakt 7", 0, 1, 0, 0.5)}, {zone("Kontakt 7", 0, 1, 0.5, 1)});
    const QList<Ligne> both = {at("Upper Name", 0.5, 0.25), at("Lower Name", 0.5, 0.75)};
    EXPECT_EQ(appliquer(both, QStringLiteral("Kontakt 7")), QStringLiteral("Upper Name"));
    // The learned zone covers the upper half and finds no line here, so the downloaded rule gets
    // its turn.
    EXPECT_EQ(appliquer({at("Lower Name", 0.5, 0.75)}, QStringLiteral("Kontakt 7")),
              QStringLiteral("Lower Name"));
    EXPECT_EQ(regles().size(), 2);
}

// These zones include their bounds, unlike those of the built-in readers: a centre exactly on x0 =
// 0.5 or y1 = 0.25 is in, 0.49 is out. Among the lines inside, the nearest to the zone's centre
// (0.625, 0.1875) wins: x 0.6 is 0.025 away and beats 0.5, which is 0.125 away.
TEST_F(ReglesLectureTest, Candidates) {
    Regle noPoint = zone("P", 0.5, 0.75, 0.125, 0.25);
    Regle four = noPoint;
    four.minCar = 4;
    Regle excluding = noPoint;
    excluding.exclure = QStringLiteral("^Cel");
    Regle invalid = noPoint;
    // A pattern that does not compile is ignored rather than refusing every line.
    invalid.exclure = QStringLiteral("(unclosed");
    // The point is the zone's own centre, so the rule looks in the same place as noPoint. Having a
    // point is what lets "Presets" through as a name.
    const Regle point = pointed("P", 0.5, 0.75, 0.125, 0.25, 0.625, 0.1875);
    struct Row {
        const char* why;
        Regle rule;
        QList<Ligne> lines;
        std::optional<const char*> name;
    } rows[] = {
        {"centre on x0", noPoint, {at("Cellos", 0.5, 0.1875)}, "Cellos"},
        {"centre on y1", noPoint, {at("Cellos", 0.625, 0.25)}, "Cellos"},
        {"centre outside", noPoint, {at("Cellos", 0.49, 0.1875)}, std::nullopt},
        {"equal distances: the first",
         noPoint,
         {at("Violas", 0.5, 0.1875), at("Cellos", 0.75, 0.1875)},
         "Violas"},
        {"nearest the zone's centre",
         noPoint,
         {at("Violas", 0.5, 0.1875), at("Cellos", 0.6, 0.1875)},
         "Cellos"},
        {"one character without minCar", noPoint, {at("A", 0.625, 0.1875)}, std::nullopt},
        {"three characters under minCar 4", four, {at("Sax", 0.625, 0.1875)}, std::nullopt},
        {"four characters with minCar 4", four, {at("Horn", 0.625, 0.1875)}, "Horn"},
        {"button words without a point", noPoint, {at("Presets", 0.625, 0.1875)}, std::nullopt},
        {"button words with a point", point, {at("Presets", 0.625, 0.1875)}, "Presets"},
        {"excluded", excluding, {at("Cellos", 0.625, 0.1875)}, std::nullopt},
        {"an invalid exclusion excludes nothing", invalid, {at("Cellos", 0.625, 0.1875)}, "Cellos"},
        {"the name is cleaned", noPoint, {at("• 02 Cellos.nki", 0.625, 0.1875)}, "Cellos"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        install({row.rule});
        const auto got = appliquer(row.lines, QStringLiteral("P"));
        if (row.name)
            EXPECT_EQ(got, QString::fromUtf8(*row.name));
        else
            EXPECT_FALSE(got.has_value());
    }
}

// A line with six others in its column is taken for a list entry, not a name. Of seven lines each
// has six neighbours; of six lines each has only five.
TEST_F(ReglesLectureTest, ListsOfSixAndSeven) {
    QList<Ligne> column;
    for (int i = 0; i < 7; ++i)
        column.append(
            line(qPrintable(QStringLiteral("Patch %1").arg(i)), 0.4 + i * 0.001, 0.1 + i * 0.02, 0.2, 0.02));
    for (const Ligne& l : column)
        EXPECT_TRUE(dansUneListe(l, column)) << l.text.toStdString();
    const QList<Ligne> six = column.mid(0, 6);
    for (const Ligne& l : six)
        EXPECT_FALSE(dansUneListe(l, six)) << l.text.toStdString();
    // A duplicate of the line itself does not count, nor does a one-character line.
    EXPECT_FALSE(dansUneListe(six[0], six + QList{six[0], line("x", 0.4, 0.3, 0.2, 0.02)}));

    install({zone("P", 0, 1, 0, 1)});
    EXPECT_FALSE(appliquer(column, QStringLiteral("P")).has_value());
    // The six lines remain candidates, and the lowest, Patch 5, is nearest the zone's centre at
    // (0.5, 0.5).
    EXPECT_EQ(appliquer(six, QStringLiteral("P")), QStringLiteral("Patch 5"));
}

TEST_F(ReglesLectureTest, ShortenedNames) {
    // morceaux returns the start and end around the cut, which may be written "…", "...", ".." or
    // as a single dot, and drops a trailing "▾". One-letter pieces, as in "A...B", give nothing.
    struct Pieces {
        const char* text;
        std::optional<std::pair<const char*, const char*>> pieces;
    } pieces[] = {
        {"Violins Sus...ato", std::pair{"Violins Sus", "ato"}},
        {"Violins Sus…ato ▾", std::pair{"Violins Sus", "ato"}},
        {"Violins Sus..ato", std::pair{"Violins Sus", "ato"}},
        {"Str.Legato", std::pair{"Str", "Legato"}},
        {"A...B", std::nullopt},
        {"Legato", std::nullopt},
        {"v1.2", std::nullopt},
    };
    for (const Pieces& p : pieces) {
        SCOPED_TRACE(p.text);
        const auto got = morceaux(QString::fromUtf8(p.text));
        ASSERT_EQ(got.has_value(), p.pieces.has_value());
        if (!got) continue;
        EXPECT_EQ(got->first, QString::fromUtf8(p.pieces->first));
        EXPECT_EQ(got->second, QString::fromUtf8(p.pieces->second));
    }

    // The full name must begin with the first piece and end with the second, ignoring case and
    // accents, with something between them: "StrLegato" is just the two pieces joined, so nothing
    // was cut out of it.
    struct Shortened {
        const char* court;
        const char* de;
        bool abrege;
    } shortened[] = {
        {"Violins Sus...ato", "Violins Sustained Legato", true},
        {"Str.Legato", "Strings Legato", true},
        {"VIOLINS SUS…ÁTO", "violins sustained legato", true},
        {"Violins Sus...ato", "Violins Sustained Staccato Long", false},
        {"Str.Legato", "StrLegato", false},
        {"Legato", "Legato", false},
    };
    for (const Shortened& s : shortened) {
        SCOPED_TRACE(s.court);
        EXPECT_EQ(abrege(QString::fromUtf8(s.court), QString::fromUtf8(s.de)), s.abrege);
    }

    // A shortened name is replaced by the line it matches, cleaned of its bullet; with no match
    // the name itself comes back, cleaned. A final single letter is dropped only if the text
    // without it is among the lines. A final digit stays, so "Legato 2" does not become "Legato".
    struct Completion {
        const char* name;
        QList<Ligne> lines;
        const char* out;
    } completions[] = {
        {"Violins Sus...ato", {line("• Violins Sustained Legato", 0, 0)}, "Violins Sustained Legato"},
        {"Violins Sus...ato", {line("Cellos", 0, 0)}, "Violins Sus...ato"},
        {"Violins Sus…ato ▾", {}, "Violins Sus…ato"},
        {"Legato A", {line("Legato", 0, 0)}, "Legato"},
        {"Legato A", {line("Legato B", 0, 0)}, "Legato A"},
        {"Legato 2", {line("Legato", 0, 0)}, "Legato 2"},
    };
    for (const Completion& c : completions) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(complet(QString::fromUtf8(c.name), c.lines), QString::fromUtf8(c.out));
    }
}

TEST_F(ReglesLectureTest, LearningReplacesThePlayersRule) {
    install({zone("Omnisphere", 0, 1, 0, 1), zone("Pigments", 0, 1, 0, 1)});
    apprendre(QStringLiteral("Pigments"), at("First", 0.5, 0.5));
    apprendre(QStringLiteral("pigments "), at("Second", 0.25, 0.25));
    const Fichier f = lireFichier(fichierAppris());
    // Installed as version 3, then raised by one for each of the two learnings.
    EXPECT_EQ(f.version, 5);
    ASSERT_EQ(f.regles.size(), 2);
    // Players are compared trimmed and without case, so the second learning replaced the first,
    // and the newest rule stands at the front.
    EXPECT_EQ(f.regles[0].lecteur, QStringLiteral("pigments"));
    EXPECT_DOUBLE_EQ(*f.regles[0].px, 0.25);
    EXPECT_EQ(f.regles[1].lecteur, QStringLiteral("Omnisphere"));
}

// Each clean-up removes the pointed rules of its player and adds one to the version, so 4 becomes
// 6. The sine rule without a point stays.
TEST_F(ReglesLectureTest, OneTimeCleanUps) {
    defaults().remove(QStringLiteral("nettoyageSINE528"));
    defaults().remove(QStringLiteral("nettoyageKontakt529"));
    const Regle sinePointed = pointed("SINE Player", 0, 1, 0, 1, 0.5, 0.5);
    const Regle sineZone = zone("sine", 0, 1, 0, 1);
    const Regle kontaktPointed = pointed(" Kontakt 7", 0, 1, 0, 1, 0.5, 0.5);
    ASSERT_TRUE(test::writeAll(fichierAppris(), encode({4, {sinePointed, sineZone, kontaktPointed}})));

    EXPECT_EQ(regles(), QList<Regle>({sineZone}));
    EXPECT_EQ(lireFichier(fichierAppris()), Fichier({6, {sineZone}}));
    EXPECT_TRUE(defaults().boolValue(QStringLiteral("nettoyageSINE528")));
    EXPECT_TRUE(defaults().boolValue(QStringLiteral("nettoyageKontakt529")));

    // Once set, the flags keep a pointed rule written afterwards.
    ASSERT_TRUE(test::writeAll(fichierAppris(), encode({6, {sinePointed}})));
    clearCache();
    EXPECT_EQ(regles(), QList<Regle>({sinePointed}));
    EXPECT_EQ(lireFichier(fichierAppris()).version, 6);
}

// Both rules miss but only the pointed one leaves a message. "Piano" lies 0.01 beyond the zone's
// right edge and is listed as near; "Far" is not. The point's x of 0.625 is an exact half and
// prints as 0.62, the even digit.
TEST_F(ReglesLectureTest, DiagnosticOfAPointedRule) {
    install({pointed("Keys", 0.5, 0.75, 0.125, 0.25, 0.625, 0.1875), zone("Keys", 0.5, 0.75, 0.125, 0.25)});
    const QList<Ligne> lines = {at("Piano", 0.76, 0.2), at("Far", 0.2, 0.9)};
    EXPECT_FALSE(appliquer(lines, QStringLiteral("Keys")).has_value());
    EXPECT_EQ(KontaktLecture::releve().join("\n").toStdString(),
              "règle de Keys : rien en (0.62, 0.19) — textes proches : « Piano » (0.76, 0.20)");
}

// One bad field refuses the whole file, and lireFichier then returns an empty Fichier. 1e19 is
// refused because a signed 64-bit integer ends near 9.2e18.
TEST_F(ReglesLectureTest, BadFiles) {
    struct Row {
        const char* why;
        const char* json;
    } rows[] = {
        {"not JSON", "{"},
        {"no version", R"({"regles": []})"},
        {"a fractional version", R"({"version": 1.5, "regles": []})"},
        {"a version too large for a whole number", R"({"version": 1e19, "regles": []})"},
        {"a minCar too small for a whole number",
         R"({"version": 2, "regles": [{"lecteur": "A", "x0": 0, "x1": 1, "y0": 0, "y1": 1, "minCar": -1e19}]})"},
        {"a rule without x1", R"({"version": 2, "regles": [{"lecteur": "A", "x0": 0, "y0": 0, "y1": 1}]})"},
        {"a text coordinate",
         R"({"version": 2, "regles": [{"lecteur": "A", "x0": "0", "x1": 1, "y0": 0, "y1": 1}]})"},
        {"a numeric contient",
         R"({"version": 2, "regles": [{"lecteur": "A", "x0": 0, "x1": 1, "y0": 0, "y1": 1, "contient": 1}]})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Each row starts from an empty folder, so the two files counted below are the one kept
        // aside and the newly learned one.
        QDir(Amelioration::dossier()).removeRecursively();
        ASSERT_TRUE(test::writeAll(fichierAppris(), row.json));
        clearCache();
        EXPECT_EQ(lireFichier(fichierAppris()), Fichier{});
        EXPECT_TRUE(regles().isEmpty());
        // Learning over a file that does not decode keeps that file aside.
        apprendre(QStringLiteral("A"), at("Name", 0.5, 0.5));
        // The count starts over at 1, even where the refused file said 2.
        EXPECT_EQ(lireFichier(fichierAppris()).version, 1);
        const QStringList files = QDir(Amelioration::dossier()).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 2) << files.join(", ").toStdString();
    }
}

TEST_F(ReglesLectureTest, RoundTrip) {
    Regle full = pointed("Kontakt", 0.1, 0.9, 0.2, 0.3, 0.5, 0.25);
    // An explicit false matches players just as unset does, but it is a different value and has to
    // survive the round trip.
    full.contient = false;
    full.exclure = QStringLiteral("(?i)^menu$");
    full.appris = QStringLiteral("2024-05-01T10:20:30Z");
    // This is 2^53 + 1, which a double cannot hold: passing through one would turn it into
    // 9007199254740992.
    full.minCar = 9007199254740993;
    const Fichier f{9007199254740993, {full, zone("Zone", 0, 1, 0, 1)}};
    EXPECT_EQ(decode(encode(f)), f);
}

} // namespace
} // namespace vl
