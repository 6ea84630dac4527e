/*
 * Runs the creation of a track with a patch from end to end against a simulated Logic, first
 * through the Library, then through the Browser, and finally checks the Library refresh. A test
 * builds Logic with logic(), calls create() or refresh(), which run the job to its end, and then
 * compares the message, the remaining tracks, the recorded steps and the report files. Logic has
 * to be built before create(), which otherwise answers that it is not open. The cached search
 * field is shared by all runs, so the fixture and the loops clear it. Steps and reports are in
 * French whatever language the message has.
 */
#include "../logic/DriverFixture.h"

#include "patches/LibraryControls.h"
#include "patches/LibraryRefresh.h"
#include "patches/PatchIndexer.h"
#include "patches/PatchTrackCreation.h"
#include "rack/Rack.h"

#include "sim/AppBundle.h"
#include "texts/UiLanguage.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <optional>

namespace vl {
namespace {

using sim::Language;
using sim::LibraryOptions;
using sim::LogicBuilder;

class TrackCreationTest : public test::DriverTest {
protected:
    // cachedField() outlives a single test. Without this reset a run could start from a field
    // found in an earlier simulated Logic.
    TrackCreationTest() { LibraryControls::cachedField() = {}; }

    // A user patch package in the temporary home.
    TarnlyPatch userPatch(const QString& name) {
        const QString path =
            env.folders().inHome(QStringLiteral("Music/Audio Music Apps/Patches/Instrument/Strings/") + name +
                                 QStringLiteral(".patch"));
        // An empty folder is enough for these tests: no "data.plist" is written into the package.
        QDir().mkpath(path);
        return {path, QStringLiteral("Strings"), QStringLiteral("Orchestra"), name};
    }

    // Logic with two tracks, "Piano" selected and the inspector shown; deleting a track asks first.
    static LogicBuilder logic(Language language, const LibraryOptions& options = {}) {
        LogicBuilder b;
        // Tracks are counted from 1 here, so {1} selects "Piano".
        b.language(language).track(QStringLiteral("Piano")).track(QStringLiteral("Bass")).selected({1});
        b.library(options).on(QStringLiteral("inspector"));
        return b;
    }

    // Returns whether the patch was loaded, with the sentence shown to the user. A new maker is
    // used for each call, so steps holds this run alone, and it is read only after run() has
    // brought the job to its end.
    std::pair<bool, QString> create(const TarnlyPatch& patch, QStringList* steps = nullptr) {
        PatchTrackMaker maker;
        const auto result = run(createPatchTrack(maker, patch));
        if (steps) *steps = texts(maker);
        return result;
    }

    QString report(const char* name) const {
        QFile file(QDir(env.folders().developer()).filePath(QString::fromUtf8(name)));
        // A report that was never written reads as an empty text, so a test looking for a sentence
        // in it fails on its own expectation.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static QStringList names(sim::SimulatedLogic& l) {
        QStringList out;
        for (const auto& t : l.model().tracks().tracks())
            out.append(t.name);
        return out;
    }

    // The rack, through which track creation reads the selected track's name.
    Rack m_rack;
    // Optional so that a test can reset() it and take the rack away, which leaves the selected
    // track's name unreadable. It is declared after m_rack and so is destroyed before the rack it
    // refers to.
    std::optional<ScopedRack> m_rackInstalled{std::in_place, m_rack};
};

// ---- The Library ----

TEST_F(TrackCreationTest, LibraryShownFindsThePatchAtOnce) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        // Each language needs a session and a field cache of its own, since the loop runs inside
        // one test and the fixture's constructor clears the cache only once.
        test::FreshLogicSession session;
        LibraryControls::cachedField() = {};
        const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
        auto l = logic(language).on(QStringLiteral("library")).build();
        QStringList steps;
        const auto [ok, message] = create(cello, &steps);
        EXPECT_TRUE(ok) << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("✓ New track “Cello”"));
        EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass", "Cello"}));
        // Attempt 1 present and attempt 2 absent together prove that a single search was enough.
        EXPECT_TRUE(steps.contains(QStringLiteral("recherche tapée (essai 1)")));
        EXPECT_FALSE(steps.contains(QStringLiteral("recherche tapée (essai 2)")));
        EXPECT_TRUE(steps.contains(QStringLiteral("✓ piste renommée : patch chargé")));
        // The Library was the user's: it stays shown.
        EXPECT_TRUE(l->model().isOn(QStringLiteral("library")));
        EXPECT_TRUE(Defaults::current().contains(QStringLiteral("champBibliothequeX")));
    }
}

