/*
 * Sets tracks up in a simulated Logic, has it write a project file into a package, and checks that
 * ProjetLogic::lire finds the same tracks there. The data goes from sim::Track through
 * LogicBuilder or a simulated save to the file, then comes back as ProjetLogic::Piste values. The
 * fixture replaces the component lookup before anything is read and supplies the package path that
 * writer and reader share. Saves run against a clock moved by hand, so a test advances it between
 * saving and reading.
 */
#include "project/ProjetLogic.h"

#include "sim/LogicBuilder.h"
#include "sim/ProjectDataFile.h"
#include "sim/ProjectDataWriter.h"
#include "sim/Regions.h"

#include "LogicTest.h"
#include "input/InProcessInput.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using sim::LogicBuilder;

// A Kontakt state with "hsin" and a few of the windows a fingerprint hashes.
QByteArray kontaktState() {
    // 64 bytes of header and filler are followed by six windows of 13 bytes, one 0xA5 and twelve
    // digits each, 142 bytes in all. The content is fixed, so two calls give equal states; the
    // fingerprint comparison in the first test relies on that.
    QByteArray s = "hsin" + QByteArray(60, 'k');
    for (int i = 0; i < 6; ++i)
        s += QByteArray("\xA5") + QByteArray::number(100000000000LL + i);
    return s;
}

// The level is 0 for a track at the top and 1 for the one placed under the stack. The kind keeps
// its default, which the reader reports as strip type 0x43.
sim::Track instrument(const QString& name, const QString& plugin, int level = 0) {
    sim::Track t;
    t.name = name;
    t.instrument = sim::Plugin{plugin};
    t.level = level;
    return t;
}

// The simulated Logic's project file read back by the program's reader.
class SimProjectDataTest : public LogicTest {
protected:
    SimProjectDataTest() {
        // The lookup is not tied to the fixture's lifetime, so the destructor has to take it out
        // again. Answering with an empty name keeps the results independent of any real lookup.
        ProjetLogic::definirRechercheComposant(
            [](std::uint32_t, std::uint32_t, std::uint32_t) { return QString(); });
    }
    ~SimProjectDataTest() override { ProjetLogic::definirRechercheComposant({}); }

    QString package() const { return QDir(env.root()).filePath(QStringLiteral("Song.logicx")); }
    std::vector<ProjetLogic::Piste> read() const {
        // A failed reading and a project without tracks both give an empty list, so callers check
        // the size before they index.
        const auto reading = ProjetLogic::lire(package(), true);
        return reading ? reading->pistes : std::vector<ProjetLogic::Piste>{};
    }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
};

