/*
 * Tests the model behind the optimisation window, from its texts up to the finished copy. The
 * model loads a package, lists the tracks that can be deactivated, and keeps ticks, filter and
 * search between calls; optimisation() then asks for confirmation and runs the copy flow with the
 * chosen changes. The larger tests drive it against a simulated Logic on a manual clock and answer
 * its alerts by button index. They compare whole packages before and after, because the original
 * must keep its bytes whatever the outcome.
 */
#include "projectwindows/Optimisation.h"

#include "SampleProject.h"

#include "LogicTest.h"
#include "core/Defaults.h"
#include "desktop/Alerts.h"
#include "desktop/Reveal.h"
#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "texts/UiLanguage.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using sim::Language;
using sim::LogicBuilder;
using Ligne = Optimisation::Ligne;

// The choice is made through a static call, so it applies to the texts asked for afterwards until
// another code is chosen.
void langue(const char* code) {
    UiLanguage::choose(QString::fromLatin1(code));
}

class OptimisationTexts : public EnvTest {};

TEST_F(OptimisationTexts, ByteCountsInTheFileStyle) {
    struct Cas {
        qint64 octets;
        const char* en;
        const char* fr;
        const char* es;
    };
    // Units step by 1000. Rounding comes before the choice of unit: 999499 stays at 999 KB, while
    // 999500 would round to 1000 KB and becomes 1 MB. KB has no decimals, MB up to one and GB up
    // to two, and trailing zeros are dropped, so 50000000 reads 50 MB. French and Spanish use a
    // decimal comma.
    const Cas cas[] = {
        {0, "Zero KB", "Zéro Ko", "Cero KB"},
        {1, "1 byte", "1 octet", "1 byte"},
        {999, "999 bytes", "999 octets", "999 bytes"},
        {1000, "1 KB", "1 Ko", "1 KB"},
        {1499, "1 KB", "1 Ko", "1 KB"},
        {1500, "2 KB", "2 Ko", "2 KB"},
        {999499, "999 KB", "999 Ko", "999 KB"},
        {999500, "1 MB", "1 Mo", "1 MB"},
        {12345678, "12.3 MB", "12,3 Mo", "12,3 MB"},
        {50000000, "50 MB", "50 Mo", "50 MB"},
        {1234567890, "1.23 GB", "1,23 Go", "1,23 GB"},
        {2000000000000, "2 TB", "2 To", "2 TB"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.octets);
        langue("en");
        EXPECT_EQ(Optimisation::texteTaille(c.octets).toStdString(), c.en);
        langue("fr");
        EXPECT_EQ(Optimisation::texteTaille(c.octets).toStdString(), c.fr);
        langue("es");
        EXPECT_EQ(Optimisation::texteTaille(c.octets).toStdString(), c.es);
    }
}

TEST_F(OptimisationTexts, Confirmation) {
    struct Cas {
        int tranches;
        bool masquer, cancellation, backups;
        const char* attendu;
    };
    // The parts keep one order and are joined by commas, and a part that does not apply is left
    // out: with 0 tracks the question starts at the undo history. Hiding does not add a part but
    // changes the verb of the first one.
    const Cas cas[] = {
        {3, false, true, true,
         "Optimise: deactivate 3 tracks, empty the undo history, leave out the project file backups?"},
        {2, true, false, false, "Optimise: deactivate and hide 2 tracks?"},
        {0, false, true, false, "Optimise: empty the undo history?"},
        {0, false, false, true, "Optimise: leave out the project file backups?"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.attendu);
        EXPECT_EQ(
            Optimisation::confirmationText(c.tranches, c.masquer, c.cancellation, c.backups).toStdString(),
            c.attendu);
    }
}

// The model against the simulated Logic on the manual clock, over a small package of the test's own.
class OptimisationTest : public LogicTest {
protected:
    void SetUp() override {
        projet = sampleProject(env.root());
        // Taken before any model or simulated Logic touches the package, as the reference for
        // later comparisons.
        original = packageContents(projet);
        Reveal::setHandler([](const QStringList&) { return true; });
    }
    void TearDown() override { Reveal::reset(); }