TEST_F(TrackCreationTest, HiddenLibraryIsShownThenClosedAgain) {
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    // logic() turns on the inspector but not the Library, so the job has to show the panel itself
    // and is then expected to hide it again.
    auto l = logic(Language::fr).build();
    QStringList steps;
    const auto [ok, message] = create(cello, &steps);
    EXPECT_TRUE(ok) << message.toStdString();
    EXPECT_TRUE(
        steps.contains(QStringLiteral("Bibliothèque basculée (« Afficher la Bibliothèque »), essai 1")))
        << steps.join('\n').toStdString();
    EXPECT_FALSE(l->model().isOn(QStringLiteral("library")));
    EXPECT_TRUE(
        steps.contains(QStringLiteral("Bibliothèque refermée (Présentation ▸ Masquer la Bibliothèque)")))
        << steps.join('\n').toStdString();
}

TEST_F(TrackCreationTest, SlowLibraryIsFoundAfterTheSecondSearch) {
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    LibraryOptions options;
    // The first search comes back empty although the patch exists, so success depends on a second
    // attempt.
    options.emptySearches = 1;
    auto l = logic(Language::en, options).on(QStringLiteral("library")).build();
    QStringList steps;
    const auto [ok, message] = create(cello, &steps);
    EXPECT_TRUE(ok) << message.toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("recherche tapée (essai 2)")));
    EXPECT_TRUE(steps.contains(QStringLiteral("focus de la Bibliothèque ramené sur Réglage")));
    EXPECT_EQ(names(*l).last(), QStringLiteral("Cello"));
}

// The interface speaks the language of Logic here, so the message is checked in each.
TEST_F(TrackCreationTest, PatchNotInTheLibraryRemovesTheEmptyTrack) {
    const QMap<QString, QString> expected{
        {"en", "“Viola” was not found in Logic's Library (empty track removed)."},
        {"fr", "«\u00a0Viola\u00a0» est introuvable dans la Bibliothèque de Logic (piste vide supprimée)."},
        {"es", "No se encontró «Viola» en la Biblioteca de Logic (pista vacía eliminada)."},
    };
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        // Logic's language and the language of the messages are set separately. Without this call
        // the message would not follow the loop.
        UiLanguage::choose(sim::languageCode(language));
        LibraryControls::cachedField() = {};
        // Not used by the failing run; it is the patch that the second creation at the end of the
        // loop has to load.
        const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
        auto l = logic(language).on(QStringLiteral("library")).build();
        // Neither on disk nor in the simulated Library, so the search for "Viola" can only come
        // back without it.
        const TarnlyPatch missing{QStringLiteral("/nowhere/Viola.patch"), {}, {}, QStringLiteral("Viola")};
        const auto [ok, message] = create(missing);
        EXPECT_FALSE(ok);
        EXPECT_EQ(message, expected.value(sim::languageCode(language)));
        EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass"}));
        // The message is translated but the report is not: the same French sentence is expected in
        // all three languages.
        EXPECT_TRUE(
            report("diagnostic-patch.txt")
                .contains(QStringLiteral("Échec : patch introuvable dans les résultats de recherche")));
        // Logic's confirmation was answered: nothing blocks the next creation.
        EXPECT_EQ(l->model().window(QStringLiteral("dialog:deleteTracks")), nullptr);
        EXPECT_TRUE(create(cello).first);
    }
}

