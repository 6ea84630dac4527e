/*
 * Checks the pure text and geometry rules by which the rename recognises things on screen: track
 * header titles, the label before the name field, the field beside it, project window titles and
 * the containers a search must skip. It also checks how a name is split for typing. The rules
 * depend on their arguments alone, so plain tests without an environment are enough.
 */
#include "rename/NameRules.h"
#include "TestEnv.h"

namespace vl::test {
namespace {

TEST(NameRulesTest, HeaderTitlePatternStopsAtTheNumber) {
    struct Row {
        int n;
        const char* title;
        bool matches;
    };
    // The number must match whole: 1 refuses "Track 12", and 12 refuses "Track 1". The track word
    // has to open the title, so "Region Track 3" fails, and it must be a known one, so "Spur 3"
    // fails. What follows the number is free.
    const Row rows[] = {
        {1, "Track 1 “Piano”", true},   {1, "Track 12 “Strings”", false}, {12, "Track 12 “Strings”", true},
        {12, "Track 1 “Piano”", false}, {3, "Piste 3 « Basse »", true},   {3, "Pista 3 – Bajo", true},
        {3, "Track 3: Bass", true},     {3, "Region Track 3", false},     {3, "Spur 3", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        const QRegularExpression motif = NameRules::headerPattern(row.n);
        ASSERT_TRUE(motif.isValid());
        EXPECT_EQ(motif.match(QString::fromUtf8(row.title)).hasMatch(), row.matches);
    }
}

TEST(NameRulesTest, LabelKeysIgnoreEverySpaceKind) {
    struct Row {
        const char* text;
        bool label;
    };
    // Once spaces are dropped and case is ignored, the text must be exactly a track word and a
    // colon: " T r a c k : " becomes "track:". A missing colon, a plural or a number in between
    // refuses it.
    const Row rows[] = {
        {"Track:", true},
        {"Track :", true},
        {"Track\u00A0:", true},
        {"Track\u202F:", true},
        {"Piste:", true},
        {"Piste :", true},
        {"Piste\u00A0:", true},
        {"Piste\u202F:", true},
        {"PISTE :", true},
        {"Pista:", true},
        {"Pista :", true},
        {"Pista\u00A0:", true},
        {"Pista\u202F:", true},
        {" T r a c k : ", true},
        {"Track", false},
        {"Track name:", false},
        {"Tracks:", false},
        {"Piste 1:", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(NameRules::estEtiquette(QString::fromUtf8(row.text)), row.label);
    }
}

TEST(NameRulesTest, FieldBesideTheLabel) {
    const QRectF label(100, 200, 44, 20); // right edge 144, centre 210
    struct Row {
        const char* why;
        QRectF field;
        bool beside;
    };
    // Both limits are tested at their edge. The centres must differ by less than 6: top 205.9
    // gives centre 215.9 and passes, 206 gives 216 and fails. The field may start up to 2 before
    // the label's right edge, so 142 passes and 141.5 fails.
    const Row rows[] = {
        {"same row, right of the label", {148, 200, 150, 20}, true},
        {"centre 5.9 pt lower", {148, 205.9, 150, 20}, true},
        {"centre 6 pt lower", {148, 206, 150, 20}, false},
        {"centre 6 pt higher", {148, 194, 150, 20}, false},
        {"left edge at the right edge less 2", {142, 200, 150, 20}, true},
        {"left edge further left", {141.5, 200, 150, 20}, false},
        {"left of the label", {80, 200, 18, 20}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(NameRules::champAcote(label, row.field), row.beside);
    }
}

TEST(NameRulesTest, NamesAreTypedInPiecesOfTwentyUnits) {
    const QString astral = QString::fromUcs4(U"\U0001D11E"); // two UTF-16 units
    struct Row {
        const char* why;
        QString name;
        QList<int> sizes;
    };
    // Lengths are in UTF-16 units: 19 letters and one astral character make 21, hence pieces of 20
    // and 1, with the character's two halves in different pieces.
    const Row rows[] = {
        {"45 units", QString(45, QLatin1Char('a')), {20, 20, 5}},
        {"exactly 20", QString(20, QLatin1Char('b')), {20}},
        {"short", QStringLiteral("Bass"), {4}},
        {"a character outside the basic plane counts two", QString(19, QLatin1Char('c')) + astral, {20, 1}},
        {"empty", QString(), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const QStringList pieces = NameRules::morceaux(row.name);
        QList<int> sizes;
        for (const QString& p : pieces)
            sizes.append(int(p.size()));
        EXPECT_EQ(sizes, row.sizes);
        // The pieces in order must give back the exact name, since sizes alone would not show a
        // lost or swapped character.
        EXPECT_EQ(pieces.join(QString()), row.name);
    }
}

TEST(NameRulesTest, ProjectTitlesAndExcludedContainers) {
    // A project title ends with a dash and the word for tracks in one of the three languages; the
    // same word at the front, as in "Tracks - Mixer", does not count.
    EXPECT_TRUE(NameRules::isProjectTitle(QStringLiteral("Film.logicx - Tracks")));
    EXPECT_TRUE(NameRules::isProjectTitle(QStringLiteral("Sans titre - Pistes")));
    EXPECT_TRUE(NameRules::isProjectTitle(QStringLiteral("Sin título - Pistas")));
    EXPECT_FALSE(NameRules::isProjectTitle(QStringLiteral("Bass")));
    EXPECT_FALSE(NameRules::isProjectTitle(QStringLiteral("Tracks - Mixer")));
    for (const char* d : {"bibliotheque", "library", "table de mixage", "piano roll", "tracks contents",
                          "smart controls", "explorador"})
        EXPECT_TRUE(NameRules::estConteneurExclu(QString::fromUtf8(d))) << d;
    // The inspector must not be excluded, because it holds the name field being sought; an empty
    // description excludes nothing either.
    for (const char* d : {"", "inspector", "inspecteur", "editor", "pistes"})
        EXPECT_FALSE(NameRules::estConteneurExclu(QString::fromUtf8(d))) << d;
}

} // namespace
} // namespace vl::test
