/*
 * Exercises the bounce watcher without any window: the stored list and its JSON file, the waiting
 * stage of a new file, notifications, playback and the actions on an entry. A path handed to
 * candidat() waits while verifierEnAttente() compares its sizes, and once stable it is listed,
 * saved and announced; ajouter() goes straight to that last stage. The fixture stands in for the
 * notification centre, the workspace, file reveal and Logic, and delays are driven by advancing
 * env.clock(), which lets a test look at both sides of a limit. Where the project's name or folder
 * matters, tic() has to run once the project is open.
 */
#include "bounces/Bounces.h"

#include "BounceFiles.h"
#include "TestEnv.h"
#include "core/Defaults.h"
#include "desktop/Reveal.h"
#include "notifications/DesktopNotifications.h"
#include "texts/UiLanguage.h"
#include "workspace/InProcessWorkspace.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMimeData>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

// The list, its file and the watcher's own steps, with Logic answered by plain values.
class BouncesTest : public EnvTest {
protected:
    // The handler answers success for any list of paths, so a test reads Reveal::requests()
    // instead of opening a file manager. It is set through a static call and outlives the fixture
    // unless the destructor resets it.
    BouncesTest() {
        Reveal::setHandler([](const QStringList&) { return true; });
    }
    ~BouncesTest() override { Reveal::reset(); }

    QString path(const QString& relative) const { return QDir(env.root()).filePath(relative); }
    // A Bounces whose Logic runs with `projet` open (none: Logic runs without a project).
    std::unique_ptr<Bounces> withProject(std::optional<QString> projet) {
        // Logic's state is set before the watcher exists. Neither the list file nor the project is
        // read here: a test calls charger(), demarrer() or tic() itself, which is what makes the
        // state before those calls testable.
        logic.show(projet);
        auto b = std::make_unique<Bounces>();
        b->setSearchFolders({});
        return b;
    }
    // Three checks of a stable file accept it.
    static void threeChecks(Bounces& b) {
        // The first pass records the size, the second finds it equal once, the third accepts. The
        // clock does not move between them, so it is the number of checks that counts here and not
        // the time elapsed.
        for (int i = 0; i < 3; ++i)
            b.verifierEnAttente();
    }

    // The centre is declared before the scope that refers to it, so it is built first and
    // destroyed last. A Bounces local to a test body is gone before any of these members.
    RecordingNotificationCenter centre;
    ScopedNotificationCenter centreScope{centre};
    ScopedWorkspace workspace;
    RunningLogic logic;
};

TEST_F(BouncesTest, ListFileIsCompactWithDatesSince2001) {
    // Both dates are exact in binary (halves and quarters), so the round trip can be compared with
    // plain equality. The second entry has an empty project, which must come back as empty and not
    // make the file unreadable.
    const QList<BounceFichier> liste{
        {QStringLiteral("/h/Song/Bounces/Song.wav"), QStringLiteral("Song"), 1.5},
        {QStringLiteral("/h/b.wav"), QString(), 789012345.25}};
    const QByteArray bytes = BounceListFile::encoder(liste);
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.startsWith("[{"));
    EXPECT_EQ(BounceListFile::decoder(bytes), liste);
    // 2001-01-01 UTC plus 1.5 s.
    EXPECT_EQ(liste[0].dateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC));
    EXPECT_EQ(liste[0].nom(), QStringLiteral("Song.wav"));

    // Decoding is all or nothing: one faulty element rejects the whole array, so the row with a
    // good and a bad element expects -1 and not 1. The dates of 1e16 s would be 1e19 ms, more than
    // a signed 64-bit count of milliseconds can hold (about 9.2e18).
    const struct {
        const char* why;
        const char* json;
        int count; // -1: unreadable
    } rows[] = {
        {"empty array", "[]", 0},
        {"keys in any order, escaped slash", R"([{"date":3,"projet":"P","chemin":"\/h\/a.wav"}])", 1},
        {"one element without projet",
         R"([{"chemin":"/a.wav","projet":"P","date":1},{"chemin":"/b.wav","date":2}])", -1},
        {"date as text", R"([{"chemin":"/a.wav","projet":"","date":"2024-01-01"}])", -1},
        {"date beyond any calendar", R"([{"chemin":"/a.wav","projet":"","date":1e16}])", -1},
        {"date before any calendar", R"([{"chemin":"/a.wav","projet":"","date":-1e16}])", -1},
        {"chemin as number", R"([{"chemin":1,"projet":"","date":1}])", -1},
        {"not an array", R"({"chemin":"/a.wav","projet":"","date":1})", -1},
        {"element not an object", R"([1])", -1},
        {"not JSON", "[{", -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        const auto decoded = BounceListFile::decoder(r.json);
        // The -1 keeps an unreadable file apart from a readable empty list, which decodes to a
        // value of size 0.
        EXPECT_EQ(decoded ? int(decoded->size()) : -1, r.count);
    }
}