// In all three cases the patch is missing; they differ in what happens to the track made for it.
// Where it cannot be deleted, "Inst 3" stays and the message asks the user to delete it, and in no
// case may a confirmation dialog be left open.
TEST_F(TrackCreationTest, TheEmptyTrackIsDeletedOnlyWhenSafeAndWhatHappenedIsSaid) {
    struct Case {
        const char* why;
        // Changes the builder before build(), for faults that have to be there from the start.
        std::function<void(LogicBuilder&)> setUp;
        // Something lands on the new track before it is deleted.
        bool regionOnNewTrack;
        QStringList after;
        const char* message;
    };
    const Case cases[] = {
        {"Logic deletes without asking",
         [](LogicBuilder& b) { b.deleteWithoutDialog(); },
         false,
         {"Piano", "Bass"},
         "“Viola” was not found in Logic's Library (empty track removed)."},
        {"no Delete Track command",
         [](LogicBuilder& b) { b.missing(QStringLiteral("track.delete")); },
         false,
         {"Piano", "Bass", "Inst 3"},
         "“Viola” was not found in Logic's Library (the empty track could not be deleted: delete it in "
         "Logic)."},
        {"a track holding a region is never deleted",
         [](LogicBuilder&) {},
         true,
         {"Piano", "Bass", "Inst 3"},
         "“Viola” was not found in Logic's Library (the empty track could not be deleted: delete it in "
         "Logic)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LibraryControls::cachedField() = {};
        LogicBuilder b = logic(Language::en).on(QStringLiteral("library"));
        // Has to come before build(), which turns the builder's settings into the running Logic.
        c.setUp(b);
        auto l = b.build();
        // With "Piano" and "Bass" present the new track will be called "Inst 3". The region is put
        // under that name before create() makes the track, so it is already there when deletion is
        // considered.
        if (c.regionOnNewTrack)
            l->model().regions().addRegion(QStringLiteral("Take"), QStringLiteral("Inst 3"));
        const TarnlyPatch missing{QStringLiteral("/nowhere/Viola.patch"), {}, {}, QStringLiteral("Viola")};
        const auto [ok, message] = create(missing);
        EXPECT_FALSE(ok);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_EQ(names(*l), c.after);
        EXPECT_EQ(l->model().window(QStringLiteral("dialog:deleteTracks")), nullptr);
    }
}

// A factory patch that the search does not find is looked up in the index file. If it is listed,
// its line is removed and the message says that the sound pack is missing; if not, the usual "not
// found" sentence is given.
TEST_F(TrackCreationTest, MissingFactoryPatchIsDroppedFromTheIndex) {
    auto l = logic(Language::en).on(QStringLiteral("library")).build();
    const QString path =
        QStringLiteral("/Applications/Logic Pro.app/Contents/Resources/Patches/Instrument/Harp.patch");
    QDir().mkpath(PatchIndexer::folder());
    const QString indexPath = QDir(PatchIndexer::folder()).filePath(QStringLiteral("patches-apple.tsv"));
    {
        // The inner block closes the file, and so flushes it, before create() reads and rewrites
        // it.
        QFile index(indexPath);
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // The blank line and the missing newline at the end are deliberate: the rewritten file has
        // to keep both, with just the "Harp" line gone.
        index.write((QStringLiteral("/a\tx\n\n") + path + QStringLiteral("\tApple\tHarp\n/b\ty")).toUtf8());
    }
    const auto [ok, message] = create({path, QStringLiteral("Apple"), {}, QStringLiteral("Harp")});
    EXPECT_FALSE(ok);
    EXPECT_EQ(message,
              QStringLiteral(
                  "“Harp” isn't installed in Logic (sound pack not downloaded): removed from the list."));
    QFile index(indexPath);
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(index.readAll()), QStringLiteral("/a\tx\n\n/b\ty"));

    // Without the index the sentence is the plain one.
    QFile::remove(indexPath);
    EXPECT_EQ(create({path, QStringLiteral("Apple"), {}, QStringLiteral("Harp")}).second,
              QStringLiteral("“Harp” was not found in Logic's Library (empty track removed)."));
}

