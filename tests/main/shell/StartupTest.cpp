/*
 * Checks a whole start-up of the program: the steps it records and their order, the state it
 * leaves, and what ends with it. Settings are stored first, then the fixture creates the delegate
 * and runs the start-up sequence, and the manual clock brings the main loop's passes and the timed
 * checks. Several tests destroy the program and compare the clock's pending timers or the shared
 * state with what they were before. Tests that need no simulated Logic do not start one.
 */
#include "ShellFixture.h"

#include "capturesons/KontaktLua.h"
#include "core/Defaults.h"
#include "desktop/LoginItem.h"
#include "library/Library.h"
#include "measure/RemesureNuit.h"
#include "recognition/Amelioration.h"
#include "recognition/AmeliorationVue.h"
#include "recognition/Archive.h"
#include "recognition/Rappel.h"
#include "rename/RenommageLogic.h"
#include "shell/PatchVide.h"
#include "workspace/DistributedNotificationCenter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimeZone>

using namespace vl;

namespace {

// Compared as a whole with the steps the program records, so both the labels and their order must
// match. Two entries depend on settings: Perf.start needs perfDiagnostic, and the last one appears
// only while loginItemAsked is not set.
const QStringList fullSequence{
    QStringLiteral("politique d'activation"),
    QStringLiteral("polices"),
    QStringLiteral("Installation.proposerApplications"),
    QStringLiteral("SmoothScroller.start"),
    QStringLiteral("Perf.start"),
    QStringLiteral("buildMainMenu"),
    QStringLiteral("autorisation d'accès"),
    QStringLiteral("menu de la barre d'état"),
    QStringLiteral("panneau de raccourcis"),
    QStringLiteral("AutreAppli.ecouter"),
    QStringLiteral("RemesureNuit.ecouter"),
    QStringLiteral("KontaktLua.ecrireScript"),
    QStringLiteral("release monitor"),
    QStringLiteral("Finition.demarrer"),
    QStringLiteral("FenetreLogic.demarrer"),
    QStringLiteral("Bounces.demarrer"),
    QStringLiteral("Amelioration.demarrerRappel"),
    QStringLiteral("ReglesLecture.telecharger"),
    QStringLiteral("PatchVide.installer"),
    QStringLiteral("colonnes"),
    QStringLiteral("ArticulationsFenetre.restaurer"),
    QStringLiteral("Bienvenue.montrerSiPremiere"),
    QStringLiteral("Assistant.montrerSiNecessaire dans 1,5 s"),
    QStringLiteral("ajouts uniques aux raccourcis"),
    QStringLiteral("observateurs"),
    QStringLiteral("boucle principale"),
    QStringLiteral("élément de connexion"),
};

} // namespace

using StartupTest = ShellTest;

TEST_F(StartupTest, FirstLaunchWithoutSettingsBringsEverythingUpInOrder) {
    env.defaults().setValue(QStringLiteral("perfDiagnostic"), true);
    // A stored key that start-up is expected to remove; perfDiagnostic beside it must survive,
    // which shows that the clearing is selective.
    env.defaults().setValue(QStringLiteral("logicFenetreX"), 12);
    startLogic();
    // Created apart from the start-up sequence, so that the switches can be read before any step
    // has run.
    AppDelegate& app = create();
    // The switches as read when the delegate is created, before anything was ever stored.
    EXPECT_TRUE(app.switches().pinned());
    EXPECT_TRUE(app.switches().rackOn());
    EXPECT_FALSE(app.switches().hiddenByUser());
    EXPECT_FALSE(app.switches().libraryOn());

    program->applicationDidFinishLaunching();
    // Some of the work runs in the background; the files and flags checked below may not be there
    // until it has ended.
    app.waitForBackgroundTasks();
    EXPECT_EQ(program->startupSteps(), fullSequence);
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("logicFenetreX")));
    EXPECT_TRUE(env.defaults().contains(QStringLiteral("perfDiagnostic")));

    // The policy without masquerDock; the next test stores that key and gets the accessory policy.
    EXPECT_EQ(Application::activationPolicy(), Application::ActivationPolicy::regular);
    ASSERT_NE(app.statusMenu(), nullptr);
    ASSERT_NE(app.statusItem(), nullptr);
    EXPECT_EQ(app.statusItem()->menu(), app.statusMenu());
    // The maker's notification is heard from now on.
    DistributedNotificationCenter::defaultCenter().post(AutreAppli::notification, QStringLiteral("debut"));
    EXPECT_TRUE(AutreAppli::autreAppli());
    EXPECT_TRUE(QFileInfo(PatchVide::destination() + QStringLiteral("/data.plist")).isFile());
    EXPECT_TRUE(QFileInfo(KontaktLua::script()).isFile());
    // Each flag records that a one-time addition to the shortcuts has been made.
    for (const char* flag : {"userKeysV1", "userKeysV2", "openPluginsV1", "openMasterV1", "cleanupV1"})
        EXPECT_TRUE(env.defaults().boolValue(QString::fromLatin1(flag))) << flag;
    EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("loginItemAsked")));
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::enabled);

    // The main loop's first pass comes once the sequence has returned, then one every 0.4 s; the
    // editor opens just after the first pass.
    EXPECT_EQ(app.mainLoop().tickCount(), 0);
    EXPECT_EQ(app.editor().window(), nullptr);
    // Advancing by 0 runs what is already due without moving time. The first call brings the first
    // pass, and it takes a second one to open the editor.
    env.clock().advance(0);
    EXPECT_EQ(app.mainLoop().tickCount(), 1);
    env.clock().advance(0);
    ASSERT_NE(app.editor().window(), nullptr);
    EXPECT_TRUE(app.editor().window()->isVisible());
    // 0.39 s falls just short of the 0.4 s between passes; the 0.02 s after it makes 0.41 and lets
    // the second one through.
    env.clock().advance(0.39);
    EXPECT_EQ(app.mainLoop().tickCount(), 1);
    env.clock().advance(0.02);
    EXPECT_EQ(app.mainLoop().tickCount(), 2);
}

