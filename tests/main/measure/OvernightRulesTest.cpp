/*
 * Checks the text and path rules of the overnight run by calling them directly, with no clock,
 * control folder or simulated Logic. The bytes of a control file go through `decoder`; the text
 * then becomes an ordered list in `entrees` or a set of handled lines in `faits`. An entry leads
 * to a package path, a result copy's name and a track name, and other rules word the log. The last
 * test covers the choice of the track that may be deleted after a measurement.
 */
#include "measure/OvernightRules.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vl {
namespace {

using namespace OvernightRules;

// Trimming comes before the tests for a comment or a blank line, so "  # indented comment" is
// dropped too. Unicode spaces are trimmed but "\r" is not: a list with CRLF line ends gives
// entries such as "A.patch\r".
TEST(OvernightRulesTest, TheListKeepsTrimmedEntriesInOrder) {
    struct Case {
        const char* name;
        QString text;
        QStringList entries;
    };
    const Case cases[] = {
        {"empty", QString(), {}},
        {"only line feeds", QStringLiteral("\n\n\n"), {}},
        {"plain", QStringLiteral("A/B.patch\nC/D.patch\n"), {"A/B.patch", "C/D.patch"}},
        {"blanks around, inner spaces kept", QStringLiteral("  A/B c.patch\t\n"), {"A/B c.patch"}},
        {"no-break and ideographic spaces are blanks",
         QStringLiteral("\u00A0A.patch\u3000\n\u2003B.patch"),
         {"A.patch", "B.patch"}},
        {"comments and blank lines are not entries",
         QStringLiteral("# tonight\n\n   \n  # indented comment\nA.patch\n"),
         {"A.patch"}},
        {"a hash inside an entry stays", QStringLiteral("A#1.patch"), {"A#1.patch"}},
        {"a carriage return is no blank",
         QStringLiteral("A.patch\r\nB.patch\r\n"),
         {"A.patch\r", "B.patch\r"}},
        {"a line of a carriage return only is an entry", QStringLiteral("\r\n"), {"\r"}},
        {"duplicates are kept", QStringLiteral("A.patch\nA.patch"), {"A.patch", "A.patch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entrees(c.text), c.entries);
    }
}

// Unlike the list, handled lines are neither trimmed nor ordered: "A.patch  " keeps its two
// spaces. Only empty lines are dropped, and the set merges repeated ones.
TEST(OvernightRulesTest, HandledEntriesAreLinesAsWritten) {
    struct Case {
        const char* name;
        QString text;
        QStringList handled;
    };
    const Case cases[] = {
        {"empty", QString(), {}},
        {"lines", QStringLiteral("A.patch\nB.patch\n"), {"A.patch", "B.patch"}},
        {"untrimmed", QStringLiteral("A.patch  \n\tB.patch"), {"A.patch  ", "\tB.patch"}},
        {"repeated lines count once", QStringLiteral("A.patch\nA.patch\n\n"), {"A.patch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(faits(c.text), QSet<QString>(c.handled.begin(), c.handled.end()));
    }
    // An entry trimmed in the list matches a clean line, not one with trailing spaces.
    const QStringList list = entrees(QStringLiteral("  A.patch \nB.patch"));
    // The list yields "A.patch" and "B.patch", while this set holds "A.patch" and "B.patch  ". The
    // second lookup therefore fails and that entry still counts as to do.
    const QSet<QString> done = faits(QStringLiteral("A.patch\nB.patch  \n"));
    EXPECT_TRUE(done.contains(list[0]));
    EXPECT_FALSE(done.contains(list[1]));
}

TEST(OvernightRulesTest, OnlyUtf8IsDecoded) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        bool problem;
    };
    // The byte order mark has a literal of its own because a hex escape takes in every hex digit
    // after it: "\xBFA" would be read as one escape. In the last two cases \xE9 and \xC3 each
    // announce continuation bytes that do not follow, so the whole text is refused, not just the
    // bad part.
    const Case cases[] = {
        {"ascii", "A.patch\n", QStringLiteral("A.patch\n"), false},
        {"accents", "Cordes/Violons é.patch", QStringLiteral("Cordes/Violons é.patch"), false},
        {"byte order mark skipped",
         "\xEF\xBB\xBF"
         "A.patch",
         QStringLiteral("A.patch"), false},
        {"latin-1", "Violons \xE9.patch", QString(), true},
        {"cut sequence", "A\xC3", QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lecture lecture = decoder(c.bytes);
        EXPECT_EQ(lecture.texte, c.text);
        EXPECT_EQ(!lecture.probleme.isEmpty(), c.problem);
    }
}

TEST(OvernightRulesTest, LogLinesAndNames) {
    // `toSecsSinceEpoch` drops the 900 ms, so 0.9 is added back. The lines below must still show
    // second 07: the fraction is cut off, not rounded up to 08.
    const double at =
        double(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 900), QTimeZone::utc()).toSecsSinceEpoch()) + 0.9;
    EXPECT_EQ(stateLine(at, QStringLiteral("FIN")), QStringLiteral("2026-03-04T05:06:07Z  FIN\n"));
    // Two spaces separate the date from the message, and the message keeps its own indent of two,
    // which makes four here.
    EXPECT_EQ(stateLine(at, QStringLiteral("  → ok")), QStringLiteral("2026-03-04T05:06:07Z    → ok\n"));
    EXPECT_EQ(debut(3, 1), QStringLiteral("DÉBUT 3 patches (1 déjà faits)"));
    EXPECT_EQ(creation(1, 3, QStringLiteral("A/B.patch")),
              QStringLiteral("[1/3] A/B.patch — création de la piste"));
    EXPECT_EQ(mesure(4, QStringLiteral("4 articulations measured")),
              QStringLiteral("  mesure : 4 articulations — 4 articulations measured"));

    struct Case {
        const char* entry;
        const char* copy;
        const char* track;
    };
    // A copy's name turns each "/" into "__" and appends ".json", keeping the rest of the entry. A
    // track's name is the last part that is not empty, without its ".patch" endings:
    // "Bank/Old.patch.patch" gives "Old", and the slash that ends "Bank/Trailing.patch/" does not
    // leave the name empty.
    const Case cases[] = {
        {"Vendor/Bank/Name.patch", "Vendor__Bank__Name.patch.json", "Name"},
        {"Name.patch", "Name.patch.json", "Name"},
        {"Bank/Two words.patch", "Bank__Two words.patch.json", "Two words"},
        {"Bank/Old.patch.patch", "Bank__Old.patch.patch.json", "Old"},
        {"Bank/No extension", "Bank__No extension.json", "No extension"},
        {"Bank/Trailing.patch/", "Bank__Trailing.patch__.json", "Trailing"},
        {"A/../B.patch", "A__..__B.patch.json", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(copyName(QString::fromUtf8(c.entry)), QString::fromUtf8(c.copy));
        EXPECT_EQ(trackName(QString::fromUtf8(c.entry)), QString::fromUtf8(c.track));
        // A copy's name never leads into another folder.
        EXPECT_FALSE(copyName(QString::fromUtf8(c.entry)).contains(QLatin1Char('/')));
    }
}

TEST(OvernightRulesTest, EntriesStayInsideThePatchFolder) {
    // The last folder's name matters for the refused "../Instrument2/X.patch": its resolved path
    // begins with the root's very characters, so comparing prefixes without the closing slash
    // would let it in.
    const QString root = QStringLiteral("/home/u/Music/Audio Music Apps/Patches/Instrument");
    struct Case {
        const char* entry;
        std::optional<QString> path;
    };
    // A leading slash does not make an entry absolute; it is still taken below the root. Dots are
    // resolved before the check, so "A/../B.patch" is accepted as "B.patch" in the root.
    const Case cases[] = {
        {"Vendor/Bank/Name.patch", root + QStringLiteral("/Vendor/Bank/Name.patch")},
        {"/Vendor/Name.patch", root + QStringLiteral("/Vendor/Name.patch")},
        {"//Vendor//Name.patch", root + QStringLiteral("/Vendor/Name.patch")},
        {"A/../B.patch", root + QStringLiteral("/B.patch")},
        {"./B.patch", root + QStringLiteral("/B.patch")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(patchPath(root, QString::fromUtf8(c.entry)), c.path);
    }
    // Refused, each with its reason.
    const char* refused[] = {
        "../Other.patch",         // climbs out of the root
        "A/../../Other.patch",    // climbs out after a folder
        "../../../../etc/passwd", // far out
        "..",                     // the root's parent
        ".",                      // the root itself
        "A/..",                   // the root again
        ".patch",                 // no track name left
        "../Instrument2/X.patch", // a sibling whose name starts like the root
    };
    for (const char* entry : refused) {
        SCOPED_TRACE(entry);
        EXPECT_FALSE(patchPath(root, QString::fromUtf8(entry)));
    }
}

// Only the name, the track number and the selection matter to the rules tested here; the other
// arguments are neutral fillers.
EntetePiste header(const char* name, int index, bool selected) {
    return EntetePiste(QString::fromUtf8(name), index, {}, {}, selected, 0, false, std::nullopt, {});
}

// The answer is yes only if exactly one header is selected and it has both the noted name and the
// noted number. With "Cello" noted as 3, a selected "Cello" 4 or "Bass" 3 is refused.
TEST(OvernightRulesTest, OnlyTheNotedTrackAloneSelectedMayBeDeleted) {
    const EntetePiste noted = header("Cello", 3, true);
    struct Case {
        const char* name;
        QList<EntetePiste> headers;
        bool same;
    };
    const Case cases[] = {
        {"the noted track alone",
         {header("Cello", 1, false), header("Bass", 2, false), header("Cello", 3, true)},
         true},
        {"an older namesake selected instead", {header("Cello", 1, true), header("Cello", 3, false)}, false},
        {"both selected", {header("Cello", 1, true), header("Cello", 3, true)}, false},
        {"nothing selected", {header("Cello", 1, false), header("Cello", 3, false)}, false},
        {"same number, another name", {header("Cello", 1, false), header("Bass", 3, true)}, false},
        {"same name, another number", {header("Cello", 4, true)}, false},
        {"no headers read", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sameTrack(c.headers, noted), c.same);
    }
    EXPECT_EQ(soleSelected({header("A", 1, false), header("B", 2, true)})->index, 2);
    // Two selected tracks give no value rather than the first one, so a caller must test the
    // result before reading it.
    EXPECT_FALSE(soleSelected({header("A", 1, true), header("B", 2, true)}));
}

} // namespace
} // namespace vl
