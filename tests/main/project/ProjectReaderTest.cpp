/*
 * Checks how a project's bytes become tracks, from single chunks up to packages on disk. readData
 * walks the chunks into tables, picks one sequence as the arrangement, then joins its track
 * entries by object number to names, strips, articulation sets and region counts. analyser gives
 * those tables without the joining, while donnees and lire add the choice of a data file inside a
 * package. The synthetic cases build their bytes with the simulated writer, often by adding to one
 * common file. The package tests must write their files before setting dates, and set dates before
 * reading.
 */
#include "TestFiles.h"

#include "sim/ProjectDataWriter.h"

#include "project/ProjectReader.h"
#include "project/ProjetLogic.h"

#include "TestEnv.h"
#include "core/MappedFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace vl::test {
namespace {

using namespace vl::ProjetLogic;
using C = sim::ProjectDataWriter;

// One expected track. numero is the position plus one and trancheId the strip reference minus one,
// with -1 for no strip; the defaults describe a track without strip, regions or level, so a case
// writes out just what differs.
struct Attendu {
    qint64 numero;
    QString nom;
    qint64 trancheId = -1;
    int regions = 0;
    int niveau = 0;
};

struct ReadCase {
    const char* nom;
    // A function rather than stored bytes, so that a file is built when its own case runs, under
    // that case's trace.
    std::function<QByteArray()> fichier;
    std::optional<std::vector<Attendu>> attendu; // nothing: no arrangement
};

// An ASSERT that fails leaves this function but not the loop that calls it, so the cases after it
// still run. The size check has to come before the loop, which uses one index for both lists.
void verifier(const std::optional<std::vector<Piste>>& readBack,
              const std::optional<std::vector<Attendu>>& attendu) {
    ASSERT_EQ(readBack.has_value(), attendu.has_value());
    if (!readBack) return;
    ASSERT_EQ(readBack->size(), attendu->size());
    for (size_t i = 0; i < readBack->size(); ++i) {
        SCOPED_TRACE(i);
        const Piste& p = (*readBack)[i];
        const Attendu& a = (*attendu)[i];
        EXPECT_EQ(p.numero, a.numero);
        EXPECT_EQ(p.nom, a.nom);
        EXPECT_EQ(p.trancheId, a.trancheId);
        EXPECT_EQ(p.regions, a.regions);
        EXPECT_EQ(p.niveau, a.niveau);
    }
}

// Three tracks on one arrangement with its events: the base most cases change one thing of.
C threeTracks() {
    // The builder is returned rather than its bytes, so that a case can add chunks after the last
    // track entry.
    C c;
    // References 1, 0 and 3 stand for strip 0, no strip and strip 2.
    c.envi(100, "Piano", 1).envi(200, "Cordes", 0).envi(300, "Cors", 3);
    c.mseq(7, "Arrangement");
    // The third argument is the level: 5 for the first track, 0 for the two that leave it out.
    c.trak(0, 100, 5).trak(1, 200).trak(2, 300);
    return c;
}

// Works on its own copy, so the caller's bytes stay whole. The cut at 24 + 36 + 32 + 35 = 127
// bytes leaves a first chunk and one byte less than a further 36-byte header.
QByteArray tronque(QByteArray f, qsizetype n) {
    f.truncate(n);
    return f;
}

TEST(ProjectReader, TableDesCasSynthetiques) {
    // The tracks of the unchanged common file. A case that expects base again shows that what it
    // added was ignored or never reached.
    const std::vector<Attendu> base{{1, "Piano", 0, 0, 5}, {2, "Cordes"}, {3, "Cors", 2}};
    const ReadCase cas[] = {
        {"three tracks in order", [] { return threeTracks().bytes(); }, base},
        {"positions out of order come out in position order",
         [] {
             // The entries lie in the file with positions 2, 0, 1 for A, B, C, so sorting by
             // position gives B, C, A with numbers 1, 2, 3.
             C c;
             c.envi(10, "A", std::nullopt).envi(11, "B", std::nullopt).envi(12, "C", std::nullopt);
             c.mseq(1, "Seq").trak(2, 10).trak(0, 11).trak(1, 12);
             return c.bytes();
         },
         std::vector<Attendu>{{1, "B"}, {2, "C"}, {3, "A"}}},
        {"equal positions keep file order",
         [] {
             // Numbers come from the position and not from the rank: positions 0, 1, 1 give 1, 2,
             // 2. An object without an Envi chunk still gives a track, with an empty name.
             C c;
             c.mseq(1, "Seq").trak(1, 10).trak(0, 11).trak(1, 12);
             return c.bytes();
         },
         std::vector<Attendu>{{1, ""}, {2, ""}, {2, ""}}},
        {"an automation sequence with more tracks loses",
         [] {
             // The sequence with the most track entries becomes the arrangement, but one with
             // automation in its name, in any case, is left out first: here 10 entries win against
             // 12.
             C c;
             c.mseq(1, "Track AUTOMATION");
             for (int i = 0; i < 12; ++i)
                 c.trak(i, 1000 + i);
             c.mseq(2, "Tracks");
             for (int i = 0; i < 10; ++i)
                 c.trak(i, 2000 + i);
             return c.envi(2000, "Gagnant", std::nullopt).bytes();
         },
         [] {
             // Called on the spot to build the expected list: one named track, then numbers 2 to
             // 10 for objects that have no Envi chunk.
             std::vector<Attendu> a{{1, "Gagnant"}};
             for (int i = 1; i < 10; ++i)
                 a.push_back({i + 1, ""});
             return a;
         }()},
        {"the first of two equal sequences wins",
         [] {
             // One track entry each, so the count does not decide and file order does; a later
             // sequence needs more entries to take over.
             C c;
             c.envi(1, "Premier", std::nullopt).envi(2, "Second", std::nullopt);
             c.mseq(1, "One").trak(0, 1).mseq(2, "Two").trak(0, 2);
             return c.bytes();
         },
         std::vector<Attendu>{{1, "Premier"}}},
        {"only automation sequences: nothing", [] { return C().mseq(1, "Automation").trak(0, 1).bytes(); },
         std::nullopt},
        {"a winner without track entries: nothing", [] { return C().mseq(1, "Empty").bytes(); },
         std::nullopt},
        {"no sequence: nothing", [] { return C().envi(1, "Seule", std::nullopt).trak(0, 1).bytes(); },
         std::nullopt},
        {"a Trak chunk before the first sequence is ignored",
         [] { return C().trak(0, 9).mseq(1, "Seq").trak(0, 1).bytes(); }, std::vector<Attendu>{{1, ""}}},
        {"Trak chunks of 57 and 59 bytes are ignored",
         [] { return C().mseq(1, "Seq").trak(0, 1, 0, 0, 57).trak(1, 2).trak(2, 3, 0, 0, 59).bytes(); },
         std::vector<Attendu>{{2, ""}}},
        {"name lengths 0 and 200 give no name and no strip",
         [] {
             // Name lengths from 1 to 199 are accepted. Outside that range the whole record is
             // dropped, so the references 5 and 6 written here must not show up as strips 4 and 5.
             C c;
             c.envi(1, "", 5).envi(2, QByteArray(200, 'x'), 6);
             return c.mseq(1, "Seq").trak(0, 1).trak(1, 2).bytes();
         },
         std::vector<Attendu>{{1, ""}, {2, ""}}},
        {"a name of 199 bytes is read",
         [] { return C().envi(1, QByteArray(199, 'y'), 4).mseq(1, "S").trak(0, 1).bytes(); },
         std::vector<Attendu>{{1, QString(199, u'y'), 3}}},
        {"an odd name reads its strip after the padding byte; reference 0 is no strip",
         [] { return C().envi(1, "Odd", 8).envi(2, "Even", 0).mseq(1, "S").trak(0, 1).trak(1, 2).bytes(); },
         std::vector<Attendu>{{1, "Odd", 7}, {2, "Even", -1}}},
        {"the later of two names of one track wins",
         [] { return C().envi(1, "Old", 2).envi(1, "New", std::nullopt).mseq(1, "S").trak(0, 1).bytes(); },
         std::vector<Attendu>{{1, "New", 1}}},
        {"a name running past its chunk's end is skipped, even inside the file",
         [] {
             // Length 10 in a chunk of 163 bytes: 160 + 10 passes the data end; the next chunk follows.
             C c;
             // The fourth argument replaces the written name length: three bytes are stored while
             // ten are claimed.
             c.envi(1, "abc", 4, 10).envi(2, "Deux", std::nullopt);
             return c.mseq(1, "S").trak(0, 1).trak(1, 2).bytes();
         },
         std::vector<Attendu>{{1, ""}, {2, "Deux"}}},
        {"region records: 0x20 and 0x24 count, byte 23 must be 0x89, steps of 16 only",
         [] {
             // A record takes 24 bytes and the reader moves in steps of 16, so 8 zero bytes carry
             // the next start from 24 to 32. Without them a record would begin between two steps
             // and be missed.
             QByteArray ev;
             ev += C::region(100);       // 0: counts
             ev += QByteArray(8, '\0');  // pad to the 32-byte step
             ev += C::region(100, 0x24); // 32: counts
             ev += QByteArray(8, '\0');
             ev += C::region(100, 0x20, 0x88); // 64: byte 23 wrong
             ev += QByteArray(8, '\0');
             // The previous padding ends at 96, so 8 more bytes put this record at 104, between
             // the steps 96 and 112.
             ev += QByteArray(8, '\0') + C::region(100); // 104 = not on a step
             ev += C::region(300);                       // 136: counts for track 3
             ev += QByteArray(8, '\0');
             // A correct record but for byte 2, which must be zero; the count for object 100
             // therefore stays at the 2 records from offsets 0 and 32.
             QByteArray other = C::region(100);
             other[2] = 1; // a non-zero byte 2
             ev += other;  // 168
             ev += QByteArray(8, '\0');
             ev += C::region(999); // 200: a track outside the arrangement
             // Events belong to the sequence with the same number. The region for object 200 lies
             // under sequence 8, not under the arrangement 7, so the second track keeps a count of
             // 0.
             return threeTracks().evsq(7, ev).evsq(8, C::region(200)).bytes();
         },
         std::vector<Attendu>{{1, "Piano", 0, 2, 5}, {2, "Cordes"}, {3, "Cors", 2, 1}}},
        {"a record whose 24 bytes pass the events' end is not read",
         [] { return threeTracks().evsq(7, C::region(100).left(23)).bytes(); }, base},
        {"a tag with a digit ends the walk",
         [] {
             // The new name and the fourth track come after the bad tag, so neither may appear in
             // the result.
             C c = threeTracks();
             c.chunk("Ev5q", QByteArray(4, '\0')).envi(100, "Later", std::nullopt).trak(3, 400);
             return c.bytes();
         },
         base},
        {"a tag with a byte that is not ASCII is skipped, not an end",
         [] {
             // The counterpart of the case above: the walk goes on past this chunk by its size,
             // and the fourth track behind it is found.
             C c = threeTracks();
             c.chunk("\xC3qSv", QByteArray(4, '\0')).trak(3, 400);
             return c.bytes();
         },
         std::vector<Attendu>{{1, "Piano", 0, 0, 5}, {2, "Cordes"}, {3, "Cors", 2}, {4, ""}}},
        {"without gnoS the walk starts at 24", [] { return threeTracks().withoutSong().bytes(); }, base},
        {"a negative size ends the walk; what came before is used",
         [] {
             // The last argument replaces the written data size. A size of -5 gives no next
             // position, so the track entry that follows is not reached.
             C c = threeTracks();
             return c.chunk("Envi", QByteArray(200, 'z'), {}, -5).trak(3, 400).bytes();
         },
         base},
        {"a size past the end ends the walk",
         [] { return threeTracks().chunk("Trak", QByteArray(58, '\0'), {}, 59).bytes(); }, base},
        {"a size whose end overflows ends the walk",
         [] { return threeTracks().chunk("Trak", QByteArray(58, '\0'), {}, INT64_MAX).bytes(); }, base},
        {"a file cut inside the last header keeps the earlier chunks",
         [] {
             // The last chunk is a 36-byte header and 58 data bytes. Taking off 68 bytes leaves 26
             // bytes of that header.
             const QByteArray f = threeTracks().trak(3, 400).bytes();
             return tronque(f, f.size() - 58 - 10);
         },
         base},
        {"a file cut inside the last chunk's data keeps the earlier chunks",
         [] {
             // One missing byte is enough: 57 of the 58 data bytes remain, and the chunk is
             // dropped rather than read in part.
             const QByteArray f = threeTracks().trak(3, 400).bytes();
             return tronque(f, f.size() - 1);
         },
         base},
        {"shorter than the first chunk plus 36 bytes: nothing",
         [] { return tronque(threeTracks().bytes(), 24 + 36 + 32 + 35); }, std::nullopt},
        {"empty: nothing", [] { return QByteArray(); }, std::nullopt},
        {"garbage: nothing", [] { return QByteArray(5000, '\xA7'); }, std::nullopt},
    };
    for (const ReadCase& c : cas) {
        SCOPED_TRACE(c.nom);
        const QByteArray f = c.fichier();
        verifier(readData(f), c.attendu);
    }
}

// The AuCO name stops at the chunk's data end: with 81 data bytes the name window holds 20 bytes,
// never the next chunk's header (which here begins with the bytes "ivnE").
TEST(ProjectReader, SliceNameBoundedByTheChunkEnd) {
    struct Cas {
        const char* nom;
        int taille;
        QByteArray sliceName;
        QString attendu;
        std::uint8_t type;
        bool desactivee;
    };
    // The builder writes the flags byte (0x02) at offset 81, over the name's 21st byte.
    const Cas cas[] = {
        {"81 bytes, no NUL: 20 bytes and no type", 81, QByteArray(40, 'A'), QString(20, u'A'), 0, false},
        {"83 bytes: up to the data end", 83, QByteArray(40, 'B'), QString(20, u'B') + QChar(2) + u'B', 0x43,
         true},
        {"a long chunk: at most 31 bytes", 120, QByteArray(40, 'C'),
         QString(20, u'C') + QChar(2) + QString(10, u'C'), 0x43, true},
        {"a NUL ends the name", 120, "Inst 1", "Inst 1", 0x43, true},
        {"80 bytes: no record", 80, "Inst 1", "", 0, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        C f;
        // Reference 5 leads the single track to strip 4, the record under test.
        f.auco(4, c.sliceName, 0x43, 0x02, c.taille).envi(1, "T", 5).mseq(1, "S").trak(0, 1);
        const auto readBack = readData(f.bytes());
        ASSERT_TRUE(readBack);
        ASSERT_EQ(readBack->size(), 1u);
        EXPECT_EQ((*readBack)[0].tranche, c.attendu);
        EXPECT_EQ((*readBack)[0].typeTranche, c.type);
        EXPECT_EQ((*readBack)[0].desactivee, c.desactivee);
    }
}

// Follows the joins between chunks: the track entry names object 100, its Envi chunk gives
// reference 4 and so strip 3, and the AuCO chunk of strip 3 gives the strip's name, type and flag.
// The articulation set hangs on the object number, the regions on sequence 42.
TEST(ProjectReader, ATrackGathersItsChunks) {
    C c;
    c.auco(3, "Violons", 0x43, 0x02).auco(9, "Audio 1", 0x40);
    c.envi(100, "Violons 1", 4).envi(101, "Voix", 10);
    c.genm(100, sim::setArchive("Legato", {"Sustain", "Staccato"}));
    c.mseq(42, "Arr").trak(0, 100, 7).trak(1, 101);
    // The 8 zero bytes bring the second record to offset 32, a multiple of 16, so both count for
    // object 101.
    c.evsq(42, C::region(101) + QByteArray(8, '\0') + C::region(101));
    const auto readBack = readData(c.bytes());
    ASSERT_TRUE(readBack);
    ASSERT_EQ(readBack->size(), 2u);
    const Piste& v = (*readBack)[0];
    EXPECT_EQ(v.nom, "Violons 1");
    EXPECT_EQ(v.objet, 100);
    EXPECT_EQ(v.trancheId, 3);
    EXPECT_EQ(v.tranche, "Violons");
    EXPECT_EQ(v.typeTranche, 0x43);
    EXPECT_TRUE(v.desactivee);
    EXPECT_EQ(v.jeu, "Legato");
    EXPECT_EQ(v.articulations, (QStringList{"Sustain", "Staccato"}));
    EXPECT_EQ(v.nArt, 2);
    EXPECT_EQ(v.niveau, 7);
    const Piste& voix = (*readBack)[1];
    EXPECT_EQ(voix.tranche, "Audio 1");
    EXPECT_EQ(voix.typeTranche, 0x40);
    EXPECT_FALSE(voix.desactivee);
    EXPECT_EQ(voix.regions, 2);
    EXPECT_EQ(voix.jeu, "");
}

// The tables are resolved for the tracks after the walk: a later chunk of an id replaces an earlier
// one, wherever the track entries lie, and tracks that share a strip or an object share its facts.
TEST(ProjectReader, LaterChunksOfAnIdWinAndSharedIdsAreReadOnce) {
    C c;
    // The track entries come before the chunks they refer to, so nothing could be filled in if the
    // joins were made during the walk.
    c.mseq(5, "Arr").trak(0, 100).trak(1, 101).trak(2, 100, 3);
    c.auco(7, "Ancienne", 0x40, 0x02).envi(100, "Premier", 8).envi(101, "Autre", 8);
    c.genm(100, sim::setArchive("Legato", {"Sustain"}));
    // An archive without a set does not take away the one found before it, so Legato is still
    // expected.
    c.genm(100, sim::setArchive("", {}));
    // Patch names go the other way from strip names: the first one found for a strip stays, so the
    // second chunk changes nothing.
    c.aucu(7, "Cordes.patch", "Sampler", 0, 0, 0).aucu(7, "Vents.patch", "Sampler", 0, 0, 0);
    // This AuCO chunk replaces name, type and flags together, which is why the strip is no longer
    // disabled. The Envi chunk carries no reference, so the earlier 8 stays and still leads to
    // strip 7.
    c.auco(7, "Nouvelle", 0x43).envi(100, "Dernier", std::nullopt);
    c.evsq(5, C::region(100) + QByteArray(8, '\0') + C::region(101));
    const auto readBack = readData(c.bytes());
    ASSERT_TRUE(readBack);
    ASSERT_EQ(readBack->size(), 3u);
    // Tracks 0 and 2 share object 100, so both report the same facts, including its one region;
    // the region is not divided between them.
    for (const size_t i : {0, 2}) {
        SCOPED_TRACE(i);
        const Piste& p = (*readBack)[i];
        EXPECT_EQ(p.nom, "Dernier");
        EXPECT_EQ(p.trancheId, 7);
        EXPECT_EQ(p.tranche, "Nouvelle");
        EXPECT_EQ(p.typeTranche, 0x43);
        EXPECT_FALSE(p.desactivee);
        EXPECT_EQ(p.jeu, "Legato");
        EXPECT_EQ(p.patchLogic, "Cordes");
        EXPECT_EQ(p.regions, 1);
    }
    // The level belongs to the track entry and not to the object, so it differs between two tracks
    // of one object.
    EXPECT_EQ((*readBack)[2].niveau, 3);
    EXPECT_EQ((*readBack)[1].nom, "Autre");
    EXPECT_EQ((*readBack)[1].tranche, "Nouvelle");
    EXPECT_EQ((*readBack)[1].patchLogic, "Cordes");
    EXPECT_EQ((*readBack)[1].jeu, "");
    EXPECT_EQ((*readBack)[1].regions, 1);
}

// The longest run of text in the first 400 bytes is the name: Arrangement, with 11 bytes, wins
// over the shorter runs on either side of it.
TEST(ProjectReader, SequenceName) {
    struct Cas {
        QByteArray donnees;
        QString attendu;
    };
    // The literals are split after \x02 because a hex escape takes in the hex digits that follow:
    // \x02A would be the single byte 0x2A. The lengths are given because of the zero bytes. With
    // 398 zeros before it, Name has two bytes inside the window, hence Na.
    const Cas cas[] = {
        {QByteArray("\x01"
                    "x"
                    "\x02"
                    "Arrangement"
                    "\x00"
                    "rest",
                    19),
         "Arrangement"},
        {QByteArray("\x01"
                    "A\x02"
                    "BC\x00",
                    6),
         "BC"},
        {QByteArray(399, '\0') + "Z", "Z"},        // the run in progress when the window ends
        {QByteArray(400, '\0') + "Late name", ""}, // beyond the first 400 bytes
        {QByteArray(398, '\0') + "Name", "Na"},
        {QByteArray(), ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.attendu.toStdString());
        EXPECT_EQ(sequenceName(c.donnees), c.attendu);
    }
}

// The real projects: the walk reaches the end exactly and gathers what the files hold, but their
// 52- and 57-byte track entries are not the 58-byte entries read, so there is no arrangement.
TEST(ProjectReader, ProjetsReels) {
    VL_REQUIRE_FIXTURES(QStringLiteral("logic"));
    struct Cas {
        const char* paquet;
        int sequences;
        std::uint32_t objet;
        QString nom;
        // The raw value from the file, one more than the strip number. tranche below is a separate
        // check and not the strip this leads to: 8 would mean strip 7, while strip 0 is looked up.
        std::uint32_t reference;
        std::uint32_t tranche;
        QString sliceName;
        std::uint8_t type;
    };
    const Cas cas[] = {
        {"logic/GlitterBalloons.logicx", 5, 12, QStringLiteral("MIDI クリック"), 8, 0, "Audio 1", 0x40},
        {"logic/TestMusic.logicx", 22, 96, "SoCal", 295, 295, "Inst 1", 0x43},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.paquet);
        const QString paquet = fixtures(c.paquet);
        const auto fichier = donnees(paquet);
        ASSERT_TRUE(fichier);
        QFile f(*fichier);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray octets = f.readAll();

        const ReadTables t = analyser(octets);
        // Ending on the last byte shows that the chunk sizes add up to the file; a wrong step
        // would stop short or give another reason.
        EXPECT_EQ(t.walkEnd, octets.size());
        EXPECT_EQ(t.raison, format::WalkEnd::End);
        // The name is turned into text with the file's bytes, so it has to be given the same array
        // that was analysed.
        EXPECT_EQ(t.noms.value(c.objet).texte(octets), c.nom);
        // The default differs from the expected values, so an object without a reference fails
        // here.
        EXPECT_EQ(t.references.value(c.objet, 0xFFFFFFFF), c.reference);
        EXPECT_EQ(t.stripNameTable.value(c.tranche).texte(octets), c.sliceName);
        EXPECT_EQ(t.types.value(c.tranche).type, c.type);
        EXPECT_GE(int(t.sequences.size()), c.sequences);
        for (const Sequence& s : t.sequences)
            EXPECT_TRUE(s.entrees.empty());
        // Their GenM archives hold no articulation set.
        for (std::uint32_t objet : t.archives.keys())
            EXPECT_FALSE(setOf(t, octets, objet));
        // Sequences were found but none has track entries, so there is no arrangement, whether the
        // bytes or the package are read.
        EXPECT_FALSE(readData(octets));
        EXPECT_FALSE(lire(paquet));
    }
}

// Names outside ASCII must come out of the file's bytes as whole characters, next to a plain one.
TEST(ProjectReader, JapaneseNamesOfARealProject) {
    VL_REQUIRE_FIXTURES(QStringLiteral("logic/GlitterBalloons.logicx"));
    const QString paquet = fixtures(QStringLiteral("logic/GlitterBalloons.logicx"));
    const auto fichier = donnees(paquet);
    ASSERT_TRUE(fichier);
    QFile f(*fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    const ReadTables t = analyser(octets);
    EXPECT_EQ(t.noms.value(16).texte(octets), QStringLiteral("（フォルダ）"));
    EXPECT_EQ(t.noms.value(24).texte(octets), QStringLiteral("フィジカルインプット"));
    EXPECT_EQ(t.noms.value(88).texte(octets), "CymL");
    EXPECT_EQ(t.references.value(88), 0u);
}

class PaquetTest : public EnvTest {};

TEST_F(PaquetTest, TheNewestDataFile) {
    const QString paquet = QDir(env.root()).filePath("Song.logicx");
    const QString a = paquet + "/Alternatives/000/ProjectData";
    const QString b = paquet + "/Alternatives/001/ProjectData";
    // The two files hold different tracks, so the name read back tells which file was used.
    ecrire(a, threeTracks().bytes());
    ecrire(b, C().envi(1, "Autre", std::nullopt).mseq(1, "S").trak(0, 1).bytes());
    QDir().mkpath(paquet + "/Alternatives/002"); // no data file there

    // Writing a file changes its modification date, so the dates are set after both files exist.
    dater(a, 1'700'000'000);
    dater(b, 1'700'000'100);
    EXPECT_EQ(donnees(paquet), b);
    auto readBack = lire(paquet);
    ASSERT_TRUE(readBack);
    EXPECT_EQ(readBack->fichier, b);
    EXPECT_EQ(readBack->date.toSecsSinceEpoch(), 1'700'000'100);
    EXPECT_EQ(readBack->pistes.at(0).nom, "Autre");
    EXPECT_EQ(dateDonnees(paquet).toSecsSinceEpoch(), 1'700'000'100);

    // Equal dates keep the one listed first (by name: the folder's listing as Qt sorts it).
    dater(b, 1'700'000'000);
    // NoSort gives the order of the file system, so the expected path is worked out from the
    // listing and not fixed as 000 or 001. Folder 002 has no data file and is passed over.
    QString premier;
    for (const QString& n :
         QDir(paquet + "/Alternatives").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (QFile::exists(paquet + "/Alternatives/" + n + "/ProjectData")) {
            premier = paquet + "/Alternatives/" + n + "/ProjectData";
            break;
        }
    }
    EXPECT_EQ(donnees(paquet), premier);
}

// An empty alternative, a package without alternatives and a package that does not exist are
// treated alike: no path, no reading, and a date far enough back to come before that of a real
// file.
TEST_F(PaquetTest, PackagesWithoutData) {
    const QString emptyPackage = QDir(env.root()).filePath("Vide.logicx");
    QDir().mkpath(emptyPackage + "/Alternatives/000");
    const QString withoutAlternatives = QDir(env.root()).filePath("Nu.logicx");
    QDir().mkpath(withoutAlternatives);
    const QString emptyDataFile = QDir(env.root()).filePath("Zero.logicx");
    ecrire(emptyDataFile + "/Alternatives/000/ProjectData", {});
    for (const QString& p : {emptyPackage, withoutAlternatives, QDir(env.root()).filePath("Absent.logicx")}) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_FALSE(donnees(p));
        EXPECT_FALSE(lire(p));
        EXPECT_EQ(dateDonnees(p), passeLointain());
    }
    // An empty data file is still found, as donnees goes by its presence; the reading is what
    // fails.
    EXPECT_TRUE(donnees(emptyDataFile));
    EXPECT_FALSE(lire(emptyDataFile));
    EXPECT_EQ(passeLointain().toSecsSinceEpoch(), -62135769600LL);
}

// A file far larger than memory whose bulk is one chunk the reading never looks into: the walk
// steps over it and the tracks before it are read.
TEST_F(PaquetTest, ReadsALargeSparseFileByItsChunks) {
    // The LL suffix keeps the product out of int, which 3 GiB would overflow.
    constexpr qint64 taille = 3LL * 1024 * 1024 * 1024;
    C c = threeTracks();
    const qint64 avant = c.bytes().size();
    // The size is chosen so that the chunk ends with the file: avant + 36 header bytes + size =
    // taille. No data is given, so memory holds just the small beginning. Strip 999 belongs to
    // none of the three tracks, so its data is not needed for their names.
    c.chunk("AuCU", {}, {0, 999, 0}, taille - avant - 36);
    const QString paquet = c.package(env.root(), "Grand");
    QFile f(*donnees(paquet));
    // ReadWrite keeps the chunks already written, where WriteOnly alone would empty the file.
    // resize then extends it to the size the last chunk claims.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(taille));
    f.close();

    const auto readBack = lire(paquet);
    ASSERT_TRUE(readBack);
    ASSERT_EQ(readBack->pistes.size(), 3u);
    EXPECT_EQ(readBack->pistes[2].nom, "Cors");
    // The file is mapped and not read into memory. The mapping has to stay open while the tables
    // are used, since analyser works on its bytes.
    const MappedFile mappe(readBack->fichier);
    ASSERT_TRUE(mappe.isOpen());
    const ReadTables t = analyser(mappe.bytes());
    EXPECT_EQ(t.walkEnd, taille);
    EXPECT_EQ(t.raison, format::WalkEnd::End);
    EXPECT_EQ(t.plugins.value(999).size(), 1u);
}

} // namespace
} // namespace vl::test
