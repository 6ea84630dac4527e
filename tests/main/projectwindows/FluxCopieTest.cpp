/*
 * Runs the copy flow end to end on a small package in the test's folder: save the open project,
 * copy it, change the copy, close the original and open the copy. The simulated Logic supplies the
 * menu presses and the open project, while the flow's messages are recorded with the clock time at
 * which they came. The tests then compare files on disk, presses and the final project path, for
 * the normal course, for a missing or different open project and for failures. The last two tests
 * cover the choice of a free copy name and the closing alert.
 */
#include "projectwindows/FluxCopie.h"

#include "LogicTest.h"
#include "desktop/Alerts.h"
#include "desktop/Reveal.h"
#include "input/InProcessInput.h"
#include "project/ProjetLogic.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vl::test {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::ProjectFiles;

// The copy flow against the simulated Logic on the manual clock, on a small package of the test's own.
class FluxCopieTest : public LogicTest {
protected:
    void SetUp() override {
        projet = QDir(env.root()).filePath("Song.logicx");
        ASSERT_TRUE(writeAll(projet + "/Alternatives/000/ProjectData", "project data"));
        ASSERT_TRUE(writeAll(projet + "/Alternatives/000/ProjectData.bak", "left by an old save"));
        ASSERT_TRUE(writeAll(projet + "/Media/Audio Files/take.wav", QByteArray(5000, 'a')));
        ASSERT_TRUE(writeAll(projet + "/Autosave/ProjectData", "autosave"));
        // Read while the stray backup still exists, so its entry is taken out of the map below as
        // well; afterwards the map and the disk agree again.
        original = contenus(projet);
        // The stray ".bak" would keep Logic "saving" for ever: it is the copy's business only.
        QFile::remove(projet + "/Alternatives/000/ProjectData.bak");
        original.remove(QStringLiteral("Alternatives/000/ProjectData.bak"));
        Reveal::setHandler([](const QStringList&) { return true; });
    }
    // The handler is set through a static call and would otherwise outlast the test.
    void TearDown() override { Reveal::reset(); }

    // Every file of a package, relative path to bytes.
    static QMap<QString, QByteArray> contenus(const QString& paquet) {
        // The map sorts by path, so comparing two packages does not depend on the order in which
        // the folders are walked. Hidden files are included, so an unexpected one shows up as a
        // difference.
        QMap<QString, QByteArray> map;
        QDirIterator it(paquet, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString chemin = it.next();
            QFile f(chemin);
            f.open(QIODevice::ReadOnly);
            map.insert(QDir(paquet).relativeFilePath(chemin), f.readAll());
        }
        return map;
    }
    // Looks at folders directly under the test's root, sorted by name, so the result can be
    // compared with a fixed list.
    QStringList paquets() const {
        return QDir(env.root()).entryList({QStringLiteral("*.logicx")}, QDir::Dirs, QDir::Name);
    }
    // Runs the flow with a change that writes a mark into the copy.
    FluxCopie::Issue executer(FluxCopie::Modification modifier = marquer) {
        // The callback appends to messages and moments together, so the same index in both belongs
        // to one message. The flow gets a path and a change to apply; an exception thrown by that
        // change comes back in the issue's erreur.
        return run(env.clock(), FluxCopie::executer(
                                    projet, QStringLiteral("optimised"),
                                    [this](const QString& m) {
                                        messages << m;
                                        moments << env.clock().now();
                                    },
                                    modifier));
    }
    static void marquer(const QString& copie) {
        // Throwing makes a mark that cannot be written fail the flow instead of leaving a copy
        // that merely lacks the file.
        if (!writeAll(copie + "/mark", "changed")) throw std::runtime_error("cannot mark");
    }
    QStringList presses(const sim::SimulatedLogic& logic) const {
        QStringList list;
        // Other commands may be pressed along the way; the tests reason about the File items
        // alone.
        for (const QString& c : logic.pressed())
            if (c.startsWith(QLatin1String("file."))) list << c;
        return list;
    }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
    QString projet;
    QMap<QString, QByteArray> original;
    QStringList messages;
    QList<double> moments; // of each message, on the clock
};

