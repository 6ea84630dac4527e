/*
 * Checks how tracks get proposed names and how a renamed copy of a project is made. The
 * RenommageRules tests call the naming rules on plain values. The RenommageTest tests write a
 * sample package, load it into the model, tick or edit lines, then run the rename against a
 * simulated Logic on a manual clock. What counts is read back from disk: the copy holds the new
 * names and the source package keeps its bytes. Loading is asynchronous, so a test lets it end
 * before it looks at the lines.
 */
#include "projectwindows/Renommage.h"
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
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using sim::Language;
using sim::LogicBuilder;
using Ligne = Renommage::Ligne;
using ProjetLogic::Piste;

void langue(const char* code) {
    UiLanguage::choose(QString::fromLatin1(code));
}

// Rules that need only values: these tests write no package and build no simulated Logic.
class RenommageRules : public EnvTest {};

TEST_F(RenommageRules, DefaultNames) {
    struct Cas {
        const char* nom;
        bool attendu;
    };
    // Case, accents and extra spaces do not matter, and a number may follow the default word.
    // Anything else makes it a real name: "Inst 12" is a default, "Inst 1b" is not. "Kontakt 7" is
    // not one here either; ligne() can still flag it when the track's instrument has the same
    // name.
    const Cas cas[] = {
        {"Inst 12", true},
        {"  inst\t", true},
        {"", true},
        {" \t ", true},
        {"Audio 3", true},
        {"Software Instrument 1", true},
        {"Sin título 2", true},
        {"sin titulo", true},
        {"Piste  4", true},
        {"Instrument Logiciel", true},
        {"Violins", false},
        {"Inst 1b", false},
        {"Kontakt 7", false},
        {"Sine Player", false},
        {"My Track 2", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Renommage::generique(QString::fromUtf8(c.nom)), c.attendu);
    }
}

TEST_F(RenommageRules, SetNamesAndNameComparison) {
    // A leading number goes only when a space follows it, and bracketed parts and tildes go
    // wherever they stand. "03 Horns [Sustain]" loses "03 " and "[Sustain]" and leaves "Horns",
    // while "12Strings" stays whole. Double spaces inside the name are kept.
    const std::pair<const char*, const char*> jeux[] = {
        {"03 Horns [Sustain]", "Horns"}, {"~Strings [KS] Legato", "Strings Legato"}, {"[KS]", ""},
        {"12Strings", "12Strings"},      {"\t 7  Brass ~Lo~ ", "7  Brass Lo"}, // a number after spaces stays
    };
    for (const auto& [jeu, attendu] : jeux) {
        SCOPED_TRACE(jeu);
        EXPECT_EQ(Renommage::nomDuJeu(QString::fromUtf8(jeu)).toStdString(), attendu);
    }
    // Runs of spaces, tabs and line ends compare as one space and those at the ends are dropped,
    // so an empty name equals a blank one.
    const std::tuple<const char*, const char*, bool> noms[] = {
        {"  Solo  Violin", "solo violin", true},
        {"Solo\tViolin\n", "SOLO VIOLIN", true},
        {"Solo Violins", "solo violin", false},
        {"", " ", true},
    };
    for (const auto& [a, b, attendu] : noms) {
        SCOPED_TRACE(a);
        EXPECT_EQ(Renommage::sameName(QString::fromUtf8(a), QString::fromUtf8(b)), attendu);
    }
}