    void charger(Optimisation& o, const QString& paquet) { run(env.clock(), o.loading(paquet)); }
    QStringList paquets() const {
        return QDir(env.root()).entryList({QStringLiteral("*.logicx")}, QDir::Dirs, QDir::Name);
    }
    // The line ids alone are enough to compare a filtered list, and a failure stays short.
    static std::vector<qint64> ids(const std::vector<Ligne>& lignes) {
        std::vector<qint64> out;
        for (const Ligne& l : lignes)
            out.push_back(l.id);
        return out;
    }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
    QString projet;
    QMap<QString, QByteArray> original;
};

TEST_F(OptimisationTest, LoadingListsCandidatesSummaryAndWeights) {
    Optimisation o;
    charger(o, projet);
    EXPECT_EQ(o.projet(), projet);
    EXPECT_FALSE(o.occupe());
    // The sample has four tracks, of which two qualify. Pad is on an instrument strip and starts
    // ticked; Vox is on an audio strip and starts unticked.
    ASSERT_EQ(o.lignes().size(), 2u);
    EXPECT_EQ(o.lignes()[0].nom, QStringLiteral("Pad"));
    EXPECT_TRUE(o.lignes()[0].coche);
    EXPECT_EQ(o.lignes()[1].nom, QStringLiteral("Vox"));
    EXPECT_FALSE(o.lignes()[1].coche);
    EXPECT_EQ(o.resume(), QStringLiteral("4 tracks · 3 instrument tracks · 0 already deactivated"));
    EXPECT_EQ(o.message(), QStringLiteral("2 tracks without any region can be deactivated."));
    ASSERT_FALSE(o.poids().empty());
    EXPECT_EQ(o.poids().front().id, QStringLiteral("Undo history"));
    EXPECT_GT(o.gainCopie(), 0);
    // Loading may read and weigh the package but must not write to it.
    EXPECT_EQ(packageContents(projet), original);
}

