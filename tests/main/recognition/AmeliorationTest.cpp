/*
 * Checks how the unread-text and fingerprint histories are kept on disk. Notes go in through
 * noterNonLu and noterEmpreinte and are read back with nonLus and empreintes, so most expectations
 * cover a full write and reload. Other tests put raw bytes at the storage paths first, to see what
 * the next note does with a full, undecodable or blocked store. Both histories keep the oldest
 * entry first and drop from that end when a limit is passed.
 */
#include "recognition/Amelioration.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>

namespace vl {
namespace {

using namespace Amelioration;

class AmeliorationTest : public test::EnvTest {
protected:
    // Keeps stored order and repeats, so one comparison checks both which records were dropped and
    // how the rest are ordered.
    QStringList players() const {
        QStringList out;
        for (const NonLu& r : nonLus())
            out << r.lecteur;
        return out;
    }
    // Lists regular files only, by name; the count shows whether a second file appeared beside the
    // history.
    QStringList files() const { return QDir(dossier()).entryList(QDir::Files); }
};

TEST_F(AmeliorationTest, NoTextsTouchesNothing) {
    noterNonLu(QStringLiteral("Kontakt 7"), {});
    EXPECT_FALSE(QDir(dossier()).exists());
    // Each of these two calls lacks one thing, first the name and then the prints. Either gap must
    // stop the note before the folder is created.
    noterEmpreinte(QStringLiteral("Kontakt 7"), QString(), {1});
    noterEmpreinte(QStringLiteral("Kontakt 7"), QStringLiteral("Cellos"), {});
    EXPECT_FALSE(QDir(dossier()).exists());
}

TEST_F(AmeliorationTest, UnreadRecordsAndTheirLimits) {
    // The extra .75 s must be cut off, not rounded or stored: a fractional second in the file
    // would make it undecodable, as the rows further down show.
    env.clock().setWallTime(1714558830.75);
    QStringList many;
    for (int i = 0; i < 151; ++i)
        many << QStringLiteral("t%1").arg(i);
    // With 151 texts in one note, t0 to t149 are kept and t150 is dropped.
    noterNonLu(QStringLiteral("Kontakt 7"), many);
    ASSERT_EQ(nonLus().size(), 1);
    EXPECT_EQ(nonLus()[0].textes, many.mid(0, 150));
    EXPECT_EQ(nonLus()[0].date, QDateTime::fromSecsSinceEpoch(1714558830, Qt::UTC));
    EXPECT_TRUE(test::readAll(fichierNonLus()).contains("\"date\": \"2024-05-01T10:20:30Z\""));

    // A fourth note for one player drops its oldest; case counts; others keep their order.
    for (const char* p : {"Omni", "Kontakt 7", "kontakt 7", "Kontakt 7", "Kontakt 7"})
        noterNonLu(QString::fromUtf8(p), {QStringLiteral("x")});
    // The first note, with 150 texts, was also for Kontakt 7, so the last call makes four and that
    // first one goes. "kontakt 7" counts as another player and uses up none of the three places.
    EXPECT_EQ(players(), QStringList({"Omni", "Kontakt 7", "kontakt 7", "Kontakt 7", "Kontakt 7"}));

    // Five records are already stored, so these make 205. The total limit of 200 pushes out
    // exactly those five, which leaves P0 first.
    for (int i = 0; i < 200; ++i)
        noterNonLu(QStringLiteral("P%1").arg(i), {QStringLiteral("x")});
    const QStringList all = players();
    EXPECT_EQ(all.size(), 200);
    EXPECT_EQ(all.first(), QStringLiteral("P0"));
    EXPECT_EQ(all.last(), QStringLiteral("P199"));
}

TEST_F(AmeliorationTest, FingerprintsExactAndOnePerName) {
    // The first value is the largest 64-bit unsigned integer and the second is 2^53 + 1, which a
    // double cannot hold. A pass through a floating-point JSON number would change both.
    const std::vector<std::uint64_t> big = {18446744073709551615ull, 9007199254740993ull, 0};
    noterEmpreinte(QStringLiteral("Kontakt 7"), QStringLiteral("Cellos"), big);
    noterEmpreinte(QStringLiteral("Kontakt 7"), QStringLiteral("Violas"), {1});
    // Noting Cellos again replaces its entry and moves it to the end, so Violas comes first and
    // the size stays at two.
    noterEmpreinte(QStringLiteral("Kontakt 7"), QStringLiteral("Cellos"), big);
    const QList<Empreinte> got = empreintes();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].nom, QStringLiteral("Violas"));
    EXPECT_EQ(got[1], (Empreinte{QStringLiteral("Kontakt 7"), QStringLiteral("Cellos"), big}));
    EXPECT_TRUE(test::readAll(fichierEmpreintes()).contains("18446744073709551615"));