TEST_F(RenommageRules, Proposals) {
    struct Cas {
        const char* pourquoi;
        const char* nom;
        const char* instrument;
        const char* jeu;
        const char* titre;
        const char* patch;
        double score; // of the fingerprint recognition, < 0 for none
        // False when the track must give no line at all, in which case the three fields below are
        // not looked at.
        bool ligne;
        const char* proposition;
        const char* source;
        // The flag on the line, narrower than Renommage::generique(): it also needs a proposal, so
        // "Inst 12" without one gives false. It is wider in one way, as a name equal to the
        // instrument's counts as generic.
        bool generique;
    };
    // The articulation set comes before the patch and the fingerprint: "[KS]" cleans to nothing,
    // yet neither "Strings" nor the 0.9 match takes its place. A control panel set is passed over
    // and lets the patch through. For fingerprints, 0.45 still gives a proposal, 0.2 only names a
    // probable library, and 0.19 counts as not readable.
    const Cas cas[] = {
        {"SINE title", "Inst 1", "Sine Player", "", "Horn Legato", "", -1, true, "Horn Legato",
         "Sine Player · Fast Rename", true},
        {"SINE title without instrument nor set: no line", "Inst 1", "", "", "Horn", "", -1, false, "", "",
         false},
        {"articulation set", "Inst 2", "Synchron", "03 Horns [Sustain]", "", "", -1, true, "Horns",
         "Synchron · Fast Rename", true},
        {"set without instrument", "Audio 1", "", "Flutes", "", "", -1, true, "Flutes", "Fast Rename", true},
        {"set cleaned to nothing: no later rule", "Inst 3", "Kontakt 7", "[KS]", "", "Strings", 0.9, true, "",
         "Kontakt 7 · Fast Rename", false},
        {"control panel set skipped for the patch", "Inst 4", "Kontakt", "VSL Control Panel", "", "Oboe", -1,
         true, "Oboe", "Kontakt · Fast Rename", true},
        {"fingerprint 0.87", "Kontakt 7", "Kontakt 7", "", "", "", 0.87, true, "Cello",
         "Kontakt 7 · Fast Rename (87 %)", true},
        {"fingerprint 0.45", "Kontakt 7", "Kontakt 7", "", "", "", 0.45, true, "Cello",
         "Kontakt 7 · Fast Rename (45 %)", true},
        {"fingerprint 0.2", "Kontakt 7", "Kontakt 7", "", "", "", 0.2, true, "",
         "Kontakt 7 · probable library: Lib · Strings", false},
        {"fingerprint 0.19", "Kontakt 7", "Kontakt 7", "", "", "", 0.19, true, "",
         "Kontakt 7: instrument not readable", false},
        {"unrecognised Kontakt", "Bass", "KONTAKT", "", "", "", -1, true, "",
         "KONTAKT: instrument not readable", false},
        {"other plug-in", "Inst 5", "Alchemy", "", "", "", -1, true, "", "plugin: Alchemy", false},
        {"proposal equal to the name is dropped", "Violins", "", "Violins", "", "", -1, true, "",
         "Fast Rename", false},
        {"named after the instrument", "Sine Player", "Sine Player", "", "Horn", "", -1, true, "Horn",
         "Sine Player · Fast Rename", true},
        {"instrument's own name", "Spitfire", "Spitfire", "Harp", "", "", -1, true, "Harp",
         "Spitfire · Fast Rename", true},
        {"a real name is not generic", "My Horns", "Sine Player", "", "Horn", "", -1, true, "Horn",
         "Sine Player · Fast Rename", false},
        {"a default name without proposal is not generic", "Inst 12", "Alchemy", "", "", "", -1, true, "",
         "plugin: Alchemy", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        Piste p;
        // The number and the object differ, so a line that mixed up the two would fail the checks
        // on id and objet below.
        p.numero = 7;
        p.objet = 70;
        p.nom = QString::fromUtf8(c.nom);
        p.instrument = QString::fromUtf8(c.instrument);
        p.jeu = QString::fromUtf8(c.jeu);
        p.titreSine = QString::fromUtf8(c.titre);
        p.patchLogic = QString::fromUtf8(c.patch);
        // Every case carries a fingerprint, even those where another rule should settle the name
        // first.
        p.empreinte = {1, 2, 3};
        int questions = 0;
        // Stands in for the fingerprint search: it counts the calls, checks that the track's own
        // fingerprint is passed, and answers "Cello" with the score of the case, or nothing for a
        // negative score.
        const auto l = Renommage::ligne(p, [&](const std::vector<std::uint64_t>& e) {
            ++questions;
            EXPECT_EQ(e, p.empreinte);
            return c.score < 0 ? std::nullopt
                               : std::optional(EmpreintesKontakt::Resultat{
                                     QStringLiteral("Cello"), QStringLiteral("Lib · Strings"), c.score});
        });
        ASSERT_EQ(l.has_value(), c.ligne);
        // The ASSERT above has already compared this with the case, so a track without a line ends
        // here as expected.
        if (!l) continue;
        EXPECT_EQ(l->proposition.toStdString(), c.proposition);
        EXPECT_EQ(l->source.toStdString(), c.source);
        EXPECT_EQ(l->generique, c.generique);
        EXPECT_EQ(l->id, 7);
        EXPECT_EQ(l->objet, 70);
        EXPECT_EQ(l->ancien, p.nom);
        // A new line starts unticked with its current name. The proposal is only offered until the
        // user ticks the line.
        EXPECT_EQ(l->nouveau, p.nom);
        EXPECT_FALSE(l->coche);
        // A track may ask for the fingerprint search once at most, whichever rule settles it.
        EXPECT_LE(questions, 1);
    }
}

TEST_F(RenommageRules, NamesWritten) {
    auto ligne = [](qint64 objet, const char* ancien, const char* nouveau, bool coche) {
        Ligne l;
        l.objet = objet;
        l.ancien = QString::fromUtf8(ancien);
        l.nouveau = QString::fromUtf8(nouveau);
        l.coche = coche;
        return l;
    };
    const std::vector<Ligne> lignes{
        ligne(1, "Inst 1", "Horns", true), ligne(2, "Inst 2", "Flutes", false), ligne(3, "Inst 3", "", true),
        ligne(4, "Same", "Same", true),    ligne(1, "Inst 1", "Horns 2", true), ligne(5, "A", " B ", true),
    };
    // " B " keeps its spaces: names are written as typed, without trimming.
    const std::map<qint64, QString> attendu{{1, QStringLiteral("Horns 2")}, {5, QStringLiteral(" B ")}};
    EXPECT_EQ(Renommage::namesToWrite(lignes), attendu);
}

// The model against the simulated Logic on the manual clock, over a small package of the test's own.
class RenommageTest : public LogicTest {
protected:
    // The snapshot is taken before any model sees the package, so a later comparison shows every
    // changed, added or removed file. The handler answers reveal requests within the test and
    // reports success.
    void SetUp() override {
        projet = sampleProject(env.root());
        original = packageContents(projet);
        Reveal::setHandler([](const QStringList&) { return true; });
    }
    // The handler is set through a static function, so it would outlast this test if it were not
    // reset.
    void TearDown() override { Reveal::reset(); }

    // Runs the load to its end on the manual clock, so the lines are ready on return. Tests that
    // need loads to overlap call the model's own charger() instead.
    void charger(Renommage& r, const QString& paquet) { run(env.clock(), r.loading(paquet)); }
    // Lets a load started by the model end.
    template <typename M> void attendre(const M& m) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(env.clock().runUntil([&] { return !m.occupe(); }));
    }
    // The packages now in the test folder, sorted by name. Packages are directories, hence
    // QDir::Dirs. Tests use the list to show that no copy was left behind.
    QStringList paquets() const {
        return QDir(env.root()).entryList({QStringLiteral("*.logicx")}, QDir::Dirs, QDir::Name);
    }
    static std::vector<qint64> ids(const std::vector<Ligne>& lignes) {
        std::vector<qint64> out;
        for (const Ligne& l : lignes)
            out.push_back(l.id);
        return out;
    }
    // Track names as stored on disk, read independently of the model. A package that cannot be
    // read gives an empty list.
    static std::vector<QString> namesRead(const QString& paquet) {
        std::vector<QString> noms;
        if (const auto readBack = ProjetLogic::lire(paquet))
            for (const auto& p : readBack->pistes)
                noms.push_back(p.nom);
        return noms;
    }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
    QString projet;
    // Contents of the sample package before the test, by relative path.
    QMap<QString, QByteArray> original;
};