TEST_F(BouncesTest, FortyEntriesAreLoadedWholeThenAnAcceptanceKeepsThirty) {
    QList<BounceFichier> stored;
    // Dates fall from 1000 to 961, so the stored order is newest first, the order the list keeps.
    for (int i = 0; i < 40; ++i)
        stored.append({path(QStringLiteral("old/%1.wav").arg(i)), QStringLiteral("Old"), 1000.0 - i});
    ASSERT_TRUE(writeAll(Bounces::fichier(), BounceListFile::encoder(stored)));
    auto b = withProject(path(QStringLiteral("Song.logicx")));
    b->charger();
    // Loading does not trim: the limit is applied at the next acceptance. Every loaded path also
    // becomes known, so that old files are not announced as new ones.
    EXPECT_EQ(b->liste().size(), 40);
    EXPECT_EQ(b->deja().size(), 40);

    // Makes the open project known to the watcher, so the new entry gets the name "Song", the
    // package's file name without its ending.
    b->tic();
    const QString nouveau = path(QStringLiteral("Bounces/Song.wav"));
    ASSERT_TRUE(writeWav(nouveau, 0.1));
    b->ajouter(nouveau);
    ASSERT_EQ(b->liste().size(), Bounces::kMaximum);
    EXPECT_EQ(b->liste().first().chemin, nouveau);
    EXPECT_EQ(b->liste().first().projet, QStringLiteral("Song"));
    // The new entry takes one of the thirty places and stored[0] to stored[28] fill the other
    // twenty-nine; stored[29] to stored[39] are cut.
    EXPECT_EQ(b->liste().last().chemin, stored[28].chemin);
    // The file is rewritten with the trimmed list, so memory and disk agree after each acceptance.
    EXPECT_EQ(BounceListFile::decoder(readAll(Bounces::fichier())), b->liste());

    // One entry per path: accepting it again changes nothing while it is known.
    b->ajouter(nouveau);
    EXPECT_EQ(b->liste().size(), Bounces::kMaximum);
    EXPECT_EQ(centre.added().size(), 1);
}

TEST_F(BouncesTest, AnUndecodableListFileIsKeptAsideBeforeTheNextSave) {
    // The first element is valid and the second has no date, which is enough to make the whole
    // file undecodable.
    const QByteArray bad = R"([{"chemin":"/a.wav","projet":"P","date":1},{"chemin":"/b.wav","projet":"P"}])";
    ASSERT_TRUE(writeAll(Bounces::fichier(), bad));
    auto b = withProject(std::nullopt);
    b->charger();
    EXPECT_TRUE(b->liste().isEmpty());
    EXPECT_EQ(readAll(Bounces::fichier()), bad) << "reading never rewrites";

    const QString nouveau = path(QStringLiteral("Desktop/Bounces/Mix.wav"));
    ASSERT_TRUE(writeWav(nouveau, 0.1));
    // This acceptance saves the list over the unreadable file. The old bytes must be moved to
    // another name first, or the user's entries would be lost with this write.
    b->ajouter(nouveau);
    EXPECT_EQ(BounceListFile::decoder(readAll(Bounces::fichier()))->size(), 1);
    const QStringList beside = QDir(QFileInfo(Bounces::fichier()).path())
                                   .entryList({QStringLiteral("bounces.json.*")}, QDir::Files | QDir::Hidden);
    // The pattern needs a further dot after "json", so the live list file does not match it.
    // Exactly one copy is expected, byte for byte the original.
    ASSERT_EQ(beside.size(), 1);
    EXPECT_EQ(readAll(QFileInfo(Bounces::fichier()).dir().filePath(beside.first())), bad);
}