TEST_F(TrackCreationTest, PatchThatNeverLoadsKeepsTheTrackAndReports) {
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    LibraryOptions options;
    // A negative delay stands for a patch that never loads, however long the job waits.
    options.loadDelay = -1;
    auto l = logic(Language::en, options).on(QStringLiteral("library")).build();
    const double start = env.clock().now();
    const auto [ok, message] = create(cello);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, QStringLiteral("“Cello”: the track did not take the patch name (loading too long?)."));
    // At least 20 seconds have to pass on the test's clock before the job gives up.
    EXPECT_GE(env.clock().now() - start, 20);
    // Unlike a patch that is not found, one that was chosen but did not load leaves its track in
    // place.
    EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass", "Inst 3"}));
    const QString text = report("diagnostic-patch.txt");
    EXPECT_TRUE(text.contains(QStringLiteral("Étapes :\n")));
    // The expected text spans two lines, so it also checks that the timeout is the last step
    // before the list of search fields, and that one field was found.
    EXPECT_TRUE(text.contains(
        QStringLiteral("délai dépassé : la piste n'a pas pris le nom du patch\nChamps de recherche (1) :")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Autour du champ :")));
}

TEST_F(TrackCreationTest, WithoutAReadableTrackNameTheNewHeaderIsCounted) {
    // Without the rack the job cannot read the selected track's name and has to compare how many
    // headers quote the patch name before and after.
    m_rackInstalled.reset();
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    // This older "Cello" makes the count 1 before the job starts, so a header with that name does
    // not by itself prove success; a further one has to appear.
    auto l = logic(Language::en).on(QStringLiteral("library")).track(QStringLiteral("Cello")).build();
    QStringList steps;
    const auto [ok, message] = create(cello, &steps);
    EXPECT_TRUE(ok) << message.toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("pistes portant ce nom avant : 1")));
}

TEST_F(TrackCreationTest, RefusedNewTrackAndMissingMenu) {
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    LibraryOptions options;
    // Logic refuses the first new track, yet creation is expected to succeed, so the command has
    // to be tried again.
    options.refusedNewTracks = 1;
    {
        // The block ends this simulated Logic before the next one is built without the menu
        // command.
        auto l = logic(Language::en, options).on(QStringLiteral("library")).build();
        EXPECT_TRUE(create(cello).first);
    }
    auto l = logic(Language::en).missing(QStringLiteral("track.newInstrument")).build();
    QStringList steps;
    EXPECT_EQ(create(cello, &steps).second,
              QStringLiteral("Menu Track ▸ New Software Instrument Track not found."));
    // Only the beginning is compared, because the step goes on to list the other menus that were
    // found.
    EXPECT_TRUE(steps.last().startsWith(QStringLiteral(
        "menu Piste ▸ Nouvelle piste d'instrument logiciel introuvable · menus : Apple | Logic Pro")));
}

TEST_F(TrackCreationTest, EarlyFailures) {
    // No Logic has been built yet, which is what this first case needs; it would test something
    // else if moved below build().
    EXPECT_EQ(create(userPatch(QStringLiteral("Cello"))).second, QStringLiteral("Logic is not open."));
    LibraryOptions options;
    options.fieldHidden = true;
    auto l = logic(Language::en, options).on(QStringLiteral("library")).build();
    EXPECT_EQ(create(userPatch(QStringLiteral("Cello"))).second,
              QStringLiteral(
                  "Logic's Library search field (“Search Sounds”) not found. Report saved (menu bar icon ▸ "
                  "diagnostic ▸ Show Reports)."));
    // A count of 0 shows that the report is written even when there is no field to describe.
    EXPECT_TRUE(report("diagnostic-patch.txt").contains(QStringLiteral("Champs de recherche (0) :")));
}