TEST_F(StartupTest, LaterLaunchesNeitherRegisterTheLoginItemNorSampleWithoutTheDeveloperSwitch) {
    env.defaults().setValue(QStringLiteral("loginItemAsked"), true);
    env.defaults().setValue(QStringLiteral("masquerDock"), true);
    // Each of the four switches is stored as the opposite of its fallback, so the checks at the
    // end can succeed only if the stored values were read.
    env.defaults().setValue(QStringLiteral("pinned"), false);
    env.defaults().setValue(QStringLiteral("rackOn"), false);
    env.defaults().setValue(QStringLiteral("hiddenByUser"), true);
    env.defaults().setValue(QStringLiteral("libraryOn"), true);
    AppDelegate& app = launch();

    // Derived from the full list, so the remaining steps must keep their order when the two
    // conditional ones drop out.
    QStringList expected = fullSequence;
    expected.removeAll(QStringLiteral("Perf.start"));
    expected.removeAll(QStringLiteral("élément de connexion"));
    EXPECT_EQ(program->startupSteps(), expected);
    EXPECT_EQ(Application::activationPolicy(), Application::ActivationPolicy::accessory);
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::notRegistered);
    EXPECT_FALSE(app.switches().pinned());
    EXPECT_FALSE(app.switches().rackOn());
    EXPECT_TRUE(app.switches().hiddenByUser());
    EXPECT_TRUE(app.switches().libraryOn());
}

TEST_F(StartupTest, TheTrustTestAsksOnceAndStartUpGoesOnWithoutThePermission) {
    // Withdraws the permission that the fixture grants by default, before the program can ask
    // about it.
    ax::setProcessTrusted(false);
    // The test looks at the increase, so prompts counted earlier do not matter.
    const int before = ax::trustPrompts();
    AppDelegate& app = launch();
    EXPECT_EQ(ax::trustPrompts(), before + 1);
    // Reaching the last step shows that the refusal cut nothing short; the first pass has also
    // run, as launch() advances the clock by 0.
    EXPECT_EQ(program->startupSteps().last(), QStringLiteral("élément de connexion"));
    EXPECT_EQ(app.mainLoop().tickCount(), 1);
}

TEST_F(StartupTest, AFailedLoginItemRegistrationIsNotRetried) {
    // A file where the autostart folder should be: the entry cannot be written.
    QDir().mkpath(env.folders().preferences);
    QFile blocker(QDir(env.folders().preferences).filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    launch();
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::notRegistered);
    // The question counts as asked even though the registration failed, and this flag is what
    // keeps the next launch from trying again.
    EXPECT_TRUE(env.defaults().boolValue(QStringLiteral("loginItemAsked")));
    program.reset();

    // With the obstacle gone a registration could succeed, so the status below stays notRegistered
    // only because none is attempted.
    QFile::remove(blocker.fileName());
    launch();
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::notRegistered);
}