TEST_F(BouncesTest, AMissingListFileIsNotWrittenAtStart) {
    auto b = withProject(std::nullopt);
    // Starting with no list file leaves the disk untouched: not even the folder for it is created.
    // The first acceptance has to create both the folder and the file.
    b->demarrer();
    EXPECT_TRUE(b->started());
    EXPECT_FALSE(QFileInfo::exists(Bounces::fichier()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Bounces::fichier()).path()));
    const QString nouveau = path(QStringLiteral("Desktop/Bounces/Mix.wav"));
    ASSERT_TRUE(writeWav(nouveau, 0.1));
    b->ajouter(nouveau);
    EXPECT_EQ(BounceListFile::decoder(readAll(Bounces::fichier()))->size(), 1);
}

TEST_F(BouncesTest, AFileIsAcceptedAfterThreeEqualSizesAboveZero) {
    auto b = withProject(path(QStringLiteral("Song.logicx")));
    b->tic();
    const QString f = path(QStringLiteral("Bounces/Song.wav"));
    ASSERT_TRUE(grow(f, 100));
    b->candidat(f, BounceSource::projet);
    // A pending record starts with size -1, which no real file can have, so the first check always
    // counts as a change and never as an equal size. The third field is the moment the wait began.
    ASSERT_EQ(b->enAttente().value(f), (Bounces::Attente{-1, 0, env.clock().now()}));

    // Each row builds on the record left by the one before. Growing from 150 to 160 throws away
    // the equal size already counted; 160 then has to be seen three times in a row, as stable 0,
    // stable 1 and acceptance.
    const struct {
        const char* why;
        int growBy;          // bytes written before the check
        std::int64_t taille; // the record after it; -2: accepted
        int stable;
    } steps[] = {
        {"first check records the size", 0, 100, 0},
        {"still growing", 50, 150, 0},
        {"same size once", 0, 150, 1},
        {"growing again resets", 10, 160, 0},
        {"same size", 0, 160, 1},
        {"third equal size accepts", 0, -2, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.why);
        if (s.growBy) {
            ASSERT_TRUE(grow(f, s.growBy));
        }
        env.clock().advance(Bounces::kPeriode);
        b->verifierEnAttente();
        // Acceptance removes the record, so there is no size or count left to compare and the
        // row's `stable` is not read.
        if (s.taille == -2) {
            EXPECT_FALSE(b->enAttente().contains(f));
        } else {
            ASSERT_TRUE(b->enAttente().contains(f));
            EXPECT_EQ(b->enAttente().value(f).taille, s.taille);
            EXPECT_EQ(b->enAttente().value(f).stable, s.stable);
        }
    }
    ASSERT_EQ(b->liste().size(), 1);
    EXPECT_EQ(b->liste().first().chemin, f);
    EXPECT_EQ(b->liste().first().projet, QStringLiteral("Song"));
    // The date is the clock's time at the moment of acceptance, counted from 2001, not the time
    // the file was first seen.
    EXPECT_DOUBLE_EQ(b->liste().first().date, env.clock().wallTime() - kSecondsTo2001);
}