TEST_F(SimProjectDataTest, TheBuilderWritesWhatTheTracksHold) {
    sim::Track patch = instrument(QStringLiteral("Inst 1"), QStringLiteral("Alchemy"));
    patch.patch = QStringLiteral("Warm Pad");
    sim::Track sine = instrument(QStringLiteral("Inst 2"), QStringLiteral("SINE Player"));
    sine.sineTitle = QStringLiteral("Con Moto Strings");
    sim::Track kontakt = instrument(QStringLiteral("Inst 3"), QStringLiteral("Kontakt 7"));
    kontakt.kontaktState = kontaktState();
    // A Kontakt instance's state on a strip whose instrument is another.
    sim::Track beside = instrument(QStringLiteral("Inst 4"), QStringLiteral("Zebra"));
    beside.kontaktState = kontaktState();
    sim::Track stack;
    stack.name = QStringLiteral("Strings");
    stack.kind = sim::TrackKind::folderStack;
    LogicBuilder b;
    b.projectPath(package())
        .projectData()
        .track(patch)
        .track(sine)
        .track(kontakt)
        .track(beside)
        .track(stack)
        .track(instrument(QStringLiteral("Violins"), QStringLiteral("Alchemy"), 1))
        .track(QStringLiteral("Vox"), sim::TrackKind::audio)
        .trackSet(QStringLiteral("Violins"), QStringLiteral("12 Violins [Legato] ~alt"))
        .trackArticulations(QStringLiteral("Violins"),
                            {QStringLiteral("Legato"), QStringLiteral("Pizzicato")})
        .with([](sim::LogicModel& m) {
            // Three regions: an odd count shows records on the events' 16-byte grid.
            for (int i = 0; i < 3; ++i)
                m.regions().addRegion(QStringLiteral("Take %1").arg(i), QStringLiteral("Violins"), 0, false);
            // A region on a second track shows that regions are counted per track: 3 for Violins,
            // 1 for Vox.
            m.regions().addRegion(QStringLiteral("Vocal"), QStringLiteral("Vox"), 0, false);
        });
    const auto logic = b.build();

    struct Row {
        const char* name;
        int level;
        const char* instrument;
        const char* sineTitle;
        const char* patch;
        const char* set;
        int articulations;
        bool fingerprint;
        int regions;
        std::uint8_t strip;
    };
    // The rows follow the order of the track calls above, because the loop pairs them by index and
    // expects numero to be that index plus 1.
    const Row rows[] = {
        {"Inst 1", 0, "Alchemy", "", "Warm Pad", "", 0, false, 0, 0x43},
        {"Inst 2", 0, "SINE Player", "Con Moto Strings", "", "", 0, false, 0, 0x43},
        {"Inst 3", 0, "Kontakt 7", "", "", "", 0, true, 0, 0x43},
        {"Inst 4", 0, "Zebra", "", "", "", 0, true, 0, 0x43},
        {"Strings", 0, "", "", "", "", 0, false, 0, 0x43},
        {"Violins", 1, "Alchemy", "", "", "12 Violins [Legato] ~alt", 2, false, 3, 0x43},
        {"Vox", 0, "", "", "", "", 0, false, 1, 0x40},
    };
    const std::vector<ProjetLogic::Piste> pistes = read();
    ASSERT_EQ(pistes.size(), std::size(rows));
    for (std::size_t i = 0; i < pistes.size(); ++i) {
        const Row& row = rows[i];
        const ProjetLogic::Piste& p = pistes[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(p.numero, qint64(i + 1));
        EXPECT_EQ(p.nom, QString::fromUtf8(row.name));
        EXPECT_EQ(p.niveau, row.level);
        EXPECT_EQ(p.instrument, QString::fromUtf8(row.instrument));
        EXPECT_EQ(p.titreSine, QString::fromUtf8(row.sineTitle));
        EXPECT_EQ(p.patchLogic, QString::fromUtf8(row.patch));
        EXPECT_EQ(p.jeu, QString::fromUtf8(row.set));
        EXPECT_EQ(p.nArt, row.articulations);
        EXPECT_EQ(!p.empreinte.empty(), row.fingerprint);
        EXPECT_EQ(p.regions, row.regions);
        EXPECT_EQ(p.typeTranche, row.strip);
    }
    // Index 5 is Violins. The table holds just the count, so the names and their order are checked
    // here.
    EXPECT_EQ(pistes[5].articulations, QStringList({QStringLiteral("Legato"), QStringLiteral("Pizzicato")}));
    // Indexes 2 and 3 carry the same state under Kontakt 7 and Zebra, so equal fingerprints show
    // that the instrument's name plays no part.
    EXPECT_EQ(pistes[2].empreinte, pistes[3].empreinte);
}

// Save writes the tracks as they are then, creating the file in a package that has none; without
// the builder's step, the package keeps its bytes.
TEST_F(SimProjectDataTest, SaveRewritesTheFileFromTheTracks) {
    struct Row {
        const char* why;
        bool projectData;
        const char* expected;
    };
    const Row rows[] = {
        {"written from the tracks", true, "Lead"},
        {"rewritten as it is", false, "Inst 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The second row must not find the file that the first one saved.
        QDir(package()).removeRecursively();
        LogicBuilder b;
        b.projectPath(package()).track(instrument(QStringLiteral("Inst 1"), QStringLiteral("Alchemy")));
        if (row.projectData) b.projectData();
        const auto logic = b.build();
        if (!row.projectData) {
            // The file as another writer left it.
            sim::SavedTrack saved;
            saved.track = instrument(QStringLiteral("Inst 1"), QStringLiteral("Alchemy"));
            ASSERT_TRUE(sim::writeFile(package() + QStringLiteral("/Alternatives/000/ProjectData"),
                                       sim::projectDataFile({saved})));
        }
        // Both rows start from one readable track, so a difference after the save comes from the
        // save itself.
        ASSERT_EQ(read().size(), 1u);
        logic->model().tracks().rename(1, QStringLiteral("Lead"));
        logic->model().projectFiles().save();
        // Gives a save that takes time on the clock room to finish before the file is read.
        env.clock().advance(2);
        const auto pistes = read();
        ASSERT_EQ(pistes.size(), 1u);
        EXPECT_EQ(pistes[0].nom, QString::fromUtf8(row.expected));
    }
}

TEST_F(SimProjectDataTest, SaveCreatesTheFileInAPackageWithoutOne) {
    QDir().mkpath(package());
    const auto logic =
        LogicBuilder().projectPath(package()).savesTracks().track(QStringLiteral("Inst 1")).build();
    // Here the package is a bare folder: building with savesTracks() alone must not write the
    // file, so the track found later can come from the save alone.
    EXPECT_TRUE(read().empty());
    logic->model().projectFiles().save();
    env.clock().advance(2);
    const auto pistes = read();
    ASSERT_EQ(pistes.size(), 1u);
    EXPECT_EQ(pistes[0].nom, QStringLiteral("Inst 1"));
}

} // namespace
} // namespace vl::test