// The delegate's run has a Logic-layer state of its own, as at launch, which goes with it: its
// listener and its sampling timer end, and whatever was current before is current again.
TEST_F(StartupTest, TheRunOwnsItsLogicStateFromCreationToTheEnd) {
    // Turns sampling on, so that its timer is among those that must be gone at the end.
    env.defaults().setValue(QStringLiteral("perfDiagnostic"), true);
    // Written to the state that is current before the run. The run must start from 0, and this 1
    // must come back when it ends.
    AutreAppli::setOccupe(1);
    // Taken before the launch: the same count must be found once the program is destroyed, so a
    // timer left behind would show.
    const std::size_t before = env.clock().pending();
    launch();
    EXPECT_EQ(AutreAppli::occupe(), 0);
    // Changes the run's own state only; if it leaked into the earlier one, 3 would be read after
    // the reset instead of 1.
    AutreAppli::setOccupe(3);
    DistributedNotificationCenter::defaultCenter().post(AutreAppli::notification, QStringLiteral("debut"));
    EXPECT_TRUE(AutreAppli::autreAppli());

    program.reset();
    EXPECT_EQ(AutreAppli::occupe(), 1);
    EXPECT_EQ(env.clock().pending(), before);
    // The same notification that set the value during the run must now change nothing, since its
    // listener has gone.
    DistributedNotificationCenter::defaultCenter().post(AutreAppli::notification, QStringLiteral("debut"));
    EXPECT_FALSE(AutreAppli::autreAppli());
}

TEST_F(StartupTest, TheImprovementDataWindowOpensFromTheMenuAndTheReminderHoldsBackDuringARename) {
    // Forty days since the first launch and something to send: the check two minutes after launch
    // is due.
    const double now = env.clock().wallTime();
    // Forty days are 40 × 86400 = 3,456,000 s, taken from the manual clock's wall time and
    // multiplied by 1000 because Qt expects milliseconds here.
    env.defaults().setValue(
        QStringLiteral("amelioDepuis"),
        QDateTime::fromMSecsSinceEpoch(qint64((now - 40 * 86400) * 1000), QTimeZone::utc()));
    Amelioration::noterNonLu(QStringLiteral("Zebra"), {QStringLiteral("Harp")});
    AppDelegate& app = launch();
    RenommageLogic* renommage = &RenommageLogic::current();
    renommage->setOccupe(true);
    // One second past the two minutes, so the check has come due while the rename is still marked
    // as running.
    env.clock().advance(121);
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("amelioDerniereDemande")))
        << "no reminder while a rename runs";
    renommage->setOccupe(false);
    // Calls the check directly instead of waiting for a later one; with the rename over, it stores
    // the date of the request and opens the window.
    program->reminder().verifierRappel();
    EXPECT_TRUE(env.defaults().contains(QStringLiteral("amelioDerniereDemande")));
    ASSERT_NE(Amelioration::panneau(), nullptr);
    EXPECT_TRUE(Amelioration::panneau()->isVisible());
    EXPECT_TRUE(AmeliorationEtat::current().rappel());
    // Closed so that the window seen after the menu command is one the command opened.
    Amelioration::fermer();

    ASSERT_TRUE(app.perform(QStringLiteral("partagerMesures")));
    EXPECT_TRUE(Amelioration::panneau()->isVisible());
    EXPECT_FALSE(AmeliorationEtat::current().rappel()) << "the menu's wording";
    Amelioration::fermer();

    // The archive lists the library's plug-ins with their categories, the user's included.
    app.library().setPlugins({{QStringLiteral("ChromaVerb"), QStringLiteral("Reverb"), {}},
                              {QStringLiteral("Alchemy"), QStringLiteral("Synth"), {}}});
    // The user's category replaces the library's: ChromaVerb goes from Reverb to Space, while
    // Alchemy, which has no override, keeps Synth.
    app.library().setCatOverride({{QStringLiteral("ChromaVerb"), QStringLiteral("Space")}});
    const QList<std::pair<QString, QString>> plugins = Amelioration::plugins();
    // Stops the test before the indexing below if an entry is missing. ChromaVerb comes first, as
    // it was given, not in alphabetical order.
    ASSERT_EQ(plugins.size(), 2);
    EXPECT_EQ(plugins[1], std::make_pair(QStringLiteral("Alchemy"), QStringLiteral("Synth")));
    EXPECT_EQ(plugins[0], std::make_pair(QStringLiteral("ChromaVerb"), QStringLiteral("Space")));
}

// The overnight control folder is watched from launch when it exists, and the watch ends with the run.
TEST_F(StartupTest, AnOvernightFolderPresentAtLaunchIsWatched) {
    const QString nuit = RemesureNuit::dossier();
    // Made before the launch, because the watch starts at launch only for a folder that exists.
    ASSERT_TRUE(QDir().mkpath(nuit));
    const std::size_t before = env.clock().pending();
    launch();
    QFile go(nuit + QStringLiteral("/go.txt"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    // Long enough for the watch to notice go.txt. It removes that file, writes etat.txt in the
    // same folder and is no longer busy by the time the clock stops.
    env.clock().advance(10);
    EXPECT_FALSE(QFileInfo::exists(go.fileName()));
    EXPECT_TRUE(QFileInfo(nuit + QStringLiteral("/etat.txt")).isFile());
    EXPECT_FALSE(program->remesureNuit().enCours());
    program.reset();
    // The watch has its own timer on the clock, so the count returns to its earlier value only if
    // that timer ended with the program.
    EXPECT_EQ(env.clock().pending(), before);
}
