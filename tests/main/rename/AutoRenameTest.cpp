/*
 * Drives RenommageLogic's Automatic Rename from confirmation to closing report, against a
 * simulated Logic, a real Rack over it and scripted answers to the alerts. A test describes its
 * tracks with a LogicBuilder, passes it to construire(), and calls lancer(), which installs the
 * answers and runs the rename on the simulated clock. It then compares three results: the track
 * names left in the model, the log lines kept by KontaktLecture, and the alerts shown. auRepos()
 * must come after the run and before liberer(), because it looks at the run's flags. Tests that
 * loop over languages or table rows call liberer() at the end of each pass, so that the next scene
 * starts from nothing.
 */
#include "../capturesons/FreshCaptureSons.h"
#include "../rack/RackSimFixture.h"

#include "capturesons/CaptureSons.h"
#include "desktop/Alerts.h"
#include "desktop/FloatingPanel.h"
#include "logic/AutreAppli.h"
#include "logic/KontaktLecture.h"
#include "patches/TrackCreationEnvironment.h"
#include "project/ProjetLogic.h"
#include "projectwindows/Renommage.h"
#include "recognition/Amelioration.h"
#include "recognition/LireNom.h"
#include "rename/RenommageLogic.h"
#include "sim/PlayerScenes.h"
#include "texts/Texts.h"
#include "texts/UiLanguage.h"

#include <QDir>

namespace vl::test {
namespace {

using sim::Language;
using sim::LogicBuilder;

// One value feeds both the trace and UiLanguage, so the app speaks the same language as the
// simulated Logic. Whatever is neither French nor Spanish counts as English.
const char* code(Language l) {
    return l == Language::fr ? "fr" : l == Language::es ? "es" : "en";
}

// Answers the run's alerts in the user's place and keeps them in order.
struct Utilisateur {
    // Index of the button pressed in the confirmation. 0 starts the run. With two buttons 1
    // cancels; with three, 1 chooses the rapid rename and 2 cancels.
    int confirmation = 0;
    // Left empty, the check box keeps the state the run gave it, which differs from answering
    // false.
    std::optional<bool> cocher;
    // The naming dialog's answers in order: the button and the typed text.
    QList<std::pair<int, QString>> nommage;
    // Called when a naming dialog shows, before it is answered.
    std::function<void()> pendantNommage;
    // The teaching dialog's button (1: Skip) and the name it designates.
    int apprentissage = 1;
    QString enseigne = {};
    // Called while the confirmation is on screen, before its answer is returned, so a test can act
    // in the middle of a run that has started but renamed nothing yet.
    std::function<void()> pendantConfirmation;
};

// Owns one scene at a time: the simulated Logic, the rack over it and the alert answers. Table
// tests build and release several scenes inside a single fixture.
class AutoRenameTest : public RackSimTest {
protected:
    // The component lookup is a static hook of ProjetLogic. Here it finds nothing, so results
    // don't depend on the plug-ins installed on the machine; the destructor puts the empty hook
    // back for other tests.
    AutoRenameTest() {
        QDir().mkpath(env.folders().developer());
        ProjetLogic::definirRechercheComposant(
            [](std::uint32_t, std::uint32_t, std::uint32_t) { return QString(); });
    }
    // Also covers a test that an ASSERT left early, before its own liberer(). The log lines are
    // static too and are cleared so that the next test doesn't find them.
    ~AutoRenameTest() override {
        liberer();
        KontaktLecture::clearLastLines();
        ProjetLogic::definirRechercheComposant({});
    }

    // The package in the temporary home whose project file the builder writes from its tracks.
    QString projet() const { return QDir(env.root()).filePath(QStringLiteral("Song.logicx")); }

    // Alchemy is only the default player; tests that depend on what a player's window shows name
    // another one and give it a picture with pluginLook.
    static sim::Track instrument(const QString& nom, const QString& lecteur = QStringLiteral("Alchemy")) {
        return track(nom, {}, lecteur);
    }
    // An instrument track loaded from the Logic patch `patch`.
    static sim::Track chargee(const QString& nom, const QString& patch) {
        // The patch is what the project file later offers as a name: "Inst 1" loaded from "Lead"
        // should become "Lead" without its window being opened.
        sim::Track t = instrument(nom);
        t.patch = patch;
        return t;
    }

    // The scene built and a rack over it, through which reads open the instrument's window.
    void construire(LogicBuilder& b) {
        // Logic comes first, because the rack is laid over a scene that already exists. The
        // inspector is switched on here for every scene, so a builder needs to add only what
        // differs.
        logic = b.on(QStringLiteral("inspector")).build();
        rack = std::make_unique<Rack>();
        rackInstalled.emplace(*rack);
    }
    // Ends a scene before the next one of a table.
    void liberer() {
        // Takes the scene down from the top: the alert handlers, what the reading left open, the
        // rack's installation, the rack it points to, and Logic last. Swapping the two rack lines
        // would leave an installed reference to a destroyed rack. Resetting an empty pointer does
        // nothing, so a row that never built Logic can call this too.
        alertes.reset();
        KontaktLecture::fermerLaissee();
        rackInstalled.reset();
        rack.reset();
        logic.reset();
    }
    // Track numbers start at 1, as in selected(). The name comes from the simulated Logic's model,
    // so it proves that a rename took, which a log line alone would not.
    QString nom(int n) { return logic->model().tracks().track(n).name; }