TEST_F(FluxCopieTest, OpenProjectSavedCopiedClosedAndOpened) {
    struct Cas {
        const char* pourquoi;
        Language langue;
        ProjectFiles::Close closeMode;
        double delai;
        int closePresses;
        bool ouverte;
    };
    // A close that takes 5 s needs one press, while one that takes 20 s gets a second, so the
    // flow's patience with the first press ends somewhere between the two. After two presses
    // without effect it gives up, yet the copy still counts as a result, with ouverte false.
    const Cas cas[] = {
        {"closes at once", Language::en, ProjectFiles::Close::atOnce, 0, 1, true},
        {"closes after 5 s", Language::fr, ProjectFiles::Close::afterDelay, 5, 1, true},
        {"closes 20 s after the first press", Language::es, ProjectFiles::Close::afterDelay, 20, 2, true},
        {"closes only at the second press", Language::fr, ProjectFiles::Close::secondPress, 0, 2, true},
        {"never closes: the copy is left unopened", Language::es, ProjectFiles::Close::never, 0, 2, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        // Copies from the previous row would take the name, and this row would get "Song optimised
        // 2.logicx" instead of the expected path.
        for (const QString& p : paquets())
            if (p != QLatin1String("Song.logicx")) QDir(QDir(env.root()).filePath(p)).removeRecursively();
        messages.clear();
        auto logic =
            LogicBuilder().language(c.langue).projectPath(projet).closing(c.closeMode, c.delai).build();

        const auto issue = executer();
        ASSERT_FALSE(issue.erreur) << FluxCopie::errorText(issue.erreur).toStdString();
        ASSERT_TRUE(issue.resultat);
        const QString copie = QDir(env.root()).filePath("Song optimised.logicx");
        EXPECT_EQ(issue.resultat->copie, copie);
        EXPECT_EQ(issue.resultat->ouverte, c.ouverte);

        // The save must come before any close, otherwise changes still held by Logic would be
        // missing from the copy.
        QStringList attendues{QStringLiteral("file.save")};
        for (int i = 0; i < c.closePresses; ++i)
            attendues << QStringLiteral("file.close");
        EXPECT_EQ(presses(*logic), attendues);
        // When closing fails, the original must still be the open project.
        EXPECT_EQ(logic->model().projectPath(), c.ouverte ? copie : projet);
        EXPECT_EQ(logic->model().projectName(),
                  c.ouverte ? QStringLiteral("Song optimised") : QStringLiteral("Song"));

        // The copy: the original's files less the autosave, plus the change; no save backup.
        auto attendu = contenus(projet);
        attendu.remove(QStringLiteral("Autosave/ProjectData"));
        attendu.insert(QStringLiteral("mark"), "changed");
        EXPECT_EQ(contenus(copie), attendu);
        EXPECT_EQ(contenus(projet), original); // Logic's save rewrote the same bytes
        // An open project brings three messages; one that is not open brings a single message, as
        // the next test shows.
        EXPECT_EQ(messages.size(), 3);
    }
}

TEST_F(FluxCopieTest, ProjectNotOpenNeitherSavedNorClosed) {
    const QString other = QDir(env.root()).filePath("Other.logicx");
    ASSERT_TRUE(writeAll(other + "/Alternatives/000/ProjectData", "other"));
    // Logic runs with another project open. The flow must leave that one alone, with no save and
    // no close, and still open the copy.
    auto logic = LogicBuilder().projectPath(other).build();
    const auto issue = executer();
    ASSERT_TRUE(issue.resultat);
    EXPECT_TRUE(issue.resultat->ouverte);
    EXPECT_TRUE(presses(*logic).isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Copying and writing…")});
    EXPECT_EQ(logic->model().projectPath(), issue.resultat->copie);
}

TEST_F(FluxCopieTest, WithoutLogicOrItsLocationTheCopyStaysUnopened) {
    {
        // This first run leaves "Song optimised.logicx" on disk, which is why the second run below
        // is expected to produce the name ending in 2.
        const auto issue = executer(); // Logic not running
        ASSERT_TRUE(issue.resultat);
        EXPECT_FALSE(issue.resultat->ouverte);
    }
    auto logic = LogicBuilder().build();
    // Logic is running here, but without a bundle location the flow has no application to open the
    // copy with.
    m_workspace.workspace().setBundleLocation(logic->pid(), {});
    const auto issue = executer();
    ASSERT_TRUE(issue.resultat);
    EXPECT_FALSE(issue.resultat->ouverte);
    EXPECT_EQ(issue.resultat->copie, QDir(env.root()).filePath("Song optimised 2.logicx"));
    // Shows that no opening was even requested, beyond the flow reporting the copy as unopened.
    EXPECT_TRUE(m_workspace.workspace().openedWithApplication().isEmpty());
}

TEST_F(FluxCopieTest, WithoutSaveItemCopiesWithoutWaiting) {
    auto logic = LogicBuilder().projectPath(projet).missing(QStringLiteral("file.save")).build();
    // Taken before the flow starts, so the difference below covers the flow's own pauses and
    // nothing else.
    const double debut = env.clock().now();
    const auto issue = executer();
    ASSERT_TRUE(issue.resultat);
    EXPECT_TRUE(issue.resultat->ouverte);
    EXPECT_EQ(presses(*logic), QStringList{QStringLiteral("file.close")});
    // Three messages are required first, because moments is indexed next and has as many entries
    // as messages.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_NEAR(moments[1] - debut, 0.3, 1e-6); // copying right after the pause before the save
}

TEST_F(FluxCopieTest, FailuresLeaveNoCopy) {
    struct Cas {
        const char* pourquoi;
        ProjectFiles::Save enregistrement;
        bool withoutData;
        bool modificationEchoue;
        const char* texte;
    };
    const Cas cas[] = {
        {"Logic still writing after the wait", ProjectFiles::Save::slow, false, false,
         "Logic is still saving the project: nothing was copied."},
        {"the package holds no project data", ProjectFiles::Save::quick, true, false,
         "The project could not be read."},
        {"the change fails", ProjectFiles::Save::quick, false, true, "cannot change"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        // Moving the data aside leaves a package without project data. It goes back under its own
        // name at the end of the row, so that the comparison with original holds.
        if (c.withoutData)
            QFile::rename(projet + "/Alternatives/000/ProjectData", projet + "/Alternatives/000/Old");
        auto logic = LogicBuilder().projectPath(projet).saving(c.enregistrement).build();
        // Throws in the third row alone; in the other two the flow is expected to stop for a
        // different reason.
        const auto issue = executer([&](const QString&) {
            if (c.modificationEchoue) throw std::runtime_error("cannot change");
        });
        EXPECT_FALSE(issue.resultat);
        EXPECT_EQ(FluxCopie::errorText(issue.erreur).toStdString(), c.texte);
        EXPECT_EQ(paquets(), QStringList{QStringLiteral("Song.logicx")});
        // A failure must come before the closing step, so the user keeps the original open.
        EXPECT_FALSE(presses(*logic).contains(QStringLiteral("file.close")));
        EXPECT_EQ(logic->model().projectPath(), projet);
        env.clock().advance(100); // lets a slow save end
        // The simulated Logic is gone before the data file gets its name back, so the two cannot
        // meet in the package.
        logic.reset();
        if (c.withoutData)
            QFile::rename(projet + "/Alternatives/000/Old", projet + "/Alternatives/000/ProjectData");
        EXPECT_EQ(contenus(projet), original);
    }
}

TEST_F(FluxCopieTest, FreeCopyNames) {
    struct Cas {
        const char* pourquoi;
        const char* paquet;
        QStringList existants;
        const char* attendu;
    };
    // Numbering starts at 2, so with the plain name and 2 taken the result is 3. A folder called
    // "Song optimised" without the extension does not block the name, and just the last suffix is
    // cut: "My.Song.v2.logicx" keeps "My.Song.v2".
    const Cas cas[] = {
        {"free at once", "Song.logicx", {}, "Song optimised.logicx"},
        {"two taken",
         "Song.logicx",
         {"Song optimised.logicx", "Song optimised 2.logicx"},
         "Song optimised 3.logicx"},
        {"a file takes the name too", "Song.logicx", {"Song optimised"}, "Song optimised.logicx"},
        {"dots kept in the base name", "My.Song.v2.logicx", {}, "My.Song.v2 optimised.logicx"},
        {"any script", "曲 é.logicx", {"曲 é optimised.logicx"}, "曲 é optimised 2.logicx"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        // Each row gets a folder of its own, so names taken in one row do not count in another.
        // The source package is never created: the name is worked out from its path.
        const QString dossier = QDir(env.root()).filePath(QStringLiteral("noms/") + c.pourquoi);
        ASSERT_TRUE(QDir().mkpath(dossier));
        for (const QString& e : c.existants)
            ASSERT_TRUE(QDir(dossier).mkpath(e));
        EXPECT_EQ(FluxCopie::nomLibre(QDir(dossier).filePath(c.paquet), QStringLiteral("optimised")),
                  QDir(dossier).filePath(c.attendu));
    }
}

TEST_F(FluxCopieTest, SuccessAlerts) {
    struct Cas {
        const char* pourquoi;
        bool ouverte;
        int bouton;
        double delai;
        bool revealed;
    };
    // bouton is the index of the button the alert handler answers with. An unopened copy offers
    // two, Show in Finder at 0 and OK at 1; an opened one offers a single button and comes after a
    // pause.
    const Cas cas[] = {
        {"opened: shown after 1.5 s", true, 0, 1.5, false},
        {"unopened, Show in Finder", false, 0, 0, true},
        {"unopened, OK", false, 1, 0, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        // Clears the way for this row's count of requests: the reveal made in the second row must
        // not be seen in the third, which expects none.
        Reveal::reset();
        Reveal::setHandler([](const QStringList&) { return true; });
        double vue = -1;
        ScopedAlerts alertes([&](const Alert&) {
            // Records when the alert appears, so the wait before it can be measured on the manual
            // clock; -1 would remain if it never came.
            vue = env.clock().now();
            return c.bouton;
        });
        const double debut = env.clock().now();
        run(env.clock(), FluxCopie::succes(QStringLiteral("Done"), projet, c.ouverte));
        ASSERT_EQ(alertes.shown().size(), 1);
        const Alert& a = alertes.shown().front();
        EXPECT_EQ(a.message, QStringLiteral("Done"));
        EXPECT_TRUE(a.informative.contains(QStringLiteral("“Song”")));
        EXPECT_EQ(a.buttons.size(), c.ouverte ? 1 : 2);
        EXPECT_DOUBLE_EQ(vue - debut, c.delai);
        EXPECT_EQ(Reveal::requests().size(), c.revealed ? 1 : 0);
    }
}

} // namespace
} // namespace vl::test
