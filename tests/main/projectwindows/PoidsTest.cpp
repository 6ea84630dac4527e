/*
 * Builds a package on disk, measures it with Optimisation::mesurer and compares the rows in order,
 * then checks gainCopie on rows written by hand. Expected sizes are what allocatedSize reports for
 * the files just written, so they follow the disk the test runs on. The package is also measured
 * empty and missing, where the rows must still come back, with size zero.
 */
#include "projectwindows/Optimisation.h"

#include "TestEnv.h"
#include "core/FileSize.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using Poids = Optimisation::Poids;

class PoidsTest : public EnvTest {
protected:
    // Writes a file of `octets` bytes under the package and returns its allocated size.
    qint64 fichier(const QString& relatif, int octets) {
        // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros only compile in functions
        // that return void.
        const QString chemin = QDir(paquet).filePath(relatif);
        EXPECT_TRUE(writeAll(chemin, QByteArray(octets, 'p')));
        return allocatedSize(chemin);
    }
    // Only a path: no directory exists until a test writes below it, which the missing-package
    // case relies on.
    QString paquet = QDir(env.root()).filePath("Song.logicx");
};

TEST_F(PoidsTest, RowsOfAPackage) {
    // Undo data is added up over both alternatives, and the hidden file counts too.
    const qint64 cancellation = fichier("Alternatives/000/Undo Data.nosync/1", 4096) +
                                fichier("Alternatives/001/Undo Data.nosync/.hidden", 9000);
    const qint64 donnees =
        fichier("Alternatives/000/ProjectData", 8192) + fichier("Alternatives/001/ProjectData", 100);
    const qint64 autosave = fichier("Alternatives/000/Autosave/ProjectData", 5000);
    fichier("Alternatives/.ignored/ProjectData", 50000); // not an alternative
    const qint64 audio =
        fichier("Media/Audio Files/take.wav", 12288) + fichier("Media/Audio Files/Pack.bundle/x", 3000);
    const qint64 bounces = fichier("Bounces/mix.wav", 7000);
    fichier("Resources/empty", 0); // a row of size 0 is left out
    const QString dehors = QDir(env.root()).filePath("big");
    ASSERT_TRUE(writeAll(dehors, QByteArray(200000, 'b')));
    ASSERT_TRUE(QFile::link(dehors, QDir(paquet).filePath("Media/Audio Files/link.wav"))); // adds nothing

    const std::vector<Poids> attendu = {
        {"Undo history", cancellation, "Logic rebuilds it; emptying it makes saving and opening faster",
         true},
        {"Project file backups", 0, "older versions of the project (File › Revert to)", true},
        {"Autosave", autosave, "never copied", true},
        {"Project data", donnees, "2 alternatives", false},
        {"Audio files", audio, "audio recordings and imports", false},
        {"Bounces", bounces, "mixes bounced from the project", false},
        {"Whole project", Optimisation::taille(paquet), "", false},
    };
    const auto rows = Optimisation::mesurer(paquet);
    // Checked with ASSERT because the loop below indexes both lists with the same i.
    ASSERT_EQ(rows.size(), attendu.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(attendu[i].id.toStdString());
        EXPECT_EQ(rows[i], attendu[i]);
    }
    // The total takes in the ignored alternative that "Project data" leaves out, but not the
    // 200000 bytes behind the link.
    EXPECT_EQ(rows.back().octets,
              cancellation + donnees + autosave + audio + bounces +
                  allocatedSize(QDir(paquet).filePath("Alternatives/.ignored/ProjectData")));
}

TEST_F(PoidsTest, WithoutAlternativesOrAtAll) {
    struct Cas {
        const char* pourquoi;
        bool creer;
    };
    for (const Cas& c : {Cas{"an empty package", true}, Cas{"a missing package", false}}) {
        SCOPED_TRACE(c.pourquoi);
        if (c.creer) {
            ASSERT_TRUE(QDir().mkpath(paquet));
        }
        const auto rows = Optimisation::mesurer(paquet);
        // Five rows remain at size zero, while "Audio files" and "Bounces" need content to appear.
        // Index 3 is therefore "Project data".
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[3].note, QStringLiteral("0 alternatives"));
        for (const Poids& p : rows)
            EXPECT_EQ(p.octets, 0);
    }
}

TEST(GainCopieTest, AutosaveAlwaysTheRestOnRequest) {
    const std::vector<Poids> rows = {
        {"Undo history", 100, "", true},   {"Project file backups", 20, "", true}, {"Autosave", 3, "", true},
        {"Project data", 4000, "", false}, {"Whole project", 50000, "", false},
    };
    struct Cas {
        bool cancellation, backups;
        qint64 gain;
    };
    // Autosave's 3 bytes are in every gain: 3 + 100 with the undo history, 3 + 20 with the
    // backups, 123 with both. The 4000 bytes of project data never count.
    const Cas cas[] = {{false, false, 3}, {true, false, 103}, {false, true, 23}, {true, true, 123}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.cancellation << c.backups);
        EXPECT_EQ(Optimisation::gainCopie(rows, c.cancellation, c.backups), c.gain);
    }
    // Missing rows count as nothing, even when both options are on.
    EXPECT_EQ(Optimisation::gainCopie({}, true, true), 0);
}

} // namespace
} // namespace vl::test
