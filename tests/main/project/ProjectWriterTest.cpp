/*
 * Builds small synthetic project packages in a temporary folder, runs the rename, deactivate,
 * hide, undo and copy functions on them, and checks the resulting ProjectData byte for byte and
 * through the reader. The expected values rest on one layout: a 24-byte prefix whose last 8 bytes
 * hold the size of what follows, then chunks that each carry their own data size in the header.
 * The test clock matters because backup and set-aside names contain its time to the minute, so two
 * operations that need distinct names must have the clock advanced between them. Failure cases
 * check the folder listing as well as the data, so that leftover work files or stray backups are
 * noticed.
 */
#include "TestFiles.h"

#include "sim/ProjectDataWriter.h"

#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"
#include "project/ProjetLogic.h"

#include "TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace vl::test {
namespace {

using namespace vl::ProjetLogic;
using C = sim::ProjectDataWriter;
constexpr qsizetype debutChunks = 24 + 36 + 32; // after the prefix and the builder's "gnoS" chunk

class ProjectWritingTest : public EnvTest {
protected:
    // The packages of one test share this root, so a test that needs two of them gives the second
    // its own name.
    QString dossier() const { return env.root(); }
    QString dataFileOf(const QString& paquet) const { return paquet + "/Alternatives/000/ProjectData"; }
    // Lists hidden files too, sorted by name, so an exact comparison also catches a leftover work
    // file. A FIFO would not appear here, since QDir::Files does not include it.
    QStringList voisins(const QString& paquet) const {
        return QDir(paquet + "/Alternatives/000").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Computes the name from the clock as it stands at the call: after advance(60) it names the
    // next minute's backup, not the one already made. The wall time is in seconds, hence the
    // factor 1000.
    QString backupAttendu() {
        return "ProjectData avant renommage " +
               QDateTime::fromMSecsSinceEpoch(qint64(env.clock().wallTime() * 1000))
                   .toString("yyyy-MM-dd HH'h'mm");
    }
};

// The project most tests start from. Strip 3 is active, strip 4 already has flag 0x02 set, and
// strip 5 has a record of 81 bytes, too short for a flags byte, so each deactivation path has its
// subject.
C projet() {
    C c;
    c.auco(3, "Inst 1", 0x43).auco(4, "Inst 2", 0x43, 0x02).auco(5, "Audio", 0x40, 0, 81);
    // The third argument is one above the strip number that is read back: 4 for Piano gives
    // trancheId 3, the strip "Inst 1". The 199-byte name is longer than the 190 bytes the writer
    // would produce itself, and its odd length needs a padding byte.
    c.envi(100, "Piano", 4).envi(200, "Cordes", 5).envi(300, QByteArray(199, 'L'), std::nullopt);
    // Tracks 400 and 500 have no name chunk, so they are read with an empty name and expected
    // lists of names end in two empty strings.
    c.mseq(7, "Arrangement").trak(0, 100, 1).trak(1, 200).trak(2, 300).trak(3, 400).trak(4, 500);
    c.evsq(7, C::region(200));
    return c;
}

// Returns the names in track order. An unreadable package gives one marker entry instead of a
// dereferenced empty result, so a comparison fails with a message that shows the cause.
std::vector<QString> namesRead(const QString& paquet) {
    std::vector<QString> noms;
    const auto readBack = lire(paquet);
    if (!readBack) return {QStringLiteral("(unreadable)")};
    for (const Piste& p : readBack->pistes)
        noms.push_back(p.nom);
    return noms;
}

TEST_F(ProjectWritingTest, RenameRoundTrip) {
    const QString paquet = projet().package(dossier());
    const QByteArray avant = contenu(dataFileOf(paquet));

    // Covers a longer name, a much shorter one and an identifier that no track has. The last is
    // ignored rather than refused.
    const QString backup = renommer(paquet, {{100, "Strings"}, {300, "Cor"}, {999, "Absent"}});

    EXPECT_EQ(QFileInfo(backup).fileName(), backupAttendu());
    EXPECT_EQ(contenu(backup), avant);
    EXPECT_EQ(voisins(paquet), (QStringList{"ProjectData", backupAttendu()})); // no work file left
    EXPECT_EQ(namesRead(paquet), (std::vector<QString>{"Strings", "Cordes", "Cor", "", ""}));
    const auto readBack = lire(paquet);
    EXPECT_EQ(readBack->pistes[0].trancheId, 3); // the strip reference after the new name is kept
    EXPECT_EQ(readBack->pistes[1].regions, 1);

    // Piano (5 bytes + 1 padding) to Strings (7 + 1): data and header size +2, offset 16 +2;
    // a 199-byte name to 3 bytes: -196. Every other chunk is unchanged, byte for byte.
    const QByteArray after = contenu(dataFileOf(paquet));
    EXPECT_EQ(after.size(), avant.size() + 2 - 196);
    // Offset 16 counts the bytes after the 24-byte prefix, so it must fall by 194 together with
    // the file here (+2 for one name, -196 for the other).
    EXPECT_EQ(C::read64(after, 16), std::uint64_t(after.size() - 24));
    EXPECT_EQ(after.left(16), avant.left(16));
    // The same start offset fits both buffers, because the prefix and the first chunk keep their
    // lengths. Chunks are then paired by index, which is valid only if their number is unchanged,
    // hence the assertion.
    const auto a = sim::readChunks(avant, debutChunks), b = sim::readChunks(after, debutChunks);
    ASSERT_EQ(a.size(), b.size());
    int renamed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        // A chunk counts as renamed only if it is a name chunk whose data differs. Everything else
        // must match in header and data; the final count of 2 catches a rename that did nothing or
        // touched a third name.
        const bool renamedChunk = a[i].tag == "Envi" && a[i].data != b[i].data;
        if (!renamedChunk) {
            EXPECT_EQ(a[i].header, b[i].header);
            EXPECT_EQ(a[i].data, b[i].data);
            continue;
        }
        ++renamed;
        // Only the 8-byte data size at offset 28 may differ in the header. In the data, the first
        // 158 bytes come before the name length and must stay as they were.
        EXPECT_EQ(a[i].header.left(28), b[i].header.left(28));
        EXPECT_EQ(a[i].data.left(158), b[i].data.left(158));
        // The name length is a 16-bit little-endian number at offset 158, and the text starts at
        // 160. The casts to an unsigned byte are needed because a length such as 199 (0xC7) would
        // otherwise be negative where char is signed.
        const int oldLength = std::uint8_t(a[i].data[158]) | std::uint8_t(a[i].data[159]) << 8;
        const int newLength = std::uint8_t(b[i].data[158]) | std::uint8_t(b[i].data[159]) << 8;
        // Names are padded to an even length, so the growth is the difference of the padded
        // lengths: from 5 to 7 bytes it is 8 - 6 = 2.
        EXPECT_EQ(b[i].data.size() - a[i].data.size(),
                  (newLength + newLength % 2) - (oldLength + oldLength % 2));
        EXPECT_EQ(std::int64_t(C::read64(b[i].header, 28)), b[i].data.size());
        // What followed the old padded name follows the new one.
        EXPECT_EQ(a[i].data.mid(160 + oldLength + oldLength % 2),
                  b[i].data.mid(160 + newLength + newLength % 2));
    }
    EXPECT_EQ(renamed, 2);
}

// Written names are limited to 190 bytes of UTF-8, and the cut falls between whole user-perceived
// characters where possible. Each case goes through a real rename and also through writtenName
// directly.
TEST_F(ProjectWritingTest, LengthOfWrittenNames) {
    // Three emoji of 4 bytes joined by two joiners of 3 bytes: 12 + 6 = 18. After 180 letters the
    // total is 198, and as the group cannot be split, the whole of it is dropped and 180 bytes
    // remain.
    const QString famille =
        QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character, 18 bytes
    struct Cas {
        const char* nom;
        QString nouveau;
        QString readBack;
    };
    // The two-byte case is 1 + 95 * 2 = 191 bytes; dropping the last é leaves 189, not 190. In the
    // accent case, 189 letters plus a letter with its accent (1 + 2 bytes) make 192, so both the
    // letter and the accent go.
    const Cas cas[] = {
        {"191 ASCII characters: the first 190", QString(191, u'a'), QString(190, u'a')},
        {"exactly 190 bytes: whole", QString(190, u'b'), QString(190, u'b')},
        {"a two-byte character across byte 190 is left out", "c" + QString(95, u'é'),
         "c" + QString(94, u'é')},
        {"a character made of several code points is not split", QString(180, u'd') + famille,
         QString(180, u'd')},
        {"a combining accent stays with its letter", QString(189, u'e') + "e\u0301", QString(189, u'e')},
        {"an odd length is padded", "Trois", "Trois"},
        {"Japanese", QStringLiteral("バイオリン"), QStringLiteral("バイオリン")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case gets its own folder. The clock does not move between cases, so a backup left
        // by an earlier one would make the next rename fail on a name already taken.
        QTemporaryDir tmp;
        const QString paquet = projet().package(tmp.path());
        renommer(paquet, {{200, c.nouveau}});
        EXPECT_EQ(lire(paquet)->pistes[1].nom, c.readBack);
        EXPECT_LE(writtenName(c.nouveau).size(), 190);
        // A sequence cut in the middle would decode to a replacement character and encode back to
        // different bytes, so the round trip exposes a truncated character.
        EXPECT_TRUE(QString::fromUtf8(writtenName(c.nouveau)).toUtf8() ==
                    writtenName(c.nouveau)); // valid UTF-8
    }
    // One character longer than the limit on its own is cut between code points.
    const QString zalgo = "z" + QString(120, QChar(0x0301));
    // The whole text is one character of 1 + 120 * 2 = 241 bytes, so keeping it whole or dropping
    // it whole would give either too much or nothing. The cut keeps 94 accents: 1 + 188 = 189
    // bytes, as one more would make 191.
    EXPECT_EQ(writtenName(zalgo), ("z" + QString(94, QChar(0x0301))).toUtf8());
}

// An empty name would write the length 0 that the reader and the writer both treat as invalid.
TEST_F(ProjectWritingTest, AnEmptyNameIsRefused) {
    const QString paquet = projet().package(dossier());
    const QByteArray avant = contenu(dataFileOf(paquet));
    try {
        // A valid name comes with the empty one to show that the request is refused as a whole:
        // "Fine" is not written either, and no backup or work file appears.
        renommer(paquet, {{100, "Fine"}, {200, ""}});
        FAIL() << "an empty name was written";
    } catch (const Erreur& e) {
        EXPECT_EQ(e.cas(), Erreur::Cas::emptyName);
    }
    EXPECT_EQ(contenu(dataFileOf(paquet)), avant);
    EXPECT_EQ(voisins(paquet), QStringList{"ProjectData"});
}

// Covers two name chunks that carry the same identifier, and a file whose size field at offset 16
// is zero.
TEST_F(ProjectWritingTest, RenameBothChunksOfATrackAndKeepOffset16) {
    C c;
    // Both chunks belong to track 1, so both must take the new name; changing just one would leave
    // the old name in the data.
    c.envi(1, "One", std::nullopt).envi(1, "Again", std::nullopt).mseq(1, "S").trak(0, 1);
    const QString paquet = c.package(dossier());
    renommer(paquet, {{1, "Both"}});
    const QByteArray after = contenu(dataFileOf(paquet));
    EXPECT_EQ(after.count("Both"), 2);

    C bare;
    // This file leaves the size at offset 16 as zero. A rename must keep the zero instead of
    // filling in a computed size, although the file grows by 2 bytes.
    bare.withoutLength().envi(1, "Piano", std::nullopt).mseq(1, "S").trak(0, 1);
    const QString other = bare.package(dossier(), "Autre");
    renommer(other, {{1, "Strings"}});
    EXPECT_EQ(C::read64(contenu(dataFileOf(other)), 16), 0u);
    EXPECT_EQ(lire(other)->pistes[0].nom, "Strings");
}

// Goes through three obstacles in turn: a backup name already taken, a work file that cannot be
// created, and a package that does not exist. The first two surface as filesystem errors, the last
// as an unreadable project.
TEST_F(ProjectWritingTest, AFailedRenameLeavesTheDataIntact) {
    const QString paquet = projet().package(dossier());
    const QByteArray avant = contenu(dataFileOf(paquet));
    renommer(paquet, {{100, "Premier"}});
    const QByteArray afterFirst = contenu(dataFileOf(paquet));

    // A second renaming in the same minute: the backup name is taken.
    EXPECT_THROW(renommer(paquet, {{100, "Second"}}), std::filesystem::filesystem_error);
    EXPECT_EQ(contenu(dataFileOf(paquet)), afterFirst);
    // The first backup still holds the original data, so the failed second rename did not
    // overwrite it with the renamed version.
    EXPECT_EQ(contenu(paquet + "/Alternatives/000/" + backupAttendu()), avant);
    EXPECT_EQ(voisins(paquet).size(), 2);

    // The work file cannot be created: nothing changes and no backup is made.
    env.clock().advance(60);
    // A folder at the work file's path keeps a file from being created there. The missing backup
    // afterwards shows that a failure at this step leaves no backup behind.
    QDir().mkpath(paquet + "/Alternatives/000/ProjectData.velmor-tmp");
    EXPECT_THROW(renommer(paquet, {{100, "Third"}}), std::filesystem::filesystem_error);
    EXPECT_EQ(contenu(dataFileOf(paquet)), afterFirst);
    EXPECT_FALSE(QFile::exists(paquet + "/Alternatives/000/" + backupAttendu()));

    QDir(paquet + "/Alternatives/000").rmdir("ProjectData.velmor-tmp");
    try {
        renommer(QDir(dossier()).filePath("Absent.logicx"), {{1, "x"}});
        FAIL();
    } catch (const Erreur& e) {
        EXPECT_EQ(e.cas(), Erreur::Cas::illisible);
    }
}

// Runs a rename on project data that the builder did not make. Only ProjectData is copied into the
// test's folder, so the fixture itself is not modified.
TEST_F(ProjectWritingTest, RenameARealProject) {
    VL_REQUIRE_FIXTURES(QStringLiteral("logic/TestMusic.logicx"));
    const QString source = fixtures("logic/TestMusic.logicx/Alternatives/000/ProjectData");
    const QString paquet = QDir(dossier()).filePath("TestMusic.logicx");
    ASSERT_TRUE(QDir().mkpath(paquet + "/Alternatives/000"));
    ASSERT_TRUE(QFile::copy(source, dataFileOf(paquet)));
    const QByteArray avant = contenu(dataFileOf(paquet));

    renommer(paquet, {{96, QStringLiteral("ソーカル")}, {104, "Bass"}});

    const QByteArray after = contenu(dataFileOf(paquet));
    const ReadTables t = analyser(after);
    // The walk over the chunks must end exactly at the end of the file. A wrong size in a renamed
    // chunk would make it stop early or lose its place.
    EXPECT_EQ(t.walkEnd, after.size());
    EXPECT_EQ(t.noms.value(96).texte(after), QStringLiteral("ソーカル"));
    EXPECT_EQ(t.noms.value(104).texte(after), "Bass");
    // The strip references are stored after the name, whose length has changed, so reading the
    // right numbers shows that they moved along with it.
    EXPECT_EQ(t.references.value(96), 295u);
    EXPECT_EQ(t.references.value(104), 296u);
    EXPECT_EQ(t.noms.value(100).texte(after), "Small Room/0.6s Drum Booth Four");
    // The first chunk is searched for instead of using the builder's fixed offset. One offset
    // serves both versions, since the renamed chunks come later.
    const qsizetype debut = after.indexOf("gnoS");
    const auto a = sim::readChunks(avant, debut), b = sim::readChunks(after, debut);
    ASSERT_EQ(a.size(), b.size());
    int differents = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differents += a[i].data != b[i].data;
    EXPECT_EQ(differents, 2);
    EXPECT_EQ(C::read64(after, 16), std::uint64_t(after.size() - 24));
}

// Deactivation sets a flag in place: the file keeps its size and no backup is made. The returned
// number counts the matching strips that have a flags byte, not the bytes changed.
TEST_F(ProjectWritingTest, Desactiver) {
    const QString paquet = projet().package(dossier());
    const QByteArray avant = contenu(dataFileOf(paquet));
    struct Cas {
        const char* nom;
        std::set<qint64> tranches;
        int changes;
    };
    // With strips 3 and 4 the result is 2 although a single byte differs, because strip 4 already
    // had its flag set.
    const Cas cas[] = {
        {"an empty set changes nothing", {}, 0},
        {"a strip already deactivated counts again", {3, 4}, 2},
        {"a record of 81 bytes has no flags byte", {5}, 0},
        {"unknown strips", {77}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The original bytes are restored before each case, since the function rewrites the same
        // file and the comparison is made against avant.
        ecrire(dataFileOf(paquet), avant);
        EXPECT_EQ(desactiver(paquet, c.tranches), c.changes);
        const QByteArray after = contenu(dataFileOf(paquet));
        EXPECT_EQ(after.size(), avant.size());
        int differents = 0;
        for (qsizetype i = 0; i < avant.size(); ++i)
            differents += avant[i] != after[i];
        EXPECT_EQ(differents, c.tranches.count(3) ? 1 : 0); // strip 4 was already deactivated
        EXPECT_EQ(voisins(paquet), QStringList{"ProjectData"});
    }
    ecrire(dataFileOf(paquet), avant);
    EXPECT_FALSE(lire(paquet)->pistes[0].desactivee);
    EXPECT_EQ(desactiver(paquet, {3}), 1);
    const auto readBack = lire(paquet);
    ASSERT_TRUE(readBack);
    EXPECT_TRUE(readBack->pistes[0].desactivee);
    EXPECT_EQ(readBack->pistes[0].typeTranche, 0x43); // only bit 0x02 of the flags byte changes
    EXPECT_EQ(readBack->pistes[0].tranche, "Inst 1");
}

// Tracks are hidden by their position counted from 1: number 3 is the third track record, index 2
// in the loop below. Number 7 lies beyond the five tracks and is not counted, so the result is 1.
TEST_F(ProjectWritingTest, Masquer) {
    const QString paquet = projet().package(dossier());
    const QByteArray avant = contenu(dataFileOf(paquet));
    EXPECT_EQ(masquer(paquet, {3, 7}), 1);
    const QByteArray after = contenu(dataFileOf(paquet));
    const auto b = sim::readChunks(after, debutChunks);
    int trak = 0;
    for (const sim::ChunkRead& c : b) {
        if (c.tag != "Trak") continue;
        // Hiding sets bit 0x04 in the byte at offset 3 of the track record. The other four records
        // are checked as well, so a shifted index would be noticed.
        EXPECT_EQ(std::uint8_t(c.data[3]), trak == 2 ? 0x04 : 0x00);
        ++trak;
    }
    EXPECT_EQ(trak, 5);
    EXPECT_EQ(after.size(), avant.size());

    // Here the only sequence with tracks is named "Automation", and the call refuses the project
    // as unreadable. A sequence without any track is no error and gives 0.
    C automation;
    automation.mseq(1, "Automation").trak(0, 1);
    const QString bare = automation.package(dossier(), "Automation");
    try {
        masquer(bare, {1});
        FAIL();
    } catch (const Erreur& e) {
        EXPECT_EQ(e.cas(), Erreur::Cas::illisible);
    }
    C empty;
    empty.mseq(1, "Empty");
    EXPECT_EQ(masquer(empty.package(dossier(), "Vide"), {1}), 0);
}

// Steps back through two renames, from v2 to v1 to v0. Each undo puts the latest backup in the
// place of the data and sets the replaced data aside under a name of its own.
TEST_F(ProjectWritingTest, UndoTheRenames) {
    const QString paquet = projet().package(dossier());
    const QString dataFolder = paquet + "/Alternatives/000";
    EXPECT_FALSE(derniereSauvegarde(paquet));
    // With no backup there is nothing to undo, which is reported as false and not as an error.
    EXPECT_FALSE(annulerDernierRenommage(paquet));

    const QByteArray v0 = contenu(dataFileOf(paquet));
    const QString b1 = renommer(paquet, {{100, "Un"}});
    const QByteArray v1 = contenu(dataFileOf(paquet));
    env.clock().advance(60);
    const QString b2 = renommer(paquet, {{100, "Deux"}});
    // Gives the backups modification times 500 seconds apart, in the same order as their names, so
    // that b2 is the later one whatever the speed of the test run.
    dater(b1, 1'700'000'000);
    dater(b2, 1'700'000'500);
    EXPECT_EQ(derniereSauvegarde(paquet), b2);

    env.clock().advance(60);
    EXPECT_TRUE(annulerDernierRenommage(paquet));
    EXPECT_EQ(contenu(dataFileOf(paquet)), v1);
    // The backup is used up by the undo, which makes b1 the latest one and lets a further undo go
    // one step back.
    EXPECT_FALSE(QFile::exists(b2));
    EXPECT_EQ(derniereSauvegarde(paquet), b1);

    // The same minute again: the set-aside name is taken, nothing moves.
    EXPECT_THROW(annulerDernierRenommage(paquet), std::filesystem::filesystem_error);
    EXPECT_EQ(contenu(dataFileOf(paquet)), v1);
    EXPECT_TRUE(QFile::exists(b1));

    env.clock().advance(60);
    EXPECT_TRUE(annulerDernierRenommage(paquet));
    EXPECT_EQ(contenu(dataFileOf(paquet)), v0);
    // Both backups are used up. The two files set aside do not count as backups, so undoing does
    // not bring the cancelled names back.
    EXPECT_FALSE(annulerDernierRenommage(paquet));
    int misesDeCote = 0;
    for (const QString& n : QDir(dataFolder).entryList(QDir::Files))
        misesDeCote += n.startsWith(QStringLiteral("ProjectData annul\u00e9 "));
    EXPECT_EQ(misesDeCote, 2);
}

// A FIFO in place of the project data would block a plain open until a writer came.
TEST_F(ProjectWritingTest, AFifoNamedProjectDataIsNeitherReadNorRewritten) {
    const QString paquet = QDir(dossier()).filePath("Pipe.logicx");
    ASSERT_TRUE(QDir().mkpath(paquet + "/Alternatives/000"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dataFileOf(paquet)).constData(), 0600), 0);
    // Reading reports an unreadable project by an empty result, while the three writing functions
    // throw. An operation that opened the pipe plainly would show up as a test that hangs.
    EXPECT_FALSE(lire(paquet));
    EXPECT_THROW(renommer(paquet, {{100, "Nouveau"}}), std::filesystem::filesystem_error);
    EXPECT_THROW(desactiver(paquet, {3}), std::filesystem::filesystem_error);
    EXPECT_THROW(masquer(paquet, {1}), std::filesystem::filesystem_error);
    // QDir::System is needed to list the FIFO itself. The single entry shows that it was not
    // replaced and that no work file or backup was created.
    EXPECT_EQ(QDir(paquet + "/Alternatives/000")
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"ProjectData"});
}

// Adds a source package that mixes files a copy must carry over with files it must leave out, and
// a way to compare whole folder trees.
class CopieTest : public ProjectWritingTest {
protected:
    // The set-aside name occurs in both Unicode forms, é as one code point and as e plus a
    // combining accent, because file names can carry either. The ordinary hidden file must be
    // copied, unlike the hidden one starting with ".velmor".
    QString source() {
        const QString p = projet().package(dossier(), "Song");
        const QString alt = p + "/Alternatives/000/";
        ecrire(alt + "ProjectData.bak", "old");
        ecrire(alt + "ProjectData avant renommage 2026-01-01 10h00", "backup");
        ecrire(alt + QStringLiteral("ProjectData annul\u00e9 2026-01-01 10h05"), "aside");
        ecrire(alt + QStringLiteral("ProjectData annule\u0301 2026-01-01 10h06"), "aside, decomposed");
        ecrire(alt + "ProjectData apres optimisation", "after");
        ecrire(alt + "ProjectData.velmor-tmp", "work file");
        ecrire(alt + ".velmor-attente", "hidden");
        ecrire(alt + "MetaData.plist", "meta");
        ecrire(p + "/Alternatives/001/Autosave/ProjectData", "auto");
        ecrire(p + "/Resources/Audio Files/Take 1.wav", "wav");
        ecrire(p + "/Resources/Audio Files/Take 1.wav.bak", "wav.bak");
        ecrire(p + "/Resources/.hidden", "hidden file");
        // A fixed past date makes it possible to tell a preserved modification time from the time
        // of the copy.
        dater(p + "/Alternatives/000/ProjectData", 1'700'000'000);
        return p;
    }
    // Gives relative paths, so trees under different roots can be compared, and sorts them because
    // the iterator promises no order. Hidden entries are included.
    static QStringList arbre(const QString& racine) {
        QStringList l;
        QDirIterator it(racine, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            l.append(QDir(racine).relativeFilePath(it.next()));
        l.sort();
        return l;
    }
};

TEST_F(CopieTest, CopyWithExclusions) {
    const QString p = source();
    const QString cible = QDir(dossier()).filePath("Song renamed.logicx");
    copierProjet(p, cible);
    // Alternatives/001 is expected although it ends up empty: its only content was the Autosave
    // folder, which is left out with all it holds.
    EXPECT_EQ(arbre(cible), (QStringList{"Alternatives", "Alternatives/000",
                                         "Alternatives/000/MetaData.plist", "Alternatives/000/ProjectData",
                                         "Alternatives/001", "Resources", "Resources/.hidden",
                                         "Resources/Audio Files", "Resources/Audio Files/Take 1.wav"}));
    EXPECT_EQ(contenu(cible + "/Alternatives/000/ProjectData"), contenu(p + "/Alternatives/000/ProjectData"));
    EXPECT_EQ(QFileInfo(cible + "/Alternatives/000/ProjectData").lastModified().toSecsSinceEpoch(),
              1'700'000'000);
    EXPECT_EQ(lire(cible)->pistes.size(), 5u);

    // A target that exists: nothing is written.
    ecrire(QDir(dossier()).filePath("Taken.logicx/keep"), "mine");
    try {
        copierProjet(p, QDir(dossier()).filePath("Taken.logicx"));
        FAIL();
    } catch (const Erreur& e) {
        EXPECT_EQ(e.cas(), Erreur::Cas::illisible);
    }
    EXPECT_EQ(arbre(QDir(dossier()).filePath("Taken.logicx")), QStringList{"keep"});
}

// The renamed copy in one pass: the same package as a copy renamed afterwards, without the backup
// that renaming leaves, the source untouched; an empty name makes nothing.
TEST_F(CopieTest, RenamedCopyLikeACopyRenamedAfterwards) {
    const QString p = source();
    const QByteArray avant = contenu(p + "/Alternatives/000/ProjectData");
    const std::map<qint64, QString> noms{{100, "Strings"}, {300, "Cor"}, {999, "Absent"}};
    const QString ensuite = QDir(dossier()).filePath("Song then.logicx");
    copierProjet(p, ensuite);
    // Renaming returns the path of its backup, which is removed here because the one-pass copy
    // makes none and the two trees are about to be compared.
    QFile::remove(renommer(ensuite, noms));

    const QString cible = QDir(dossier()).filePath("Song renamed.logicx");
    copyRenamed(p, cible, noms);
    EXPECT_EQ(arbre(cible), arbre(ensuite));
    EXPECT_EQ(contenu(cible + "/Alternatives/000/ProjectData"),
              contenu(ensuite + "/Alternatives/000/ProjectData"));
    EXPECT_EQ(namesRead(cible), (std::vector<QString>{"Strings", "Cordes", "Cor", "", ""}));
    // The renamed data is not a plain copy of the source, so its permissions are checked
    // separately.
    EXPECT_EQ(QFileInfo(cible + "/Alternatives/000/ProjectData").permissions(),
              QFileInfo(p + "/Alternatives/000/ProjectData").permissions());
    EXPECT_EQ(contenu(cible + "/Resources/Audio Files/Take 1.wav"), QByteArray("wav"));
    EXPECT_EQ(contenu(p + "/Alternatives/000/ProjectData"), avant);

    const QString empty = QDir(dossier()).filePath("Song empty.logicx");
    try {
        copyRenamed(p, empty, {{100, "Fine"}, {200, ""}});
        FAIL() << "an empty name was written";
    } catch (const Erreur& e) {
        EXPECT_EQ(e.cas(), Erreur::Cas::emptyName);
    }
    // The refusal must leave no target folder, not even a partly filled one.
    EXPECT_FALSE(QFileInfo::exists(empty));
    // A target that exists: nothing is written.
    EXPECT_THROW(copyRenamed(p, cible, noms), Erreur);
    EXPECT_EQ(arbre(cible), arbre(ensuite));
}

// A failed copy removes what it created, and only that.
TEST_F(CopieTest, UneCopieQuiEchoueNeLaisseQueCeQuiExistait) {
    const QString p = source();
    // A FIFO among the audio files cannot be copied, so the copy fails on the package's content
    // and not on its target.
    ASSERT_EQ(::mkfifo(QFile::encodeName(p + "/Resources/Audio Files/pipe").constData(), 0600), 0);
    ecrire(QDir(dossier()).filePath("Existing/other.txt"), "not the copy's");

    // New and Deeper do not exist yet, so the copy has to create them and remove them again on
    // failure. Existing was there before and must stay, with its file.
    const QString cible = QDir(dossier()).filePath("Existing/New/Deeper/Song copy.logicx");
    EXPECT_THROW(copierProjet(p, cible), std::filesystem::filesystem_error);
    EXPECT_FALSE(QFileInfo::exists(QDir(dossier()).filePath("Existing/New")));
    EXPECT_EQ(arbre(QDir(dossier()).filePath("Existing")), QStringList{"other.txt"});
    EXPECT_TRUE(QFile::exists(p + "/Alternatives/000/ProjectData"));
}

// Names are matched with regard to case, by whole name ("Autosave"), by ending (".bak",
// ".velmor-tmp") or by beginning (".velmor" and the "ProjectData" backup forms). The near misses
// show the limits: "bak" has no dot, and plain "ProjectData" must be copied.
TEST(ExcludedNames, Table) {
    struct Cas {
        QString nom;
        bool exclu;
    };
    const Cas cas[] = {
        {"Autosave", true},
        {"autosave", false},
        {"x.bak", true},
        {".bak", true},
        {"bak", false},
        {".velmor", true},
        {".velmor-tmp", true},
        {"ProjectData.velmor-tmp", true}, // a rewrite's work file
        {"ProjectData.velmor-tmp2", false},
        {"ProjectData avant renommage 2026", true},
        {QStringLiteral("ProjectData annul\u00e9 x"), true},
        {QStringLiteral("ProjectData annule\u0301 x"), true},
        {"ProjectData apres", true},
        {"ProjectData", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        EXPECT_EQ(exclu(c.nom), c.exclu);
    }
}

} // namespace
} // namespace vl::test