    // Runs one Automatic Rename, the user answering as `u` says.
    void lancer(RenommageLogic& r, Utilisateur u = {}) {
        // Alerts are recognised by the translated text before the "%@" placeholder: "Automatic
        // Rename: %@?" is matched by "Automatic Rename: ", whatever the tracks and the language.
        // The handler works on its own copy of the answers and uses them up, so the caller's
        // Utilisateur stays intact.
        alertes = std::make_unique<ScopedAlerts>([this, &r, u](const Alert& a) mutable {
            if (a.message.startsWith(vl::tr("Automatic Rename: %@?").section(QStringLiteral("%@"), 0, 0)) &&
                !a.accessories.isEmpty()) {
                // The hook runs before the button is returned, so what it does happens while the
                // run is still waiting for the user.
                if (u.pendantConfirmation) u.pendantConfirmation();
                return u.confirmation;
            }
            if (a.message.startsWith(vl::tr("Name of the track “%@”?").section(QStringLiteral("%@"), 0, 0))) {
                if (u.pendantNommage) u.pendantNommage();
                // In the naming dialog 0 takes the typed text, 1 keeps the track's name and 2 asks
                // for automatic names. Once the scripted answers run out, further tracks are kept,
                // so an unexpected dialog can't rename anything.
                return u.nommage.isEmpty() ? 1 : u.nommage.takeFirst().first;
            }
            if (a.message.startsWith(
                    vl::tr("Teach VelmorTarnly to read %@").section(QStringLiteral("%@"), 0, 0)))
                return u.apprentissage;
            // Other alerts, such as the closing report with its single OK, get their first button.
            return 0;
        });
        // A second copy of the naming answers: one handler takes the buttons from its list, the
        // other takes the texts from this one. Each naming dialog uses one pair from both, which
        // keeps button and text together.
        auto nommage = u.nommage;
        alertes->setAccessories([u, nommage](const Alert& a, QList<AlertAccessory>& acc) mutable {
            if (a.message.startsWith(vl::tr("Name of the track “%@”?").section(QStringLiteral("%@"), 0, 0))) {
                if (!nommage.isEmpty() && !acc.isEmpty()) acc[0].text = nommage.takeFirst().second;
                return;
            }
            if (a.message.startsWith(
                    vl::tr("Teach VelmorTarnly to read %@").section(QStringLiteral("%@"), 0, 0))) {
                if (!acc.isEmpty()) acc[0].text = u.enseigne;
                return;
            }
            // Only an alert whose sole accessory is a check box is touched, which leaves the text
            // fields of the naming and teaching dialogs alone.
            if (u.cocher && acc.size() == 1 && acc[0].kind == AlertAccessory::Kind::checkBox)
                acc[0].checked = *u.cocher;
        });
        // The run advances on the simulated clock and is over when this returns, so tests can
        // check results on the next line.
        test::run(env.clock(), r.executer());
    }

    // The alerts shown, as "message | informative".
    QStringList shownTexts() const {
        // Used as the failure message when the number of alerts is wrong, to show which ones came.
        QStringList out;
        for (const Alert& a : alertes->shown())
            out << a.message + QStringLiteral(" | ") + a.informative;
        return out;
    }
    // Needs a finished lancer() that showed at least one alert: last() has no meaning on an empty
    // list. Tests that can't be sure check the list first.
    const Alert& derniere() const { return alertes->shown().last(); }
    static QStringList journal() { return KontaktLecture::releve(); }
    // Compares whole lines, so the text must match to the last accent and quote. Lines that end in
    // a duration go through commencant() instead.
    static bool inLog(const QString& ligne) { return journal().contains(ligne); }
    // Finds lines by their beginning, for those that close with a measured time. Callers check the
    // count too, which catches a step logged twice; value(0) on an empty result gives an empty
    // string and so fails a comparison cleanly.
    static QStringList commencant(const QString& debut) {
        QStringList out;
        for (const QString& l : journal())
            if (l.startsWith(debut)) out << l;
        return out;
    }
    // Everything raised for the run is back at rest.
    static void auRepos(const RenommageLogic& r) {
        // AutreAppli's state is reached without an instance and outlives the run, so a run that
        // left it raised would disturb later scenes as well.
        EXPECT_EQ(AutreAppli::occupe(), 0);
        EXPECT_FALSE(r.occupe());
        EXPECT_FALSE(r.enCours());
    }