// ---- The Browser ----

class BrowserPathTest : public TrackCreationTest {
protected:
    // Switches the simulated Logic to the Browser layout. The tests below that set no version
    // still get the Browser's messages with it.
    static LibraryOptions browser() {
        LibraryOptions o;
        o.browserLayout = true;
        return o;
    }
    // Where the running Logic 13's bundle is written.
    QString logic13() const {
        return QDir(env.root()).filePath(QStringLiteral("Applications/Logic Pro.app"));
    }
};

TEST_F(BrowserPathTest, NewerLogicLoadsThroughTheBrowser) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        LibraryControls::cachedField() = {};
        const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
        // Neither panel is turned on here, so the job has to open the Browser itself, and both
        // panels have to be off again at the end.
        auto l = logic(language, browser()).version(logic13(), QStringLiteral("13.0")).build();
        QStringList steps;
        const auto [ok, message] = create(cello, &steps);
        EXPECT_TRUE(ok) << message.toStdString() << steps.join('\n').toStdString();
        EXPECT_EQ(names(*l).last(), QStringLiteral("Cello"));
        EXPECT_TRUE(steps.contains(QStringLiteral("Navigateur : « Le nom contient » choisi (AXMenuItem)")))
            << steps.join(QLatin1Char('\n')).toStdString();
        // The job opened the panel and closed it again.
        EXPECT_FALSE(l->model().isOn(QStringLiteral("library")));
        EXPECT_FALSE(l->model().isOn(QStringLiteral("browsers")));
        EXPECT_TRUE(steps.last().startsWith(QStringLiteral("✓ terminé en ")));
    }
}

// Here the version comes from the bundle's Info.plist rather than from version(): "13.0.1" has to
// be reported as Logic 13. The Browser was already open, so it has to stay open.
TEST_F(BrowserPathTest, LogicVersionFromTheBundleChoosesTheBrowser) {
    const QString bundle = env.folders().inHome(QStringLiteral("Applications/Logic Pro.app"));
    sim::AppBundle app(bundle, QStringLiteral("2001"));
    PlistValue::Dictionary info{{QStringLiteral("CFBundleShortVersionString"), PlistValue("13.0.1")}};
    ASSERT_TRUE(writePlistFile(QDir(bundle).filePath(QStringLiteral("Contents/Info.plist")), PlistValue(info),
                               PlistFormat::Xml));
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    auto l = logic(Language::en, browser()).on(QStringLiteral("browsers")).bundleLocation(bundle).build();
    QStringList steps;
    EXPECT_TRUE(create(cello, &steps).first);
    EXPECT_TRUE(steps.contains(QStringLiteral("Logic 13 (Navigateur)")));
    EXPECT_TRUE(l->model().isOn(QStringLiteral("browsers")));
}

TEST_F(BrowserPathTest, BrowserThatDoesNotFilterRemovesTheTrack) {
    LibraryOptions options = browser();
    // The list ignores the typed name, so a row in it says nothing about the search. The job has
    // to give up and remove the track instead of choosing from an unfiltered list.
    options.noFiltering = true;
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    auto l = logic(Language::es, options).on(QStringLiteral("browsers")).build();
    const auto [ok, message] = create(cello);
    EXPECT_FALSE(ok);
    // Logic runs in Spanish but the message is in English, since UiLanguage::choose() is not
    // called here.
    EXPECT_EQ(message, QStringLiteral(
                           "Logic's Browser did not filter on “Cello” (empty track removed). Report saved."));
    EXPECT_EQ(names(*l), (QStringList{"Piano", "Bass"}));
    EXPECT_TRUE(report("diagnostic-navigateur.txt").startsWith(QStringLiteral("Navigateur Logic 13 — ")));
}

