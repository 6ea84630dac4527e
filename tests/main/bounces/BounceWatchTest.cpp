// Real files through the real watches, with the simulated Logic, on the manual clock.
#include "bounces/Bounces.h"

#include "BounceFiles.h"
#include "LogicTest.h"
#include "fsevents/AudioSearch.h"
#include "fsevents/FolderWatch.h"
#include "input/InProcessInput.h"
#include "logic/RecordState.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace vl::test {
namespace {

// Two kinds of time meet in this fixture. The watcher's ticks come from the manual clock, while
// the file watches run on real threads, so a test has to pump real time for events to arrive and
// then tick for the watcher to act on them.
class BounceWatchTest : public LogicTest {
protected:
    QString path(const QString& relative) const { return QDir(env.root()).filePath(relative); }

    // Logic with `package` open, and the watcher started on the user's folders of the test's home.
    void lancer(const QString& package) {
        // Creating the package also creates its parent folder, which is the one that gets watched.
        // It has to exist first, as FolderWatch::start gives null for a missing folder.
        QDir().mkpath(package);
        QDir().mkpath(path(QStringLiteral("Desktop")));
        QDir().mkpath(path(QStringLiteral("Music")));
        // Logic runs before the watcher starts, so the tick at the end already finds the project
        // and tests can read projet() at once.
        logic = sim::LogicBuilder().projectPath(package).build();
        bounces = std::make_unique<Bounces>();
        bounces->setSearchFolders({path(QStringLiteral("Desktop")), path(QStringLiteral("Music"))});
        bounces->demarrer();
        tic();
    }
    void tic() { env.clock().advance(Bounces::kPeriode); }
    // Ticks (handing over the watches' events before each) until `done` holds, at most `ticks` of them.
    bool ticsJusqua(const std::function<bool()>& done, int ticks = 10) {
        // `done` is tested before each round, so nothing ticks if it already holds. A predicate
        // that is always false uses up all the ticks, which is how tests show that nothing more
        // changes.
        for (int i = 0; i < ticks && !done(); ++i) {
            // With a predicate that never holds, pump is a plain 30 ms wait that handles events,
            // and its false result is expected.
            pump([] { return false; }, 30);
            tic();
        }
        // Asked again because the last tick may be the one that made it true.
        return done();
    }
    // Waits in real time without ticking, so the file is seen pending before a tick has looked at
    // it.
    bool enAttente(const QString& f) {
        return pump([&] { return bounces->enAttente().contains(f); });
    }

    // Members are destroyed in reverse order: the watcher goes first, then Logic, then the
    // notification scope before the centre it refers to. Keep `bounces` last so that it never
    // outlives what it uses.
    ScopedWorkspace workspace;
    ScopedInput input;
    RecordingNotificationCenter centre;
    ScopedNotificationCenter centreScope{centre};
    std::unique_ptr<sim::SimulatedLogic> logic;
    std::unique_ptr<Bounces> bounces;
};

TEST_F(BounceWatchTest, ABounceWrittenOverSecondsIsListedOnceWithItsProject) {
    lancer(path(QStringLiteral("Projects/Song.logicx")));
    EXPECT_EQ(bounces->projet(), path(QStringLiteral("Projects/Song.logicx")));
    // The watched folder is the one that holds the package, not the package itself.
    EXPECT_EQ(bounces->dossierSurveille(), path(QStringLiteral("Projects")));
    ASSERT_TRUE(bounces->fluxActif());
    ASSERT_TRUE(bounces->requeteActive());

    // A new "Bounces" folder, then a file growing in it over several ticks.
    const QString f = path(QStringLiteral("Projects/Bounces/Song.wav"));
    ASSERT_TRUE(grow(f, 1000));
    ASSERT_TRUE(enAttente(f));
    // The file grows before each tick, so successive ticks meet 2000, 3000, 4000 and 5000 bytes
    // and never the same size twice.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(grow(f, 1000));
        pump([] { return false; }, 30);
        tic();
        EXPECT_TRUE(bounces->liste().isEmpty()) << "still growing";
    }
    // Nothing writes any more, so the size stays at 5000 bytes and the file can be accepted.
    ASSERT_TRUE(ticsJusqua([&] { return !bounces->liste().isEmpty(); }));
    // More events of the same file change nothing.
    ticsJusqua([] { return false; }, 4);
    ASSERT_EQ(bounces->liste().size(), 1);
    EXPECT_EQ(bounces->liste().first().chemin, f);
    EXPECT_EQ(bounces->liste().first().projet, QStringLiteral("Song"));
    ASSERT_EQ(centre.added().size(), 1);
    EXPECT_EQ(centre.added().first().title, QStringLiteral("Bounce ready"));
    EXPECT_EQ(centre.added().first().body, QStringLiteral("Song.wav · Song"));
    // The identifier holds the full path, so bounces of the same name in different folders stay
    // distinct although their title and body could match.
    EXPECT_EQ(centre.added().first().identifier, QStringLiteral("bounce-") + f);
}