TEST_F(BouncesTest, EmptyFilesWaitAndVanishedFilesAreDroppedAfterThirtySeconds) {
    auto b = withProject(std::nullopt);
    const QString empty = path(QStringLiteral("Desktop/Bounces/empty.wav"));
    const QString parti = path(QStringLiteral("Desktop/Bounces/gone.wav"));
    ASSERT_TRUE(writeAll(empty, {}));
    ASSERT_TRUE(grow(parti, 10));
    // Both files exist when they are reported; one is deleted only afterwards, so that it vanishes
    // while pending.
    b->candidat(empty, BounceSource::spotlight);
    b->candidat(parti, BounceSource::spotlight);
    ASSERT_EQ(b->enAttente().size(), 2);
    QFile::remove(parti);

    // 30 s after it became pending the vanished file is still waiting; just past it, it is dropped.
    for (int i = 0; i < 20; ++i) {
        env.clock().advance(Bounces::kPeriode);
        b->verifierEnAttente();
    }
    EXPECT_TRUE(b->enAttente().contains(parti));
    // The limit is strict. The twenty periods above add up to 30 s, at which the file is still
    // kept; at 30.1 s the next check drops it.
    env.clock().advance(0.1);
    b->verifierEnAttente();
    EXPECT_FALSE(b->enAttente().contains(parti));

    // An empty file waits for as long as it exists, then is accepted once it holds something.
    for (int i = 0; i < 40; ++i) {
        env.clock().advance(Bounces::kPeriode);
        b->verifierEnAttente();
    }
    // Forty further periods are twice the limit for a vanished file, yet the empty one stays,
    // because its age does not matter while it exists. Its size 0 was equal at each check, and
    // equal zeros do not lead to acceptance.
    EXPECT_EQ(b->enAttente().value(empty).taille, 0);
    ASSERT_TRUE(grow(empty, 20));
    threeChecks(*b);
    EXPECT_FALSE(b->enAttente().contains(empty));
    ASSERT_EQ(b->liste().size(), 1);
    EXPECT_EQ(b->liste().first().projet, QString()) << "no project open";
}