TEST_F(BrowserPathTest, PatchPastRowSixtyIsNotFound) {
    LibraryOptions options = browser();
    // Sixty other rows come first, which makes the patch row 61, just past the last one that is
    // looked at.
    options.leadingRows = 60;
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    auto l = logic(Language::en, options).on(QStringLiteral("browsers")).build();
    const auto [ok, message] = create(cello);
    EXPECT_EQ(message, QStringLiteral(
                           "“Cello” was not found in Logic's Browser (empty track removed). Report saved."));
    EXPECT_TRUE(report("diagnostic-navigateur.txt").contains(QStringLiteral("Patch : Cello · trouvé : non")));
}

// A single click never loads the patch, while a double-click does so after half a second. Success
// therefore proves that the double-click was sent, the clock that it came after more than 16
// seconds, and the count that it was not repeated.
TEST_F(BrowserPathTest, SlowRowIsDoubleClickedOnceAfterSixteenSeconds) {
    LibraryOptions options = browser();
    options.loadDelay = -1;
    options.doubleClickDelay = 0.5;
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    auto l = logic(Language::en, options).on(QStringLiteral("browsers")).build();
    const double start = env.clock().now();
    QStringList steps;
    EXPECT_TRUE(create(cello, &steps).first);
    EXPECT_GT(env.clock().now() - start, 16);
    EXPECT_EQ(steps.count(QStringLiteral("Navigateur : double-clic")), 1);
}

// Neither kind of click loads the patch. The job has to fail and keep the new track, since the row
// was found and clicked; the three names are "Piano", "Bass" and that track.
TEST_F(BrowserPathTest, RowThatNeverLoadsFailsAfterFortyFiveSecondsAndKeepsTheTrack) {
    LibraryOptions options = browser();
    options.loadDelay = -1;
    options.doubleClickDelay = -1;
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    auto l = logic(Language::en, options).on(QStringLiteral("browsers")).build();
    QStringList steps;
    const auto [ok, message] = create(cello, &steps);
    EXPECT_EQ(message,
              QStringLiteral(
                  "“Cello”: clicked in Logic's Browser but the track did not take the patch. Report saved."));
    EXPECT_EQ(names(*l).size(), 3) << steps.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(l->model().isOn(QStringLiteral("browsers")));
}

// An older track quoting the patch's name must not make the Browser path report a track that
// stayed empty as loaded.
TEST_F(BrowserPathTest, OlderTrackWithTheNameDoesNotCountAsTheNewOne) {
    // Forces the comparison by header count. The older "Cello" gives 1 before, and as nothing
    // loads the count does not rise, so the job has to report failure.
    m_rackInstalled.reset();
    LibraryOptions options = browser();
    options.loadDelay = -1;
    options.doubleClickDelay = -1;
    const TarnlyPatch cello = userPatch(QStringLiteral("Cello"));
    auto l = logic(Language::en, options)
                 .track(QStringLiteral("Cello"))
                 .on(QStringLiteral("browsers"))
                 .version(logic13(), QStringLiteral("13.0"))
                 .build();
    QStringList steps;
    const auto [ok, message] = create(cello, &steps);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(steps.contains(QStringLiteral("pistes portant ce nom avant : 1")));
}

// ---- Refreshing the Library ----

class LibraryRefreshTest : public TrackCreationTest {
protected:
    // Returns whether the refresh was done, with its steps. The steps gather in the maker passed
    // to LibraryRefresh, so they are read from there after the run.
    std::pair<bool, QStringList> refresh() {
        PatchTrackMaker maker;
        LibraryRefresh refresh(maker);
        const bool done = run(refresh.rafraichirBibliotheque());
        return {done, texts(maker)};
    }
    // Looks at what the Library lists, not at the disk: a patch saved while Logic runs is missing
    // here until a refresh.
    static bool lists(sim::SimulatedLogic& l, const QString& name) {
        for (const auto& p : l.model().library().listed())
            if (p.name == name) return true;
        return false;
    }
};