// "take" does not begin with "Song", so `direct` can pass only as a direct child of the watched
// folder. `below` is one folder too deep. The other three would each meet a naming rule, but lie
// in the package, lie under "Audio Files" or have a hidden name.
TEST_F(BounceWatchTest, TheProjectsFolderAdmitsAnyNameOnlyThroughItsOwnWatch) {
    lancer(path(QStringLiteral("Projects/Song.logicx")));
    const QString direct = path(QStringLiteral("Projects/take.aif"));
    const QString below = path(QStringLiteral("Projects/Mixes/take.wav"));
    const QString insidePackage = path(QStringLiteral("Projects/Song.logicx/Media/Song.wav"));
    const QString audioFiles = path(QStringLiteral("Projects/Audio Files/Bounces/take.wav"));
    const QString cache = path(QStringLiteral("Projects/Bounces/.take.wav"));
    for (const QString& f : {direct, below, insidePackage, audioFiles, cache})
        ASSERT_TRUE(grow(f, 500));
    ASSERT_TRUE(ticsJusqua([&] { return !bounces->liste().isEmpty(); }));
    ticsJusqua([] { return false; }, 4);
    ASSERT_EQ(bounces->liste().size(), 1);
    EXPECT_EQ(bounces->liste().first().chemin, direct);
    // Refused files must not linger as pending either.
    EXPECT_TRUE(bounces->enAttente().isEmpty());
}

// `prefixe` passes by the project's name and `dossier` by its parent folder. `cachee` and
// `bibliotheque` also sit in a "Bounces" folder, but a hidden folder and "Library" above them rule
// them out.
TEST_F(BounceWatchTest, TheSearchFindsAudioFilesByTheNameRules) {
    lancer(path(QStringLiteral("Projects/My Song.logicx")));
    const QString prefixe = path(QStringLiteral("Desktop/my song final.wav"));
    const QString dossier = path(QStringLiteral("Music/Exports/BOUNCES/final.wav"));
    const QString refuse = path(QStringLiteral("Desktop/final.wav"));
    const QString cachee = path(QStringLiteral("Desktop/.hidden/Bounces/final.wav"));
    const QString bibliotheque = path(QStringLiteral("Music/Library/Bounces/final.wav"));
    const QString texte = path(QStringLiteral("Desktop/Bounces/notes.txt"));
    for (const QString& f : {prefixe, dossier, refuse, cachee, bibliotheque, texte})
        ASSERT_TRUE(grow(f, 500));
    ASSERT_TRUE(ticsJusqua([&] { return bounces->liste().size() == 2; }));
    ticsJusqua([] { return false; }, 4);
    QStringList listed;
    for (const BounceFichier& b : bounces->liste())
        listed << b.chemin;
    // The order of acceptance is not fixed, so the paths are sorted; "Desktop" comes before
    // "Music".
    listed.sort();
    EXPECT_EQ(listed, (QStringList{prefixe, dossier}));
}

TEST_F(BounceWatchTest, NothingIsAcceptedWhileLogicRecords) {
    lancer(path(QStringLiteral("Projects/Song.logicx")));
    const QString f = path(QStringLiteral("Projects/Bounces/Song.wav"));
    ASSERT_TRUE(grow(f, 500));
    // The file has to be pending before recording begins, otherwise an empty list would prove
    // nothing.
    ASSERT_TRUE(enAttente(f));
    RecordState::current().set(true);
    // Eight ticks are twice what the same file is allowed once recording ends, so time alone
    // cannot explain the empty list.
    ticsJusqua([] { return false; }, 8);
    EXPECT_TRUE(bounces->liste().isEmpty());
    EXPECT_EQ(bounces->enAttente().value(f).taille, -1) << "the whole tick is skipped";
    RecordState::current().set(false);
    EXPECT_TRUE(ticsJusqua([&] { return bounces->liste().size() == 1; }, 4));
}