TEST_F(RenommageTest, LoadingBuildsLinesAndCountsStripsToOptimise) {
    Renommage r;
    charger(r, projet);
    EXPECT_FALSE(r.occupe());
    ASSERT_EQ(r.lignes().size(), 3u); // "Vox" has neither instrument nor set
    // The set "03 Horns [Sustain]" is cleaned by nomDuJeu() before it is proposed.
    EXPECT_EQ(r.lignes()[0].proposition, QStringLiteral("Horns"));
    EXPECT_TRUE(r.lignes()[0].generique);
    EXPECT_EQ(r.lignes()[1].proposition, QString()); // "Violins" already
    EXPECT_EQ(r.lignes()[2].proposition, QStringLiteral("Pad Set"));
    // Strip 5, "Pad", is the one: it is an instrument strip without a region. Strips 3 and 4 have
    // regions and strip 6 is audio.
    EXPECT_EQ(r.aOptimiser(), 1);
    // The reading time varies from run to run, so the message is matched with a pattern that fixes
    // everything but the seconds.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(
                "^3 instrument tracks read in \\d+\\.\\d s, 1 with a generic name \\(button above\\)\\.$"))
            .match(r.message())
            .hasMatch())
        << r.message().toStdString();

    const QString garbage = QDir(env.root()).filePath("Garbage.logicx");
    ecrire(garbage + "/Alternatives/000/ProjectData", "garbage");
    charger(r, garbage);
    // A failed reading still replaces the project and empties the list, so lines of the previous
    // project cannot be renamed under the new path.
    EXPECT_TRUE(r.lignes().empty());
    EXPECT_EQ(r.projet(), garbage);
    EXPECT_EQ(r.message(), QStringLiteral("This project could not be read."));
    EXPECT_EQ(r.aOptimiser(), 1); // kept from the last reading
}