TEST_F(LibraryRefreshTest, RefreshItemOfTheSecondNeighbourButton) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        auto l = logic(language).on(QStringLiteral("library")).build();
        // Written after Logic was built, so the Library does not know it yet. The check on the
        // next line confirms this; without it the test could pass with no refresh at all.
        userPatch(QStringLiteral("Fresh"));
        EXPECT_FALSE(lists(*l, QStringLiteral("Fresh")));
        const auto [done, steps] = refresh();
        EXPECT_TRUE(done);
        EXPECT_TRUE(lists(*l, QStringLiteral("Fresh")));
        EXPECT_TRUE(steps.contains(QStringLiteral("Bibliothèque : « Actualiser la bibliothèque » ✓")))
            << steps.join('\n').toStdString();
        EXPECT_TRUE(steps.first().startsWith(
            QStringLiteral("Bibliothèque : 2 bouton(s) à gauche d'Enregistrer… : AXButton/")));
        // Removes "Fresh" before the next language. Otherwise the next Logic would list it from
        // the start and the check before the refresh would fail.
        QDir(env.folders().inHome(QStringLiteral("Music/Audio Music Apps/Patches"))).removeRecursively();
    }
}

// A refresh item that Logic refuses to press is no refresh: the category way is taken instead.
TEST_F(LibraryRefreshTest, RefusedRefreshItemFallsBackToTheCategories) {
    auto l = logic(Language::en).on(QStringLiteral("library")).build();
    // The refresh item is still there, but pressing it returns an error. The steps then call the
    // command not found, just as if it were absent.
    l->faults().fail(QStringLiteral("AXPress"), ax::Error::cannotComplete);
    userPatch(QStringLiteral("Fresh"));
    const auto [done, steps] = refresh();
    EXPECT_TRUE(done);
    EXPECT_TRUE(
        steps.contains(QStringLiteral("Bibliothèque : commande « Actualiser la bibliothèque » introuvable")));
    EXPECT_TRUE(steps.contains(
        QStringLiteral("Bibliothèque : actualisation (autre catégorie puis « Patchs utilisateur »)")));
    EXPECT_TRUE(lists(*l, QStringLiteral("Fresh")));
}

TEST_F(LibraryRefreshTest, ClosedLibraryOrNoLogic) {
    // Run before any Logic exists, where the refresh has to end with false.
    EXPECT_FALSE(refresh().first);
    auto l = logic(Language::en).build();
    const auto [done, steps] = refresh();
    EXPECT_FALSE(done);
    // The whole list is compared, so the order counts too: no Save button, then no row for the
    // user's patches, then giving up. The refresh does not open a closed Library to get further.
    EXPECT_EQ(steps,
              (QStringList{"Bibliothèque : bouton Enregistrer… introuvable (Bibliothèque fermée ?)",
                           "Bibliothèque : « Patchs utilisateur » trouvé 0 fois : ",
                           "Bibliothèque : ligne « Patchs utilisateur » introuvable, pas d'actualisation"}));
    EXPECT_FALSE(l->model().isOn(QStringLiteral("library")));
}

// French Logic's Record button is labelled "Enregistrer": with the Library closed it passes for the
// Save button, and the transport buttons beside it must not be pressed.
TEST_F(LibraryRefreshTest, TransportButtonsBesideFrenchRecordAreNotPressed) {
    auto l = logic(Language::fr).build();
    const auto [done, steps] = refresh();
    EXPECT_FALSE(done);
    // French Logic's Record control is a check box labelled "Enregistrer": never taken for Save….
    EXPECT_EQ(steps.first(),
              QStringLiteral("Bibliothèque : bouton Enregistrer… introuvable (Bibliothèque fermée ?)"))
        << steps.join('|').toStdString();
    // The simulated Logic records presses as events; none containing "button " may be there after
    // the run.
    EXPECT_TRUE(l->model().events().filter(QStringLiteral("button ")).isEmpty())
        << l->model().events().join('|').toStdString();
}

} // namespace
} // namespace vl