TEST_F(BounceWatchTest, QuittingLogicStopsBothSourcesAndAProjectChangeMovesTheWatch) {
    lancer(path(QStringLiteral("Projects/Song.logicx")));
    QDir().mkpath(path(QStringLiteral("Other/Next.logicx")));
    // The change becomes visible to the watcher through the tick that follows, as does the quit
    // further down.
    logic->model().setProjectPath(path(QStringLiteral("Other/Next.logicx")));
    tic();
    EXPECT_EQ(bounces->dossierSurveille(), path(QStringLiteral("Other")));
    EXPECT_TRUE(bounces->fluxActif());

    logic->quit();
    tic();
    EXPECT_EQ(bounces->projet(), std::nullopt);
    EXPECT_EQ(bounces->dossierSurveille(), std::nullopt);
    EXPECT_FALSE(bounces->fluxActif());
    EXPECT_FALSE(bounces->requeteActive());
    // Files written now are nobody's.
    ASSERT_TRUE(grow(path(QStringLiteral("Other/take.wav")), 500));
    // Both files would otherwise qualify, one as a direct child of the last watched folder and the
    // other through its "Bounces" parent.
    ASSERT_TRUE(grow(path(QStringLiteral("Desktop/Bounces/take.wav")), 500));
    ticsJusqua([] { return false; }, 5);
    EXPECT_TRUE(bounces->enAttente().isEmpty());

    // A new Logic run starts a new search, which counts only files created from then on.
    logic = sim::LogicBuilder().build();
    tic();
    EXPECT_TRUE(bounces->requeteActive());
    EXPECT_FALSE(bounces->fluxActif()) << "no project open";
    const QString after = path(QStringLiteral("Desktop/Bounces/after.wav"));
    ASSERT_TRUE(grow(after, 500));
    // A size of exactly one also shows that the new search left out Desktop/Bounces/take.wav,
    // written while Logic was not running.
    ASSERT_TRUE(ticsJusqua([&] { return bounces->liste().size() == 1; }));
    EXPECT_EQ(bounces->liste().first().chemin, after);
    EXPECT_EQ(bounces->liste().first().projet, QString());
}

TEST(FolderWatch, ReportsFilesOfNewSubfoldersAndSkipsWhatItIsTold) {
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("skip")));
    std::mutex mutex;
    QList<FileEvent> events;
    FolderWatch::Options options;
    options.skipHidden = true;
    options.skip = [](const QString& folder) { return folder.endsWith(QLatin1String("/skip")); };
    auto watch = FolderWatch::start(
        {root.path()},
        [&](const QList<FileEvent>& batch) {
            // The same lock guards `seen`, so a batch can arrive while the test is reading the
            // list.
            std::lock_guard lock(mutex);
            events += batch;
        },
        options);
    ASSERT_TRUE(watch);
    // Just the root counts: "skip" already exists but is left out.
    EXPECT_EQ(watch->folderCount(), 1);
    ASSERT_TRUE(writeAll(root.filePath(QStringLiteral("a/b/c.wav")), "x"));
    ASSERT_TRUE(writeAll(root.filePath(QStringLiteral("skip/d.wav")), "x"));
    ASSERT_TRUE(writeAll(root.filePath(QStringLiteral(".hidden/e.wav")), "x"));
    const QString c = root.filePath(QStringLiteral("a/b/c.wav"));
    // All of `bits` must be set in one event. With 0 the test holds for any event of that path, so
    // a false result means none was reported at all.
    auto seen = [&](const QString& p, std::uint32_t bits) {
        std::lock_guard lock(mutex);
        for (const FileEvent& e : events)
            if (e.path == p && (e.flags & bits) == bits) return true;
        return false;
    };
    // Only the file flag is asked for, because "a/b" is new and c.wav may exist before the watch
    // reaches it. f.wav is later written into a folder already followed, so it must show both
    // creation and modification.
    ASSERT_TRUE(pump([&] { return seen(c, FileEventFlag::itemIsFile); }));
    EXPECT_TRUE(
        seen(root.filePath(QStringLiteral("a")), FileEventFlag::itemIsDir | FileEventFlag::itemCreated));
    ASSERT_TRUE(writeAll(root.filePath(QStringLiteral("a/b/f.wav")), "x"));
    const QString f = root.filePath(QStringLiteral("a/b/f.wav"));
    ASSERT_TRUE(pump([&] {
        return seen(f, FileEventFlag::itemIsFile | FileEventFlag::itemCreated) &&
               seen(f, FileEventFlag::itemIsFile | FileEventFlag::itemModified);
    }));
    // These files were written before f.wav, so waiting for its events gave theirs time to arrive.
    EXPECT_FALSE(seen(root.filePath(QStringLiteral("skip/d.wav")), 0));
    EXPECT_FALSE(seen(root.filePath(QStringLiteral(".hidden/e.wav")), 0));
    // The root, "a" and "a/b".
    EXPECT_EQ(watch->folderCount(), 3);
    // The callback holds `events` and `mutex` by reference, so the watch has to end before they
    // do.
    watch.reset();
    EXPECT_EQ(FolderWatch::start({root.filePath(QStringLiteral("missing"))}, [](const QList<FileEvent>&) {}),
              nullptr);
}

// The paths do not exist, so the name alone decides. "a.ogg" is audio here although
// extensionAcceptee refuses that extension, so a file the search takes for audio can still be
// turned down by the rules.
TEST(AudioSearch, KnowsAudioFilesByTheirType) {
    const struct {
        const char* name;
        bool audio;
    } rows[] = {{"a.wav", true},  {"a.aiff", true}, {"a.flac", true}, {"a.mp3", true},    {"a.ogg", true},
                {"a.txt", false}, {"a.png", false}, {"wav", false},   {"a.logicx", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(AudioSearch::isAudio(QStringLiteral("/h/") + QString::fromLatin1(r.name)), r.audio);
    }
}

} // namespace
} // namespace vl::test