TEST_F(RenommageTest, OnlyTheLatestLoadSetsTheList) {
    const QString other = sampleProject(env.root(), QStringLiteral("Other"));
    // Both packages come from the same sample, so one track is renamed to tell which of them
    // filled the list.
    ProjetLogic::renommer(other, {{100, QStringLiteral("Only here")}});
    Renommage r;
    // The second load starts before the first has ended. Whatever the first one brings back must
    // not end up in the list.
    r.charger(projet);
    r.charger(other);
    attendre(r);
    EXPECT_EQ(r.projet(), other);
    ASSERT_FALSE(r.lignes().empty());
    EXPECT_EQ(r.lignes()[0].ancien, QStringLiteral("Only here"));
    EXPECT_FALSE(r.occupe());
}

TEST_F(RenommageTest, FiltersSearchAndTicking) {
    Renommage r;
    charger(r, projet);
    struct Cas {
        const char* pourquoi;
        Renommage::Filtre filtre;
        const char* recherche;
        std::vector<qint64> attendu;
    };
    const Cas cas[] = {
        {"all", Renommage::Filtre::toutes, "", {1, 2, 3}},
        {"generic names", Renommage::Filtre::generiques, "", {1}},
        {"with a proposal", Renommage::Filtre::propositions, "", {1, 3}},
        {"name differs from the proposal", Renommage::Filtre::discordances, "", {1, 3}},
        {"Kontakt not readable", Renommage::Filtre::kontakt, "", {}},
        {"search with spaces around it", Renommage::Filtre::toutes, "  VIOL ", {2}},
        {"search in the source", Renommage::Filtre::toutes, "fast rename", {1, 2, 3}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        r.setFiltre(c.filtre);
        r.setRecherche(QString::fromUtf8(c.recherche));
        EXPECT_EQ(ids(r.visibles()), c.attendu);
    }

    r.setFiltre(Renommage::Filtre::toutes);
    r.setRecherche({});
    r.cocher(1, true); // takes the proposal
    EXPECT_EQ(r.lignes()[0].nouveau, QStringLiteral("Horns"));
    r.editName(3, QStringLiteral("Warm Pad"));
    EXPECT_TRUE(r.lignes()[2].coche);
    r.cocher(3, true); // an edited name stays
    EXPECT_EQ(r.lignes()[2].nouveau, QStringLiteral("Warm Pad"));
    r.cocher(2, true); // no proposal: the name stays
    EXPECT_EQ(r.lignes()[1].nouveau, QStringLiteral("Violins"));
    // Three lines are ticked but "Violins" keeps its name, so only "Horns" and "Warm Pad" count as
    // renames.
    EXPECT_EQ(r.aRenommer(), 2);
    r.decocherConcordantes(); // "Violins" has no proposal: it concords
    EXPECT_FALSE(r.lignes()[1].coche);
    r.editName(3, QStringLiteral("Pad")); // typed back: unticked
    EXPECT_FALSE(r.lignes()[2].coche);
    r.setRecherche(QStringLiteral("pad"));
    r.cocherVisibles(true);
    EXPECT_EQ(r.lignes()[2].nouveau, QStringLiteral("Pad Set"));
    r.untickAll(); // also the lines the search hides
    EXPECT_EQ(r.cochees(), 0);
    EXPECT_EQ(r.lignes()[0].nouveau, QStringLiteral("Inst 1"));
    r.cocher(99, true); // no such line
    EXPECT_EQ(r.cochees(), 0);
}

TEST_F(RenommageTest, RenamedCopyOfTheOpenProject) {
    struct Cas {
        Language langue;
        const char* code;
        sim::ProjectFiles::Close closeMode;
        const char* copie;
        bool ouverte;
    };
    // The language decides the word added to the copy's name. The closing mode decides the end: if
    // the project closes, at once or on the second press, Logic ends up on the copy; if it never
    // closes, Logic stays on the original and the copy is still written.
    const Cas cas[] = {
        {Language::en, "en", sim::ProjectFiles::Close::atOnce, "Song renamed.logicx", true},
        {Language::fr, "fr", sim::ProjectFiles::Close::secondPress, "Song renommé.logicx", true},
        {Language::es, "es", sim::ProjectFiles::Close::never, "Song renombrado.logicx", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        langue(c.code);
        // Copies made for the previous language are removed, so each case starts with the source
        // package alone.
        for (const QString& p : paquets())
            if (p != QLatin1String("Song.logicx")) QDir(QDir(env.root()).filePath(p)).removeRecursively();
        auto logic = LogicBuilder().language(c.langue).projectPath(projet).closing(c.closeMode).build();
        Renommage r;
        // Answers each alert with its first button, which accepts the rename.
        ScopedAlerts alertes([](const Alert&) { return 0; });
        r.ouvrirRapide();
        run(env.clock(), r.loading(projet));
        r.cocher(1, true);
        r.editName(3, QStringLiteral("Warm Pad"));
        r.cocher(2, true); // unchanged: not written
        run(env.clock(), r.renommage());

        const QString copie = QDir(env.root()).filePath(QString::fromUtf8(c.copie));
        ASSERT_TRUE(QFileInfo::exists(copie)) << r.message().toStdString();
        // The list covers every track in the file, including "Vox", which has no line in the model
        // and must come through unchanged.
        EXPECT_EQ(namesRead(copie), (std::vector<QString>{"Horns", "Violins", "Warm Pad", "Vox"}));
        EXPECT_EQ(logic->model().projectPath(), c.ouverte ? copie : projet);
        // The project Logic had open must keep every byte, as the new names go into the copy only.
        EXPECT_EQ(packageContents(projet), original);
        for (const QString& f : packageContents(copie).keys())
            EXPECT_FALSE(f.contains(QLatin1String("ProjectData avant renommage"))) << f.toStdString();
        // The first alert asks for confirmation and the second reports the result. The second has
        // one more button when Logic could not be moved to the copy.
        ASSERT_EQ(alertes.shown().size(), 2);
        EXPECT_EQ(alertes.shown()[1].buttons.size(), c.ouverte ? 1 : 2);
        EXPECT_TRUE(alertes.shown()[1].informative.contains(QFileInfo(copie).completeBaseName()));
        // A finished rename empties the model, so the same lines cannot be written a second time.
        EXPECT_FALSE(r.projet());
        EXPECT_TRUE(r.lignes().empty());
    }
}

TEST_F(RenommageTest, ProjectNotOpenNeitherSavedNorClosed) {
    // Logic runs here without a project, so there is nothing to save or close before copying.
    auto logic = LogicBuilder().build();
    Renommage r;
    ScopedAlerts alertes([](const Alert&) { return 0; });
    charger(r, projet);
    r.cocher(1, true);
    run(env.clock(), r.renommage());
    const QString copie = QDir(env.root()).filePath("Song renamed.logicx");
    EXPECT_EQ(namesRead(copie)[0], QStringLiteral("Horns"));
    // No key or button was pressed in Logic, yet the copy is opened in it at the end.
    EXPECT_TRUE(logic->pressed().isEmpty());
    EXPECT_EQ(logic->model().projectPath(), copie);
}

TEST_F(RenommageTest, FailuresLeaveNoCopyAndKeepTheLines) {
    Renommage r;
    charger(r, projet);
    {
        ScopedAlerts alertes([](const Alert&) { return 0; });
        // With no line ticked the model stops before the confirmation, so no alert is shown.
        run(env.clock(), r.renommage());
        EXPECT_EQ(r.message(), QStringLiteral("Nothing to rename."));
        EXPECT_TRUE(alertes.shown().isEmpty());
    }
    r.cocher(1, true);
    {
        ScopedAlerts alertes([](const Alert&) { return 1; }); // Cancel
        run(env.clock(), r.renommage());
        EXPECT_EQ(paquets(), QStringList{QStringLiteral("Song.logicx")});
    }
    // Built only now, so the steps above run without Logic. Its save takes too long for the model,
    // which then gives up before copying anything.
    auto logic = LogicBuilder().projectPath(projet).saving(sim::ProjectFiles::Save::slow).build();
    // Kept for comparison: after a failure the ticks and edited names must still be there for
    // another try.
    const auto lignes = r.lignes();
    ScopedAlerts alertes([](const Alert&) { return 0; });
    run(env.clock(), r.renommage());
    EXPECT_EQ(r.message(),
              QStringLiteral("Writing failed: Logic is still saving the project: nothing was copied."));
    EXPECT_EQ(r.lignes(), lignes);
    EXPECT_EQ(r.projet(), projet);
    EXPECT_FALSE(r.occupe());
    EXPECT_EQ(paquets(), QStringList{QStringLiteral("Song.logicx")});
    env.clock().advance(100);
}

TEST_F(RenommageTest, UndoRefusedWhileOpenDoneWhenClosed) {
    // Renaming in place keeps the previous version inside the package, which is what annuler()
    // restores.
    ProjetLogic::renommer(projet, {{100, QStringLiteral("Renamed before")}});
    Renommage r;
    charger(r, projet);
    {
        auto logic = LogicBuilder().projectPath(projet).build();
        // The refusal is immediate: the message is set without waiting for the clock, and the file
        // on disk is not touched.
        r.annuler();
        EXPECT_EQ(r.message(),
                  QStringLiteral("Close this project in Logic first (otherwise Logic would overwrite "
                                 "the change at the next save)."));
        EXPECT_EQ(namesRead(projet)[0], QStringLiteral("Renamed before"));
    }
    // The simulated Logic was destroyed with the block above, so the project no longer counts as
    // open. The undo then reads the project again, hence the wait.
    r.annuler();
    attendre(r);
    EXPECT_EQ(namesRead(projet)[0], QStringLiteral("Inst 1"));
    EXPECT_EQ(r.lignes()[0].ancien, QStringLiteral("Inst 1"));
    // The first undo used up the stored version, so a second one finds nothing to restore.
    r.annuler();
    EXPECT_EQ(r.message(), QStringLiteral("No previous version in this project."));
}

TEST_F(RenommageTest, OpeningKeepsALoadedProject) {
    const QString other = sampleProject(env.root(), QStringLiteral("Other"));
    Renommage r;
    r.ouvrirManuel(); // Logic not running
    EXPECT_EQ(r.message(), QStringLiteral("No project open in Logic: choose one."));
    // Opening by hand starts on all lines, while the quick opening below starts on the lines whose
    // name differs from the proposal.
    EXPECT_EQ(r.filtre(), Renommage::Filtre::toutes);
    auto logic = LogicBuilder().projectPath(projet).build();
    r.ouvrirRapide();
    attendre(r);
    EXPECT_EQ(r.projet(), projet);
    EXPECT_EQ(r.filtre(), Renommage::Filtre::discordances);
    // Logic moves to another project while the first is loaded. Opening the window again must not
    // swap the list, or ticks and edits would be lost.
    logic->model().setProjectPath(other);
    r.ouvrir();
    EXPECT_FALSE(r.occupe()); // nothing read again
    EXPECT_EQ(r.projet(), projet);
}

TEST_F(RenommageTest, OptimiseFirstReopensOnTheCopy) {
    auto logic = LogicBuilder().projectPath(projet).build();
    // The two models refer to each other, so one link has to be set late. The lambda captures this
    // pointer by reference and finds the model once it is assigned, which must happen before the
    // optimisation ends.
    Renommage* renommage = nullptr;
    Optimisation::Services so;
    so.renommer = [&](const QString& p) { renommage->ouvrir(p); };
    Optimisation optimisation(so);
    // The optimisation window the rename model hands its project to.
    class OptimiseFirst final : public DefaultRenameServices {
    public:
        explicit OptimiseFirst(Optimisation& o) : m_optimisation(o) {}
        void optimiseFirst(const QString& p) override { m_optimisation.ouvrirAvant(p); }

    private:
        // Not owned. The optimisation model is declared before the rename model, so it is
        // destroyed after it.
        Optimisation& m_optimisation;
    };
    Renommage r(std::make_shared<OptimiseFirst>(optimisation));
    renommage = &r;
    ScopedAlerts alertes([](const Alert&) { return 0; });
    charger(r, projet);
    r.optimiseFirst();
    attendre(optimisation);
    EXPECT_EQ(optimisation.projet(), projet);
    // The optimisation remembers that renaming comes next, and this is what makes it call
    // so.renommer with the copy when it ends.
    EXPECT_TRUE(optimisation.ensuiteRenommer());
    run(env.clock(), optimisation.optimisation());
    // That callback only starts a load in the rename model, so a second wait is needed before its
    // lines can be read.
    attendre(r);
    const QString copie = QDir(env.root()).filePath("Song optimised.logicx");
    EXPECT_EQ(r.projet(), copie);
    // Down from 1 in the source package: "Pad" has been dealt with in the copy, yet its track
    // still gives a line below.
    EXPECT_EQ(r.aOptimiser(), 0);
    ASSERT_EQ(r.lignes().size(), 3u);
}

} // namespace
} // namespace vl::test