    // Declaration order matters: members are destroyed from last to first, so the alerts go before
    // the rack's installation, the installation before the rack, and Logic after them, as in
    // liberer().
    std::unique_ptr<sim::SimulatedLogic> logic;
    std::unique_ptr<Rack> rack;
    // Points at *rack, so it is emplaced after the rack is made and reset before the rack goes.
    std::optional<ScopedRack> rackInstalled;
    std::unique_ptr<ScopedAlerts> alertes;
    // Saves the renamed tracks as patches.
    test::FreshCaptureSons capture;
};

// Four tracks, four outcomes: named from the patch, named from the articulation set, kept because
// already named, kept because there is no instrument. The log wording stays French in each
// language; only the alerts are translated.
TEST_F(AutoRenameTest, NamesFromTheProjectFile) {
    for (Language l : sim::allLanguages) {
        SCOPED_TRACE(code(l));
        FreshLogicSession session;
        UiLanguage::choose(QString::fromLatin1(code(l)));
        // The temporary home is shared by the passes of the loop, so the package written for the
        // previous language has to go first.
        QDir(projet()).removeRecursively();
        LogicBuilder b;
        // "12 Violins [Legato] ~alt" becomes "Violins alt": the leading number, the bracketed part
        // and the tilde are dropped. "Strings Legato" has the set "Celli", yet keeps its own name,
        // which shows that a real name wins over what the file offers.
        b.language(l)
            .projectPath(projet())
            .projectData()
            .track(chargee(QStringLiteral("Inst 1"), QStringLiteral("Warm Pad")))
            .track(instrument(QStringLiteral("Inst 2")))
            .track(instrument(QStringLiteral("Strings Legato")))
            .track(QStringLiteral("Audio 4"), sim::TrackKind::audio)
            .trackSet(QStringLiteral("Inst 2"), QStringLiteral("12 Violins [Legato] ~alt"))
            .trackArticulations(QStringLiteral("Inst 2"), {QStringLiteral("Legato")})
            .trackSet(QStringLiteral("Strings Legato"), QStringLiteral("Celli"))
            .trackArticulations(QStringLiteral("Strings Legato"), {QStringLiteral("Legato")})
            .selected({1, 2, 3, 4});
        construire(b);
        // With patches off, the closing text holds the track counts alone, which lets the test
        // compare it exactly.
        env.defaults().setValue(QStringLiteral("renommerCreerPatches"), false);
        RenommageLogic r;
        Utilisateur u;
        // Where the pointer is when the run starts.
        u.pendantConfirmation = [this] { m_input.input().setPointer(QPointF(321, 123)); };
        lancer(r, u);

        EXPECT_EQ(nom(1), "Warm Pad");
        EXPECT_EQ(nom(2), "Violins alt");
        EXPECT_EQ(nom(3), "Strings Legato");
        EXPECT_EQ(nom(4), "Audio 4");
        EXPECT_TRUE(inLog("« Inst 1 » → Warm Pad (fichier : patch)"));
        EXPECT_TRUE(inLog("« Inst 2 » → Violins alt (fichier : jeu d'articulations)"));
        EXPECT_TRUE(inLog("« Strings Legato » : déjà nommée, gardée"));
        EXPECT_TRUE(inLog("« Audio 4 » : pas d'instrument dans le rack"));
        // Selecting takes time and moves the user's view, so a track that needs no new name must
        // be settled without it.
        EXPECT_EQ(commencant("« Strings Legato » : sélection en ").size(), 0)
            << "a kept track is not selected";
        EXPECT_EQ(commencant("« Strings Legato » : piste traitée en ").size(), 1);
        // One read of the project file serves the four tracks.
        EXPECT_EQ(commencant("fichier du projet lu en ").size(), 1);
        // Three names for two renames: the file also gives one for "Strings Legato", which isn't
        // used.
        EXPECT_TRUE(
            commencant("fichier du projet lu en ").value(0).contains(" : 3 nom(s) trouvé(s) sans ouvrir"));
        EXPECT_EQ(commencant("« Inst 1 » : renommage en ").size(), 1);
        EXPECT_EQ(commencant("« Inst 1 » : piste traitée en ").size(), 1);
        // The audio track counts as kept and not as unread, hence 2 renamed, 2 kept and 0 unread
        // for four tracks.
        EXPECT_TRUE(commencant("—— fin : 2 renommée(s), 2 gardée(s), 0 non lue(s) en ").size() == 1)
            << journal().join('\n').toStdString();
        EXPECT_TRUE(inLog("—— Renommer dans Logic, pistes sélectionnées (4) : « Inst 1 », « Inst 2 », "
                          "« Strings Legato », « Audio 4 »"));
        ASSERT_FALSE(alertes->shown().isEmpty());
        EXPECT_EQ(derniere().message, vl::tr("Success!"));
        // Three numbers for two placeholders: the first chooses the plural form, the other two
        // fill the text.
        EXPECT_EQ(derniere().informative,
                  vl::trCount("%ld track(s) renamed, %ld already named kept.", 2, qint64(2), qint64(2)));
        EXPECT_EQ(derniere().buttons, QStringList{"OK"});
        // The pointer must end where the user had it when confirming, not where the run last
        // needed it.
        EXPECT_EQ(m_input.input().pointer(), QPointF(321, 123));
        // The panel may be gone or merely hidden; both are accepted.
        EXPECT_FALSE(r.panneau() && r.panneau()->isVisible());
        // One entry for each track actually renamed; the two kept ones are not in it.
        EXPECT_EQ(r.envoyes.size(), 2);
        auRepos(r);
        liberer();
    }
}

// Conditions that stop the run before its confirmation: one alert explains what to do, and no
// name, panel or busy flag changes.
TEST_F(AutoRenameTest, EarlyExitsLeaveEverythingAtRest) {
    struct Row {
        const char* why;
        bool rack;
        bool logicOuvert;
        QList<int> selection;
        const char* texte;
    };
    // The last row has two headers that differ by case and accent, "violin" and "Violín". Compared
    // loosely, both match the rack's track, so the run can't tell which one is meant and asks for
    // a selection.
    const Row rows[] = {
        {"no rack", false, true, {1}, "Show the VelmorTarnly rack first (it reads the selected track)."},
        {"Logic not running", true, false, {1}, "Logic is not open, or no project window."},
        // Both headers fold to the rack's name: no fallback on the rack's track.
        {"nothing selected, two headers named like the rack's track",
         true,
         true,
         {},
         "Select in Logic the tracks or Track Stacks to rename (⇧-click or ⌘-click their headers), then "
         "choose "
         "this menu again."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        LogicBuilder b;
        b.track(instrument(QStringLiteral("violin")))
            .track(instrument(QStringLiteral("Violín")))
            .selected(row.selection);
        // Without Logic there is no scene, and construire() is also what installs the rack; the
        // next step therefore adds a rack alone, so that the missing Logic is the only obstacle.
        if (row.logicOuvert) construire(b);
        if (row.rack && !rack) {
            rack = std::make_unique<Rack>();
            rackInstalled.emplace(*rack);
        }
        // construire() has just installed a rack, so this row takes it away again, installation
        // first.
        if (!row.rack) {
            rackInstalled.reset();
            rack.reset();
        }
        RenommageLogic r;
        lancer(r);
        // Exactly one alert means the confirmation was never reached. The assertion also protects
        // derniere() below.
        ASSERT_EQ(alertes->shown().size(), 1) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(derniere().message, vl::tr("Automatic Rename"));
        EXPECT_EQ(derniere().informative, vl::tr(row.texte));
        EXPECT_EQ(derniere().buttons, QStringList{"OK"});
        // In the row without Logic there is no model to read a name from.
        if (row.logicOuvert) {
            EXPECT_EQ(nom(1), "violin");
        }
        if (row.selection.isEmpty()) {
            // The log gives the reason for the refusal: two headers read, and both answer to the
            // rack's name.
            EXPECT_TRUE(
                inLog("—— Renommer dans Logic : aucun en-tête sélectionné (en-têtes lus : 2) ; rack sur "
                      "« violin », pistes de ce nom : 2"))
                << journal().join('\n').toStdString();
        }
        EXPECT_FALSE(r.panneau());
        auRepos(r);
        liberer();
    }
}

// The counterpart of the ambiguous case: the rack's name matches a single header, so that track
// stands in for the missing selection. The second track has a patch name ready as well and must
// still stay as it is.
TEST_F(AutoRenameTest, WithNothingSelectedTheRackTrackAloneIsRenamed) {
    LogicBuilder b;
    b.projectPath(projet())
        .projectData()
        .track(chargee(QStringLiteral("Inst 1"), QStringLiteral("Lead")))
        .track(chargee(QStringLiteral("Inst 2"), QStringLiteral("Keys")))
        .selected({});
    construire(b);
    RenommageLogic r;
    lancer(r);
    EXPECT_EQ(nom(1), "Lead") << journal().join('\n').toStdString();
    EXPECT_EQ(nom(2), "Inst 2");
    // The confirmation already counts one track, so the user sees the fallback before accepting
    // it.
    EXPECT_TRUE(
        alertes->shown().first().message.contains(vl::trCount("%ld selected tracks", qint64(1), qint64(1))));
    auRepos(r);
}

// Leaving through Cancel or through the rapid rename must not store the check box, even though the
// user changed it. Only an accepted run writes that setting, as PatchSavingOnAndOff shows.
TEST_F(AutoRenameTest, CancelAndRapidLeaveThePatchSettingAlone) {
    struct Row {
        const char* why;
        int pistes;
        int bouton;
        bool rapide;
    };
    // The same index means different things by size: button 1 is Cancel with 2 tracks, but the
    // rapid rename with 60, where Cancel moves to 2.
    const Row rows[] = {
        {"Cancel of two buttons", 2, 1, false},
        {"the second button of two is Cancel", 2, 1, false},
        {"Cancel of three buttons", 60, 2, false},
        {"Rapid rename", 60, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        LogicBuilder b;
        QList<int> allIndexes;
        for (int i = 1; i <= row.pistes; ++i) {
            b.track(instrument(QStringLiteral("Inst %1").arg(i)));
            allIndexes << i;
        }
        b.selected(allIndexes);
        construire(b);
        // The stored value is the opposite of the answer given below. If the run saved the box too
        // early, true would turn into false and the test would see it.
        env.defaults().setValue(QStringLiteral("renommerCreerPatches"), true);
        Renommage renommage;
        const ScopedRenommage installed(renommage);
        // Starts from manual, so that finding rapid afterwards can only come from the button.
        renommage.setMode(Renommage::Mode::manuel);
        RenommageLogic r;
        Utilisateur u;
        u.confirmation = row.bouton;
        u.cocher = false;
        lancer(r, u);
        ASSERT_EQ(alertes->shown().size(), 1);
        // Two tracks give two buttons and sixty give three; the test doesn't pin the number at
        // which the third one appears.
        EXPECT_EQ(alertes->shown().first().buttons.size(), row.pistes >= 60 ? 3 : 2);
        EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("renommerCreerPatches")));
        EXPECT_EQ(renommage.mode() == Renommage::Mode::rapide, row.rapide);
        EXPECT_EQ(nom(1), "Inst 1");
        // Nothing is logged before the user accepts, so a cancelled run leaves no trace in the
        // report.
        EXPECT_TRUE(journal().isEmpty()) << journal().join('\n').toStdString();
        auRepos(r);
        liberer();
    }
}

// The confirmation's hook starts a second run from inside the first. Were it accepted, another
// confirmation would appear and the counter would pass 1.
TEST_F(AutoRenameTest, ASecondStartIsRefusedUntilTheRunEnds) {
    LogicBuilder b;
    b.track(instrument(QStringLiteral("Inst 1"))).selected({1});
    construire(b);
    RenommageLogic r;
    int confirmations = 0;
    Utilisateur u;
    // Cancels, so the run ends right after the dialog and the counter measures starts alone.
    u.confirmation = 1;
    u.pendantConfirmation = [&] {
        ++confirmations;
        r.lancer();
    };
    lancer(r, u);
    EXPECT_EQ(confirmations, 1);
    auRepos(r);
    // Once the run is over, a start is taken again.
    r.lancer();
    // Unlike the awaited executer(), lancer() returns while the run is still going, so the clock
    // is moved on until it ends. The first run's alert handler is still installed: it counts this
    // confirmation, tries one more start and is refused again, which gives 2 and not 3.
    env.clock().runUntil([&] { return !r.enCours(); }, 100000);
    EXPECT_EQ(confirmations, 2);
    auRepos(r);
}

// Selecting only the stack's header stands for the tracks inside it. The run opens the stack to
// reach them and must leave it closed as it found it.
TEST_F(AutoRenameTest, AClosedStackIsUnfoldedAndFoldedBack) {
    for (Language l : sim::allLanguages) {
        SCOPED_TRACE(code(l));
        FreshLogicSession session;
        UiLanguage::choose(QString::fromLatin1(code(l)));
        QDir(projet()).removeRecursively();
        LogicBuilder b;
        b.language(l).projectPath(projet()).projectData().track(instrument(QStringLiteral("Piano")));
        sim::Track pile;
        pile.name = QStringLiteral("Strings");
        pile.kind = sim::TrackKind::folderStack;
        b.track(pile);
        for (const auto& [n, patch] :
             {std::pair{"Inst 3", "First Violins"}, std::pair{"Inst 4", "Second Violins"}}) {
            sim::Track t = chargee(QString::fromLatin1(n), QString::fromLatin1(patch));
            // Level 1 puts the track inside the stack added just before it; at level 0 it would be
            // an ordinary track outside the selection.
            t.level = 1;
            b.track(t);
        }
        b.selected({2});
        construire(b);
        RenommageLogic r;
        lancer(r);
        EXPECT_EQ(nom(3), "First Violins") << journal().join('\n').toStdString();
        EXPECT_EQ(nom(4), "Second Violins");
        EXPECT_FALSE(logic->model().tracks().track(2).open) << "folded back";
        EXPECT_TRUE(inLog("Track Stacks dépliées : 1 (repliées à la fin)"));
        // The confirmation speaks of one Track Stack and gives no number of tracks.
        EXPECT_EQ(alertes->shown().first().message,
                  vl::tr("Automatic Rename: %@?",
                         vl::trCount("the tracks of %ld Track Stacks", qint64(1), qint64(1))));
        auRepos(r);
        liberer();
    }
}

// Whether a stack holds any track is known only after the user has accepted, hence two alerts: the
// confirmation, then the explanation.
TEST_F(AutoRenameTest, SelectedStacksWithoutTracks) {
    LogicBuilder b;
    sim::Track pile;
    pile.name = QStringLiteral("Empty");
    pile.kind = sim::TrackKind::folderStack;
    b.track(instrument(QStringLiteral("Inst 1"))).track(pile).selected({2});
    construire(b);
    m_input.input().setPointer(QPointF(50, 60));
    RenommageLogic r;
    lancer(r);
    ASSERT_EQ(alertes->shown().size(), 2) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(derniere().informative,
              vl::tr("No track found in the selected Track Stacks. Open them, select their "
                     "tracks, then choose this menu again."));
    // The stack stays closed even though the run ends early.
    EXPECT_FALSE(logic->model().tracks().track(2).open);
    EXPECT_FALSE(r.panneau()) << "no panel before there is a track to rename";
    // With no track to rename the run has no reason to touch the Library, so it has nothing to
    // report about it.
    EXPECT_EQ(commencant("Bibliothèque refermée").size(), 0);
    auRepos(r);
}

// No project path is given, so there is no file to read and the name can come only from the
// picture shown in the player's window.
TEST_F(AutoRenameTest, ANeverSavedProjectIsNamedFromTheWindows) {
    LogicBuilder b;
    b.track(instrument(QStringLiteral("Inst 1"), QStringLiteral("Opus"))).selected({1});
    sim::PluginLook look;
    look.size = QSizeF(900, 600);
    // Takes the scene's own window size when it is listed, so that the picture is shown at the
    // proportions it was drawn for; the size set above serves otherwise.
    for (const sim::PlayerSceneInfo& info : sim::playerScenes())
        if (info.scene == sim::PlayerScene::opus) look.size = info.size;
    look.picture = sim::playerPicture(sim::PlayerScene::opus, QStringLiteral("Epic Brass"));
    b.pluginLook(QStringLiteral("Opus"), look);
    construire(b);
    RenommageLogic r;
    lancer(r);
    EXPECT_TRUE(inLog("fichier du projet : chemin introuvable (projet jamais enregistré ?) — lecture des "
                      "fenêtres seulement"));
    EXPECT_EQ(commencant("fichier du projet lu en ").size(), 0);
    EXPECT_EQ(nom(1), "Epic Brass") << journal().join('\n').toStdString();
    EXPECT_EQ(derniere().message, vl::tr("Success!"));
    auRepos(r);
}

TEST_F(AutoRenameTest, UnreadWindowsGiveDialogsThenNumberedNames) {
    // Four tracks of a player whose window shows nothing readable: the first asks the teaching
    // dialog (skipped) and the naming dialog (automatic names), the others are numbered without a
    // dialog; a fifth of another player gets a typed name, a sixth is kept.
    LogicBuilder b;
    for (int i = 1; i <= 3; ++i)
        b.track(instrument(QStringLiteral("Inst %1").arg(i), QStringLiteral("Keyscape")));
    b.track(instrument(QStringLiteral("Inst 4"), QStringLiteral("Modo Bass")));
    b.track(instrument(QStringLiteral("Inst 5"), QStringLiteral("Modo Bass")));
    b.selected({1, 2, 3, 4, 5});
    for (const char* lecteur : {"Keyscape", "Modo Bass"}) {
        sim::PluginLook look;
        look.size = QSizeF(900, 600);
        // The picture carries no name, so reading the window fails and the run has to turn to the
        // user.
        look.picture = sim::playerPicture(sim::PlayerScene::nothing, {});
        b.pluginLook(QString::fromLatin1(lecteur), look);
    }
    construire(b);
    RenommageLogic r;
    Utilisateur u;
    // One pair for each dialog expected. The first, on Inst 1, asks for automatic names and holds
    // for the other Keyscape tracks, so Inst 2 and 3 ask nothing. Modo Bass is another player and
    // is asked afresh: Inst 4 gets the typed "Fretless", Inst 5 is kept.
    u.nommage = {{2, {}}, {0, QStringLiteral("Fretless")}, {1, {}}};
    lancer(r, u);
    EXPECT_EQ(nom(1), "Keyscape 1") << journal().join('\n').toStdString();
    EXPECT_EQ(nom(2), "Keyscape 2");
    EXPECT_EQ(nom(3), "Keyscape 3");
    EXPECT_EQ(nom(4), "Fretless");
    EXPECT_EQ(nom(5), "Inst 5");
    int nommages = 0;
    for (const Alert& a : alertes->shown())
        if (a.message.startsWith(vl::tr("Name of the track “%@”?").section(QStringLiteral("%@"), 0, 0)))
            ++nommages;
    // Five tracks but three dialogs, as Inst 2 and 3 were settled by the answer given for Inst 1.
    EXPECT_EQ(nommages, 3);
    EXPECT_TRUE(inLog("« Inst 1 » : nom illisible, piste nommée « Keyscape 1 »"));
    EXPECT_TRUE(inLog("« Inst 4 » [Modo Bass] → Fretless (tapé par l'utilisateur)"));
    EXPECT_TRUE(inLog("« Inst 5 » : gardée à la demande de l'utilisateur"));
    // "Success!" is kept for runs in which no track is left unread.
    EXPECT_EQ(derniere().message, vl::tr("Renaming done"));
    // A numbered name still counts as unread, since it says nothing about the sound. A typed name
    // and a track kept on request do not.
    EXPECT_TRUE(derniere().informative.contains(
        vl::tr("Not read (%ld): %@", qint64(3),
               QStringLiteral("Inst 1 → Keyscape 1, Inst 2 → Keyscape 2, Inst 3 → Keyscape 3"))));
    auRepos(r);
}

// Stop is asked while a naming dialog is open. The answer already being given is still applied,
// and the run ends before the next track.
TEST_F(AutoRenameTest, StopDuringADialogEndsAfterThatTrack) {
    LogicBuilder b;
    b.track(instrument(QStringLiteral("Inst 1"), QStringLiteral("Keyscape")));
    b.track(instrument(QStringLiteral("Inst 2"), QStringLiteral("Keyscape")));
    b.selected({1, 2});
    sim::PluginLook look;
    look.size = QSizeF(900, 600);
    look.picture = sim::playerPicture(sim::PlayerScene::nothing, {});
    b.pluginLook(QStringLiteral("Keyscape"), look);
    construire(b);
    RenommageLogic r;
    Utilisateur u;
    u.nommage = {{0, QStringLiteral("Grand")}};
    u.pendantNommage = [&r] { r.arreter(); };
    lancer(r, u);
    EXPECT_EQ(nom(1), "Grand");
    EXPECT_EQ(nom(2), "Inst 2");
    EXPECT_EQ(derniere().message, vl::tr("Renaming stopped"));
    // Inst 2 appears in none of the three totals: it was never reached, so it is neither kept nor
    // unread.
    EXPECT_EQ(commencant("—— fin : 1 renommée(s), 0 gardée(s), 0 non lue(s) en ").size(), 1);
    EXPECT_TRUE(commencant("—— fin : ").value(0).endsWith(" (arrêté)"));
    auRepos(r);
}

// Without a confirmed selection a rename could land on the wrong track, so the run gives up on
// that track even though the file gave it the name "Lead", and goes on to the next.
TEST_F(AutoRenameTest, ASelectionThatNeverTakesIsSkipped) {
    LogicBuilder b;
    b.track(chargee(QStringLiteral("Inst 1"), QStringLiteral("Lead")))
        .track(chargee(QStringLiteral("Inst 2"), QStringLiteral("Keys")))
        .selected({1, 2});
    // The first selections asked of Logic are lost, enough for Inst 1 to be abandoned; they take
    // again by the time Inst 2's turn comes.
    b.missedSelections(3);
    b.projectPath(projet()).projectData();
    construire(b);
    RenommageLogic r;
    lancer(r);
    EXPECT_EQ(nom(1), "Inst 1") << journal().join('\n').toStdString();
    EXPECT_TRUE(inLog("« Inst 1 » : sélection impossible"));
    // The log records what the rack and the header list showed at that moment, the two signs by
    // which a selection is confirmed.
    const QStringList diagnostic = commencant("« Inst 1 » : nom du rack « ");
    ASSERT_EQ(diagnostic.size(), 1);
    EXPECT_TRUE(diagnostic[0].contains(" », en-tête sélectionné : false — sélectionnés dans Logic : "));
    EXPECT_EQ(nom(2), "Keys");
    EXPECT_EQ(derniere().message, vl::tr("Renaming done"));
    EXPECT_TRUE(
        derniere().informative.contains(vl::tr("Not read (%ld): %@", qint64(1), QStringLiteral("Inst 1"))));
    auRepos(r);
}

// A guess of the generic reader that the plausibility test refuses is dropped and never recorded
// with the track's Kontakt fingerprint; one it keeps is written and recorded.
TEST_F(AutoRenameTest, OnlyAKeptGuessIsRecordedWithTheFingerprint) {
    struct Row {
        const char* why;
        const char* son;
        const char* nom;
        bool ecarte;
    };
    // "Zebra A" adds only a letter to the player's own name, so it says nothing about the sound
    // and is refused. The track then goes to the naming dialog, whose automatic answer gives
    // "Zebra 1".
    const Row rows[] = {
        {"a plausible guess", "Warm Analog Pad", "Warm Analog Pad", false},
        {"the player's name and a letter", "Zebra A", "Zebra 1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        // Recorded fingerprints are kept on disk, so those of the previous row would otherwise
        // spoil the check that nothing was recorded.
        QDir(Amelioration::dossier()).removeRecursively();
        // A Kontakt state with "hsin" and a few of the windows a fingerprint hashes.
        QByteArray etat = "hsin" + QByteArray(60, 'k');
        for (int i = 0; i < 6; ++i)
            etat += QByteArray("\xA5") + QByteArray::number(100000000000LL + i);
        // A Kontakt instance's state on the strip beside the player whose window is read.
        sim::Track piste = instrument(QStringLiteral("Inst 1"), QStringLiteral("Zebra"));
        piste.kontaktState = etat;
        QDir(projet()).removeRecursively();
        LogicBuilder b;
        b.projectPath(projet()).projectData().track(piste).selected({1});
        sim::PluginLook look;
        look.size = QSizeF(800, 500);
        look.picture = sim::playerPicture(sim::PlayerScene::topBar, QString::fromUtf8(row.son));
        b.pluginLook(QStringLiteral("Zebra"), look);
        construire(b);
        // Checks the scene itself before the run: the project file must yield a fingerprint for
        // the track. Without one, the row that expects nothing recorded would pass for the wrong
        // reason.
        const auto lecture = ProjetLogic::lire(projet(), true);
        ASSERT_TRUE(lecture && lecture->pistes.size() == 1);
        ASSERT_FALSE(lecture->pistes[0].empreinte.empty());
        RenommageLogic r;
        Utilisateur u;
        // Serves only the refused guess; a plausible one is written without asking.
        u.nommage = {{2, {}}};
        lancer(r, u);
        EXPECT_EQ(nom(1), QString::fromUtf8(row.nom)) << journal().join('\n').toStdString();
        // Checked in both directions: the line must be there for the refused guess and absent for
        // the kept one.
        EXPECT_EQ(inLog(QStringLiteral("« Inst 1 » : nom deviné « %1 » écarté (invraisemblable)")
                            .arg(QString::fromUtf8(row.son))),
                  row.ecarte);
        const QList<Amelioration::Empreinte> notees = Amelioration::empreintes();
        if (row.ecarte) {
            EXPECT_TRUE(notees.isEmpty());
        } else {
            ASSERT_EQ(notees.size(), 1);
            EXPECT_EQ(notees[0].lecteur, "Zebra");
            EXPECT_EQ(notees[0].nom, QString::fromUtf8(row.son));
            EXPECT_FALSE(notees[0].empreinte.empty());
        }
        auRepos(r);
        liberer();
    }
}

// The name is known from the file, but both ways of writing it are blocked: the inspector has no
// name row and the menu command does nothing. The track must end up as unread, with its old name.
TEST_F(AutoRenameTest, BothWritesFailing) {
    sim::InspectorOptions inspecteur;
    inspecteur.nameRow = false;
    LogicBuilder b;
    b.projectPath(projet())
        .projectData()
        .inspector(inspecteur)
        .trackOptions([](sim::TracksOptions& o) { o.menuRename = sim::TracksOptions::MenuRename::nothing; })
        .track(chargee(QStringLiteral("Inst 1"), QStringLiteral("Lead")))
        .selected({1});
    construire(b);
    // Patches are on, so their absence below comes from the failed rename and not from the
    // setting. It also puts the "0 patches" line in the report.
    env.defaults().setValue(QStringLiteral("renommerCreerPatches"), true);
    RenommageLogic r;
    lancer(r);
    EXPECT_EQ(nom(1), "Inst 1");
    EXPECT_TRUE(inLog("« Inst 1 » : 2e essai de renommage : échec")) << journal().join('\n').toStdString();
    EXPECT_EQ(commencant("« Inst 1 » : renommage en ").size(), 1);
    EXPECT_EQ(commencant("« Lead » : patch ").size(), 0) << "no patch for a track whose name did not take";
    EXPECT_EQ(derniere().message, vl::tr("Renaming done"));
    // The blocks come in a fixed order: track counts, patch count, then after an empty line the
    // unread tracks and where to find the details. The last two appear because a track failed.
    EXPECT_EQ(derniere().informative,
              vl::trCount("%ld track(s) renamed, %ld already named kept.", 0, qint64(0), qint64(0)) + "\n" +
                  vl::trCount("%ld patch(es) saved in Logic’s Library.", qint64(0), qint64(0)) + "\n\n" +
                  vl::tr("Not read (%ld): %@", qint64(1), QStringLiteral("Inst 1")) + "\n" +
                  vl::tr("Details: renommage-kontakt.txt (Tarnly’s reports folder)."));
    EXPECT_TRUE(r.envoyes.isEmpty());
    auRepos(r);
}

// The box ticked in the confirmation decides whether patches are saved and becomes the stored
// setting. Both values start from the same scene.
TEST_F(AutoRenameTest, PatchSavingOnAndOff) {
    for (bool patches : {true, false}) {
        SCOPED_TRACE(patches ? "ticked" : "not ticked");
        FreshLogicSession session;
        // Patches and marker from the ticked pass would still be on disk in the next one, where
        // the marker's absence is checked.
        QDir(CaptureSons::patchesFolder()).removeRecursively();
        QFile::remove(CaptureSons::marqueurTemplate());
        QDir(projet()).removeRecursively();
        sim::LibraryOptions bibliotheque;
        bibliotheque.browserLayout = true;
        LogicBuilder b;
        // The Library is open before the run, which makes it possible to check that it is open
        // again afterwards.
        b.projectPath(projet()).projectData().library(bibliotheque).on(QStringLiteral("library"));
        b.version(QDir(env.root()).filePath(QStringLiteral("Applications/Logic Pro.app")),
                  QStringLiteral("13.0"));
        b.track(chargee(QStringLiteral("Inst 1"), QStringLiteral("Lead")))
            .track(chargee(QStringLiteral("Inst 2"), QStringLiteral("Keys")))
            .selected({1, 2});
        construire(b);
        RenommageLogic r;
        Utilisateur u;
        u.cocher = patches;
        lancer(r, u);
        EXPECT_EQ(nom(1), "Lead") << journal().join('\n').toStdString();
        EXPECT_EQ(nom(2), "Keys");
        EXPECT_EQ(env.defaults().boolValue(QStringLiteral("renommerCreerPatches")), patches);
        EXPECT_EQ(commencant("« Lead » : patch enregistré : ").size(), patches ? 1 : 0)
            << journal().join('\n').toStdString();
        EXPECT_EQ(commencant("« Keys » : patch enregistré : ").size(), patches ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(CaptureSons::marqueurTemplate()), patches);
        EXPECT_EQ(derniere().informative.contains(
                      vl::trCount("%ld patch(es) saved in Logic’s Library.", qint64(2), qint64(2))),
                  patches);
        // Unticked, the Library the run closed is open again at the end.
        EXPECT_EQ(inLog("Bibliothèque refermée pendant le renommage"), !patches);
        // Compared with an optional holding true, so a Library whose state can't be determined
        // fails as well as a closed one.
        EXPECT_EQ(CaptureSons::bibliothequeOuverte(), std::optional<bool>(true));
        auRepos(r);
        liberer();
    }
}

// The user points out the name once, on Inst 1; the rule drawn from that answer must then read
// Inst 2, which has the same player, with no further question.
TEST_F(AutoRenameTest, ARuleTaughtOnOneTrackReadsTheNext) {
    LogicBuilder b;
    b.track(instrument(QStringLiteral("Inst 1"), QStringLiteral("Opus")))
        .track(instrument(QStringLiteral("Inst 2"), QStringLiteral("Opus")))
        .selected({1, 2});
    sim::PluginLook look;
    look.size = QSizeF(900, 600);
    look.picture = sim::playerPicture(sim::PlayerScene::credits, QStringLiteral("Grand Piano"));
    // The look belongs to the player and not to a track, so both tracks show the same window and
    // the rule finds the name in the same place.
    b.pluginLook(QStringLiteral("Opus"), look);
    construire(b);
    RenommageLogic r;
    Utilisateur u;
    // Button 0 accepts the teaching, and the text is the name the user points out in the window.
    u.apprentissage = 0;
    u.enseigne = QStringLiteral("Grand Piano");
    lancer(r, u);
    EXPECT_EQ(nom(1), "Grand Piano") << journal().join('\n').toStdString();
    EXPECT_EQ(nom(2), "Grand Piano");
    EXPECT_TRUE(inLog("« Inst 1 » [Opus] → Grand Piano (désigné par l'utilisateur, règle apprise)"));
    int enseignements = 0;
    for (const Alert& a : alertes->shown())
        if (a.message.startsWith(vl::tr("Teach VelmorTarnly to read %@").section(QStringLiteral("%@"), 0, 0)))
            ++enseignements;
    EXPECT_EQ(enseignements, 1) << "the second track is read by the rule";
    // A name the user pointed out counts as read, so the report is a full success, unlike a
    // numbered name.
    EXPECT_EQ(derniere().message, vl::tr("Success!"));
    auRepos(r);
}

// A rack that never shows the track's name (its strip area empty): the header list alone
// confirms the selection, and without an instrument shown the track keeps its name.
TEST_F(AutoRenameTest, ASelectionConfirmedOnlyByTheHeaderList) {
    sim::InspectorOptions inspecteur;
    // Without strips the rack has neither a name to compare nor an instrument to show, which
    // leaves the header list as the only witness.
    inspecteur.strips = false;
    LogicBuilder b;
    b.inspector(inspecteur)
        .track(instrument(QStringLiteral("Inst 1")))
        .track(instrument(QStringLiteral("Inst 2")));
    b.selected({1});
    construire(b);
    RenommageLogic r;
    lancer(r);
    const QStringList diagnostic = commencant("« Inst 1 » : nom du rack « ");
    ASSERT_EQ(diagnostic.size(), 1) << journal().join('\n').toStdString();
    EXPECT_TRUE(diagnostic[0].contains(
        " », en-tête sélectionné : true — sélectionnés dans Logic : #1 « Inst 1 » — "));
    // The selection is accepted on the header alone, so the run goes on to the track instead of
    // giving it up as impossible.
    EXPECT_EQ(commencant("« Inst 1 » : sélection en ").size(), 1);
    EXPECT_TRUE(inLog("« Inst 1 » : pas d'instrument dans le rack"));
    EXPECT_EQ(nom(1), "Inst 1");
    // No instrument means kept and not unread: 0 renamed and 1 kept, with no list of unread tracks
    // after it.
    EXPECT_EQ(derniere().informative,
              vl::trCount("%ld track(s) renamed, %ld already named kept.", 0, qint64(0), qint64(1)));
    auRepos(r);
}

} // namespace
} // namespace vl::test