    QList<Empreinte> full;
    for (int i = 0; i < 2000; ++i)
        full.append({QString(), QStringLiteral("N%1").arg(i), {std::uint64_t(i)}});
    // Fills the store to its limit of 2000 in one write. N5 then replaces itself without pushing
    // anything out, and New pushes out N0, which leaves N1 first. Had N5 cost a place as well, N2
    // would be first.
    ASSERT_TRUE(test::writeAll(fichierEmpreintes(), encode(full)));
    noterEmpreinte(QString(), QStringLiteral("N5"), {5});
    EXPECT_EQ(empreintes().size(), 2000);
    noterEmpreinte(QString(), QStringLiteral("New"), {7});
    EXPECT_EQ(empreintes().size(), 2000);
    EXPECT_EQ(empreintes().first().nom, QStringLiteral("N1"));
}

// A bad record used to make the next note write over the whole history.
TEST_F(AmeliorationTest, UndecodableFilesAreKeptAside) {
    struct Row {
        const char* why;
        const char* json;
    } rows[] = {
        {"fractional seconds", R"([{"date": "2024-05-01T10:20:30.5Z", "lecteur": "A", "textes": []}])"},
        {"a missing key", R"([{"date": "2024-05-01T10:20:30Z", "textes": []}])"},
        {"not an array", R"({"date": "2024-05-01T10:20:30Z"})"},
        {"not JSON", "[{"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Starts each row with an empty folder, so the file count below comes from that row alone.
        QDir(dossier()).removeRecursively();
        ASSERT_TRUE(test::writeAll(fichierNonLus(), row.json));
        EXPECT_TRUE(nonLus().isEmpty());
        noterNonLu(QStringLiteral("B"), {QStringLiteral("y")});
        EXPECT_EQ(players(), QStringList({"B"}));
        // One file is the new history holding only B, the other is the undecodable one under
        // another name. A count of one would mean the old content was overwritten.
        EXPECT_EQ(files().size(), 2) << files().join(", ").toStdString();
    }
    const NonLu r{QStringLiteral("A"), QDateTime::fromSecsSinceEpoch(0, Qt::UTC), {QStringLiteral("« é »")}};
    EXPECT_EQ(decodeNonLus(encode(QList<NonLu>{r})), QList<NonLu>{r});
    EXPECT_EQ(decodeNonLus(encode(QList<NonLu>{})), QList<NonLu>{});
}

TEST_F(AmeliorationTest, AnUnwritableFolderLosesOnlyTheNote) {
    // Only the parent is created, so that the next line can put a plain file at the folder's own
    // path and block its creation.
    QDir().mkpath(QFileInfo(dossier()).absolutePath());
    ASSERT_TRUE(test::writeAll(dossier(), "a file where the folder should be"));
    noterNonLu(QStringLiteral("A"), {QStringLiteral("x")});
    EXPECT_TRUE(nonLus().isEmpty());
    EXPECT_EQ(test::readAll(dossier()), QByteArray("a file where the folder should be"));
}

} // namespace
} // namespace vl