TEST_F(BouncesTest, NoveltyTakesAListedFileAgainOnlyWhenWrittenLater) {
    auto b = withProject(std::nullopt);
    const QString f = path(QStringLiteral("Desktop/Bounces/mix.wav"));
    ASSERT_TRUE(writeWav(f, 0.1));
    EXPECT_TRUE(b->estNouveau(f)) << "never accepted";
    b->ajouter(f);
    const double listed = b->liste().first().date;

    // A listed file is new again only if its modification date is more than 3 s after the date of
    // its entry: exactly 3 s is still the same bounce, 3.5 s is another one.
    const struct {
        const char* why;
        double modifiedAfterListing;
        bool nouveau;
    } rows[] = {
        {"written before its listing", -10, false},
        {"written 3 s after its listing", 3, false},
        {"written 3.5 s after its listing", 3.5, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        ASSERT_TRUE(setModified(f, listed + r.modifiedAfterListing));
        // estNouveau() is more than a question: when it answers true it also takes the path out of
        // deja(), and this is what allows ajouter() to accept the path again. When it answers
        // false the path stays known.
        EXPECT_EQ(b->estNouveau(f), r.nouveau);
        EXPECT_EQ(b->deja().contains(f), !r.nouveau) << "a new file is forgotten";
        b->ajouter(f); // known again for the next row
    }

    // Removed from the list but still known: new whenever it is reported with a readable date.
    b->retirer(b->liste().first());
    EXPECT_TRUE(b->deja().contains(f));
    ASSERT_TRUE(setModified(f, listed - 100));
    EXPECT_TRUE(b->estNouveau(f));
    b->ajouter(f);
    // Known but gone: no modification date, not new.
    QFile::remove(f);
    EXPECT_FALSE(b->estNouveau(f));
}

TEST_F(BouncesTest, BouncingAgainToAListedPathReplacesItsEntry) {
    auto b = withProject(path(QStringLiteral("Song.logicx")));
    b->tic();
    const QString f = path(QStringLiteral("Bounces/Song.wav"));
    const QString g = path(QStringLiteral("Bounces/Song 2.wav"));
    ASSERT_TRUE(writeWav(f, 0.1));
    ASSERT_TRUE(writeWav(g, 0.1));
    b->ajouter(f);
    b->ajouter(g);
    // The list is now g, f, so last() is f's entry. A modification 60 s after its date is well
    // past the 3 s tolerance, and candidat() takes the known path again.
    ASSERT_TRUE(setModified(f, b->liste().last().date + 60));
    env.clock().advance(60);
    b->candidat(f, BounceSource::projet);
    threeChecks(*b);
    // The order turns from g, f to f, g without growing. The three notifications are f, g and f
    // again, and the last uses the same identifier as the first because it is built from the path.
    ASSERT_EQ(b->liste().size(), 2);
    EXPECT_EQ(b->liste().first().chemin, f);
    ASSERT_EQ(centre.added().size(), 3);
    EXPECT_EQ(centre.added().last().identifier, QStringLiteral("bounce-") + f);
}

// The title follows the chosen language. The body joins file name and project with a dot, and an
// empty project drops the separator too. Markup and line breaks in a project name reach the
// request unchanged; escaping happens later, in DesktopNotifications.
TEST_F(BouncesTest, NotificationsNameTheFileAndProjectAsPlainText) {
    const struct {
        const char* lang;
        const char* projet;
        const char* title;
        const char* body;
    } rows[] = {
        {"en", "Song", "Bounce ready", "Song.wav · Song"},
        {"fr", "Song", "Bounce prêt", "Song.wav · Song"},
        {"es", "", "Bounce listo", "Song.wav"},
        {"en", "<b>Loud</b> & \"Co\"\nTwo", "Bounce ready", "Song.wav · <b>Loud</b> & \"Co\"\nTwo"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lang);
        UiLanguage::choose(QString::fromLatin1(r.lang));
        // A fresh centre for each row lets the counts start from zero; it takes the place of the
        // fixture's until the end of the iteration.
        RecordingNotificationCenter recording;
        ScopedNotificationCenter scope(recording);
        const BounceFichier entree{QStringLiteral("/h/Bounces/Song.wav"), QString::fromUtf8(r.projet), 1};
        Bounces::notifier(entree);
        EXPECT_EQ(recording.authorizationRequests(), 1);
        ASSERT_EQ(recording.added().size(), 1);
        const NotificationRequest n = recording.added().first();
        EXPECT_EQ(n.identifier, QStringLiteral("bounce-/h/Bounces/Song.wav"));
        EXPECT_EQ(n.title, QString::fromUtf8(r.title));
        EXPECT_EQ(n.body, QString::fromUtf8(r.body));
        // The path travels in userInfo under "chemin", the key the click handler reads, so the two
        // must change together.
        EXPECT_EQ(n.userInfo, (QVariantMap{{QStringLiteral("chemin"), entree.chemin}}));
    }
    // The desktop's service may read markup: the body goes out escaped.
    EXPECT_EQ(DesktopNotifications::escapedBody(QStringLiteral("a <b>x</b> & y")),
              QStringLiteral("a &lt;b&gt;x&lt;/b&gt; &amp; y"));
}

TEST_F(BouncesTest, RefusedNotificationsStillListTheBounce) {
    // Permission is still requested once, but the refusal only suppresses the notification;
    // listing and saving must not depend on it.
    centre.setGranted(false);
    auto b = withProject(std::nullopt);
    const QString f = path(QStringLiteral("Desktop/Bounces/mix.wav"));
    ASSERT_TRUE(writeWav(f, 0.1));
    b->ajouter(f);
    EXPECT_EQ(b->liste().size(), 1);
    EXPECT_EQ(BounceListFile::decoder(readAll(Bounces::fichier()))->size(), 1);
    EXPECT_EQ(centre.authorizationRequests(), 1);
    EXPECT_TRUE(centre.added().isEmpty());
}

TEST_F(BouncesTest, ANotificationClickRevealsTheFileOrOpensItsFolder) {
    auto b = withProject(std::nullopt);
    b->demarrer();
    const QString present = path(QStringLiteral("Desktop/Bounces/here.wav"));
    const QString gone = path(QStringLiteral("Desktop/Bounces/gone.wav"));
    ASSERT_TRUE(writeWav(present, 0.1));
    Bounces::notifier({present, {}, 1});
    Bounces::notifier({gone, {}, 1});
    // The counter is static and keeps what earlier tests added, so only differences from this
    // value mean anything.
    const int finder = Bounces::finderDevantDemandes();

    ASSERT_TRUE(centre.click(QStringLiteral("bounce-") + present)) << "completes at once";
    EXPECT_TRUE(Reveal::requests().isEmpty()) << "the work runs after the answer";
    ASSERT_TRUE(pump([] { return !Reveal::requests().isEmpty(); }));
    EXPECT_EQ(Reveal::requests(), QList<QStringList>{{present}});
    // The file manager is brought forward after a delay: not yet 0.2 s after the reveal, but done
    // by 0.3 s.
    env.clock().advance(0.2);
    EXPECT_EQ(Bounces::finderDevantDemandes(), finder);
    env.clock().advance(0.1);
    EXPECT_EQ(Bounces::finderDevantDemandes(), finder + 1);

    ASSERT_TRUE(centre.click(QStringLiteral("bounce-") + gone));
    ASSERT_TRUE(pump([&] { return !workspace.workspace().openedURLs().isEmpty(); }));
    EXPECT_EQ(workspace.workspace().openedURLs(),
              QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("Desktop/Bounces")))});
    env.clock().advance(1);
    EXPECT_EQ(Bounces::finderDevantDemandes(), finder + 1) << "no file manager step for a gone file";
    EXPECT_EQ(Reveal::requests().size(), 1);

    // Without a path the answer only completes.
    bool completed = false;
    // The path here is a number instead of text and counts as no path. The completion callback
    // still has to run, since the notification centre waits for it.
    b->delegue().didReceive({QStringLiteral("x"), {}, {}, {{QStringLiteral("chemin"), 3}}},
                            [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(b->delegue().willPresent({}), 18);
}

TEST_F(BouncesTest, PlayingStopsSwitchesAndEndsOnTheClock) {
    auto b = withProject(std::nullopt);
    // ecouter() works from the path in the entry it is given; none of these four was accepted into
    // the list.
    const BounceFichier dix{path(QStringLiteral("b/ten.wav")), {}, 1};
    const BounceFichier deux{path(QStringLiteral("b/two.wav")), {}, 2};
    const BounceFichier parti{path(QStringLiteral("b/gone.wav")), {}, 3};
    const BounceFichier texte{path(QStringLiteral("b/notes.wav")), {}, 4};
    ASSERT_TRUE(writeWav(dix.chemin, 10));
    ASSERT_TRUE(writeWav(deux.chemin, 2));
    ASSERT_TRUE(writeAll(texte.chemin, "not audio at all"));
    int changes = 0;
    QObject::connect(b.get(), &Bounces::lectureChanged, [&] { ++changes; });

    b->ecouter(dix);
    EXPECT_EQ(b->lecture(), dix.chemin);
    b->ecouter(dix);
    EXPECT_EQ(b->lecture(), std::nullopt) << "a second press stops it";
    b->ecouter(dix);
    b->ecouter(deux);
    EXPECT_EQ(b->lecture(), deux.chemin) << "switching";
    // The two-second file ends 2.2 s after its start: at 2.1 s it still plays, at 2.25 s it does
    // not. The 20 s that follow also pass the 10.2 s end checks left over from the stopped
    // ten-second players.
    env.clock().advance(2.1);
    EXPECT_EQ(b->lecture(), deux.chemin) << "not before duration + 0.2 s";
    env.clock().advance(0.15);
    EXPECT_EQ(b->lecture(), std::nullopt);
    env.clock().advance(20);
    EXPECT_EQ(b->lecture(), std::nullopt) << "the first player's end check changes nothing";

    b->ecouter(dix);
    env.clock().advance(5);
    b->retirer(dix);
    EXPECT_EQ(b->lecture(), dix.chemin) << "removing the playing entry leaves it playing";
    // Here 5 + 5.1 gives 10.1 s, just short of the 10.2 s end, and another 0.2 s goes past it.
    env.clock().advance(5.1);
    EXPECT_EQ(b->lecture(), dix.chemin);
    env.clock().advance(0.2);
    EXPECT_EQ(b->lecture(), std::nullopt) << "about 10.2 s after it started";

    // A missing file and one that is not audio behave alike: what was playing stops, and nothing
    // takes its place.
    for (const BounceFichier& unplayable : {parti, texte}) {
        SCOPED_TRACE(unplayable.nom().toStdString());
        b->ecouter(dix);
        b->ecouter(unplayable);
        EXPECT_EQ(b->lecture(), std::nullopt);
    }
    // Start, stop, start, switch and end make 5; the second run of the ten-second file adds 2;
    // each unplayable file adds a start and a stop, 4 more. The switch counts once, so no stopped
    // state is announced in between.
    EXPECT_EQ(changes, 11) << "announced only when it changes";
}

TEST_F(BouncesTest, CopyShowAndTheProjectsFolder) {
    const QString projet = path(QStringLiteral("Projects/Song.logicx"));
    auto b = withProject(projet);
    EXPECT_EQ(b->dossierBounces(), std::nullopt) << "no project seen yet";
    b->ouvrirDossierBounces();
    EXPECT_TRUE(workspace.workspace().openedURLs().isEmpty());

    b->tic();
    // Without a Bounces folder the answer is the folder holding the project. No tic() follows
    // mkpath() below, so the subfolder is looked for at each call and not remembered from the last
    // tick.
    EXPECT_EQ(b->dossierBounces(), path(QStringLiteral("Projects")));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Projects/Bounces"))));
    EXPECT_EQ(b->dossierBounces(), path(QStringLiteral("Projects/Bounces")));
    b->ouvrirDossierBounces();
    EXPECT_EQ(workspace.workspace().openedURLs(),
              QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("Projects/Bounces")))});

    const BounceFichier gone{path(QStringLiteral("Projects/Bounces/gone.wav")), {}, 1};
    b->copier(gone);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->urls(), QList<QUrl>{gone.url()}) << "copied even when the file is gone";

    // With the file gone there is nothing to select, so its containing folder is opened instead.
    b->montrerDansFinder(gone);
    EXPECT_TRUE(Reveal::requests().isEmpty());
    EXPECT_EQ(workspace.workspace().openedURLs().last(),
              QUrl::fromLocalFile(path(QStringLiteral("Projects/Bounces"))));
    const BounceFichier here{path(QStringLiteral("Projects/Bounces/here.wav")), {}, 1};
    ASSERT_TRUE(writeWav(here.chemin, 0.1));
    // The clock has not moved since the folder was opened and the missing file shown, so their
    // delayed steps are still pending and not in this count. Together with the showing below, they
    // make the 3 expected after 0.3 s.
    const int finder = Bounces::finderDevantDemandes();
    b->montrerDansFinder(here);
    EXPECT_EQ(Reveal::requests(), QList<QStringList>{{here.chemin}});
    env.clock().advance(0.3);
    EXPECT_EQ(Bounces::finderDevantDemandes(), finder + 3)
        << "opening the folder and each showing bring the file manager forward";
}

} // namespace
} // namespace vl::test