TEST_F(OptimisationTest, UnreadableProjectsStillWeighed) {
    struct Cas {
        const char* pourquoi;
        QByteArray donnees; // empty: no project data at all
    };
    const Cas cas[] = {
        {"no project data", {}},
        {"garbage project data", QByteArray("not a project at all", 20)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        // A package named after the case keeps the two rows apart on disk.
        const QString paquet = QDir(env.root()).filePath(QString::fromUtf8(c.pourquoi) + ".logicx");
        ecrire(paquet + "/Media/Audio Files/a.wav", QByteArray(3000, 'a'));
        if (!c.donnees.isEmpty()) ecrire(paquet + "/Alternatives/000/ProjectData", c.donnees);
        Optimisation o;
        // A readable project is loaded first, so the empty list below shows that a failed load
        // also discards the lines of the project before it.
        charger(o, projet);
        charger(o, paquet);
        EXPECT_TRUE(o.lignes().empty());
        EXPECT_EQ(o.message(), QStringLiteral("This project could not be read."));
        EXPECT_EQ(o.projet(), paquet);
        EXPECT_GT(o.poids().back().octets, 0); // the whole package is still weighed
    }
}

TEST_F(OptimisationTest, FiltersSearchAndTicks) {
    Optimisation o;
    charger(o, projet);
    struct Cas {
        const char* pourquoi;
        Optimisation::Filtre filtre;
        const char* recherche;
        std::vector<qint64> attendu;
    };
    // Id 3 is Pad and id 4 is Vox, with the ticks as loading left them. The last two searches
    // differ in what they match: "audio track" is found in the detail text of an audio line, "zzz"
    // nowhere.
    const Cas cas[] = {
        {"instrument strips", Optimisation::Filtre::instruments, "", {3}},
        {"audio strips", Optimisation::Filtre::audio, "", {4}},
        {"all", Optimisation::Filtre::toutes, "", {3, 4}},
        {"ticked lines of both types", Optimisation::Filtre::cochees, "", {3}},
        {"search in the name, spaces and case ignored", Optimisation::Filtre::toutes, "  VO ", {4}},
        {"search in the instrument text", Optimisation::Filtre::toutes, "audio track", {4}},
        {"no match", Optimisation::Filtre::toutes, "zzz", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        // Both are set in each row because the model keeps them: a search left over from one row
        // would narrow the next.
        o.setFiltre(c.filtre);
        o.setRecherche(QString::fromUtf8(c.recherche));
        EXPECT_EQ(ids(o.visibles()), c.attendu);
    }

    // Untick all reaches the lines a search hides; tick the visible ones only what is shown.
    o.setFiltre(Optimisation::Filtre::toutes);
    // Pad is ticked but hidden by this search. A count of 0 after untickAll() proves it was
    // reached all the same, and a count of 1 after cocherVisibles() proves that it was then left
    // alone.
    o.setRecherche(QStringLiteral("vox"));
    o.untickAll();
    EXPECT_EQ(o.cochees(), 0);
    o.cocherVisibles();
    EXPECT_EQ(o.cochees(), 1);
    EXPECT_TRUE(o.lignes()[1].coche);
    o.setFiltre(Optimisation::Filtre::cochees);
    o.setRecherche({});
    // Vox was the last ticked line, so unticking it must empty the ticked view at once, without
    // setting the filter again.
    o.cocher(4, false);
    EXPECT_TRUE(o.visibles().empty());
}

TEST_F(OptimisationTest, OptimisedCopyOfTheOpenProject) {
    struct Cas {
        Language langue;
        const char* code;
        const char* copie;
        bool masquer;
    };
    // The copy's suffix follows the interface language, which is chosen apart from the language of
    // the simulated Logic. Hiding is requested in the French row alone, so both forms of the
    // written data are covered.
    const Cas cas[] = {
        {Language::en, "en", "Song optimised.logicx", false},
        {Language::fr, "fr", "Song optimisé.logicx", true},
        {Language::es, "es", "Song optimizado.logicx", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        langue(c.code);
        // A copy or package left by an earlier row must not influence the name chosen in this one.
        for (const QString& p : paquets())
            if (p != QLatin1String("Song.logicx")) QDir(QDir(env.root()).filePath(p)).removeRecursively();
        auto logic = LogicBuilder().language(c.langue).projectPath(projet).build();
        QString renamedPath;
        Optimisation::Services services;
        // Stands in for the opening of the rename window and keeps the path it is given, for the
        // check at the end of the row.
        services.renommer = [&](const QString& p) { renamedPath = p; };
        Optimisation o(services);
        // Button 0 answers both alerts of a successful run, the confirmation and then the final
        // message, which is why two are expected below.
        ScopedAlerts alertes([](const Alert&) { return 0; });
        o.ouvrirAvant(projet);
        run(env.clock(), o.loading(projet));
        o.setMasquerAussi(c.masquer);
        run(env.clock(), o.optimisation());

        const QString copie = QDir(env.root()).filePath(QString::fromUtf8(c.copie));
        ASSERT_TRUE(QFileInfo::exists(copie))
            << o.message().toStdString() << paquets().join(",").toStdString();
        EXPECT_EQ(logic->model().projectPath(), copie);
        EXPECT_EQ(packageContents(projet), original);
        // The copy: strip 5 deactivated, its track hidden on request, no undo data and no backups.
        const auto readBack = ProjetLogic::lire(copie);
        ASSERT_TRUE(readBack);
        // Index 2 is Pad, the line ticked by default, and index 3 is Vox, which was never ticked
        // and so must stay active.
        EXPECT_TRUE(readBack->pistes[2].desactivee);
        EXPECT_FALSE(readBack->pistes[3].desactivee);
        const auto contenus = packageContents(copie);
        for (const QString& f : contenus.keys()) {
            EXPECT_FALSE(f.contains(QLatin1String("Undo Data.nosync"))) << f.toStdString();
            EXPECT_FALSE(f.contains(QLatin1String("Project File Backups"))) << f.toStdString();
        }
        EXPECT_TRUE(contenus.contains(QStringLiteral("Media/Audio Files/take.wav")));
        // The same changes made by hand on another copy give the same project data.
        const QString attendu = QDir(env.root()).filePath("expected.logicx");
        QDir(attendu).removeRecursively();
        ProjetLogic::copierProjet(projet, attendu);
        // Deactivation takes strip ids and hiding takes track ids: Pad is track 3 on strip 5,
        // hence the different numbers for the same track.
        ProjetLogic::desactiver(attendu, {5});
        if (c.masquer) ProjetLogic::masquer(attendu, {3});
        EXPECT_EQ(contenus.value(QStringLiteral("Alternatives/000/ProjectData")),
                  packageContents(attendu).value(QStringLiteral("Alternatives/000/ProjectData")));
        // Removed once compared, so that it does not stay behind as a second package next to the
        // copy.
        QDir(attendu).removeRecursively();

        ASSERT_EQ(alertes.shown().size(), 2);
        EXPECT_TRUE(alertes.shown()[1].informative.contains(QFileInfo(copie).completeBaseName()));
        // After a success the model lets go of the project and its lines, unlike after a failure,
        // where both are kept for another try.
        EXPECT_FALSE(o.projet());
        EXPECT_TRUE(o.lignes().empty());
        EXPECT_EQ(renamedPath, copie); // the rename window opens on the copy
        EXPECT_FALSE(o.ensuiteRenommer());
    }
}

TEST_F(OptimisationTest, NothingWrittenWithoutConfirmationOrWork) {
    auto logic = LogicBuilder().projectPath(projet).build();
    Optimisation o;
    charger(o, projet);
    {
        ScopedAlerts alertes([](const Alert&) { return 1; }); // Cancel
        run(env.clock(), o.optimisation());
        EXPECT_EQ(alertes.shown().size(), 1);
    }
    // Ticks and both options are turned off, which leaves no work at all. The model must then stop
    // with a message before it asks anything.
    o.untickAll();
    o.setViderAnnulation(false);
    o.setSansSauvegardes(false);
    // This handler would confirm, so an empty list of alerts means that the question was never
    // put.
    ScopedAlerts alertes([](const Alert&) { return 0; });
    run(env.clock(), o.optimisation());
    EXPECT_TRUE(alertes.shown().isEmpty());
    EXPECT_EQ(o.message(), QStringLiteral("Nothing ticked."));
    EXPECT_EQ(paquets(), QStringList{QStringLiteral("Song.logicx")});
    // Covers both attempts above: neither the cancelled one nor the one without work may reach
    // Logic's menus.
    EXPECT_TRUE(logic->pressed().isEmpty());
}

TEST_F(OptimisationTest, FailedFlowLeavesNoCopyAndKeepsTheList) {
    // Logic still writing after the wait: nothing is copied.
    auto logic = LogicBuilder().projectPath(projet).saving(sim::ProjectFiles::Save::slow).build();
    Optimisation o;
    charger(o, projet);
    // A copy of the lines as loaded, since the model's own list could change during the run.
    const auto lignes = o.lignes();
    ScopedAlerts alertes([](const Alert&) { return 0; });
    run(env.clock(), o.optimisation());
    // The flow's own error text is put after "Writing failed: ", so a change to that text in the
    // flow also shows here.
    EXPECT_EQ(o.message(),
              QStringLiteral("Writing failed: Logic is still saving the project: nothing was copied."));
    EXPECT_EQ(o.projet(), projet);
    EXPECT_EQ(o.lignes(), lignes);
    EXPECT_FALSE(o.occupe());
    EXPECT_EQ(alertes.shown().size(), 1); // the confirmation only
    EXPECT_EQ(paquets(), QStringList{QStringLiteral("Song.logicx")});
    EXPECT_EQ(logic->model().projectPath(), projet);
    // Lets the slow save finish while the simulated Logic still exists.
    env.clock().advance(100);
}

} // namespace
} // namespace vl::test
