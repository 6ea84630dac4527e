/*
 * Follows an insertion into a simulated Logic step by step: finding the free slot, opening its
 * menu, walking to the plug-in by remembered ranks or by name, pressing the item, and checking the
 * track afterwards. It also covers the scan that turns the same menu into the library's list. The
 * usual order is Logic, then start(), then a task that test::run carries to its end on the
 * simulated clock. Results are read from the track's effects, the library's message and the
 * insertion's log. The ranks learnt are stored under libPathIndex, outside the insertion, so they
 * serve later walks.
 */
#include "InsertionFixture.h"

#include "core/Defaults.h"
#include "core/OffMain.h"
#include "insertion/MenuLeaves.h"
#include "insertion/SlotMenu.h"
#include "library/DiskIndex.h"
#include "library/StoredValues.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "sim/ComponentBundles.h"

#include <QFile>

namespace vl {
namespace {

using sim::InsertMenuOptions;
using sim::Language;

// Languages other than French and Spanish get the English word, so a simulated menu that words it
// differently needs its own branch here.
QString stereoOf(Language l) {
    return l == Language::fr   ? QStringLiteral("Stéréo")
           : l == Language::es ? QStringLiteral("Estéreo")
                               : "Stereo";
}
// Serves as the first level of a plug-in's path, so it must match the simulated menu letter for
// letter; otherwise the walk would miss that level and leave the direct route.
QString reverbOf(Language l) {
    return l == Language::fr   ? QStringLiteral("Réverbération")
           : l == Language::es ? QStringLiteral("Reverberación")
                               : "Reverb";
}

// Matches a part of a line, so a test can leave out figures that vary, such as durations. An empty
// part would match the first line there is, so callers with nothing to look for skip the call.
bool containsLine(const QStringList& lines, const QString& part) {
    for (const QString& line : lines)
        if (line.contains(part)) return true;
    return false;
}

class InsertionProcedureTest : public test::InsertionTest {};

TEST_F(InsertionProcedureTest, FreeSlotIsTheHighestButtonAtLeastSixPointsHigh) {
    using F = InsertMenuOptions::FreeSlot;
    struct Row {
        const char* why;
        F slot;
        bool found;
    };
    const Row rows[] = {
        {"a button", F::button, true},        {"none", F::none, false},
        {"5 pt high", F::thin, false},        {"a group", F::group, false},
        {"two: the upper one", F::two, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        test::FreshLogicSession session;
        InsertMenuOptions options;
        options.freeSlot = row.slot;
        auto logic = logicWith(options);
        Rack rack;
        // Declared after the rack, so it is destroyed before the rack it refers to. No library or
        // insertion is needed here, as the slot search is a static function given the strip.
        const ScopedRack rackInstalled{rack};
        const ax::Element strip = rack.trackStrip(true);
        ASSERT_TRUE(strip);
        const ax::Element slot = Insertion::emptySlot(strip);
        EXPECT_EQ(bool(slot), row.found);
        if (row.slot == F::two) {
            // y grows downwards, so the smallest value belongs to the upper button. The start
            // value lies beyond any frame, and the first empty slot met replaces it.
            double lowest = 1e9;
            for (const ax::Element& child : LogicAX::kids(strip))
                if (Insertion::estVide(LogicAX::str(child, "AXDescription")))
                    lowest = std::min(lowest, PluginOpener::frame(child).y());
            EXPECT_EQ(PluginOpener::frame(slot).y(), lowest);
        }
    }
}

TEST_F(InsertionProcedureTest, OpeningFailuresSayWhy) {
    struct Row {
        const char* why;
        // Called inside the loop, so that each Logic is built within its own session and not while
        // the table is filled. Two rows capture the options above by reference, which must
        // therefore outlive the table.
        std::function<std::unique_ptr<sim::SimulatedLogic>()> make;
        QString message;
        QString logLine;
    };
    InsertMenuOptions none;
    none.freeSlot = InsertMenuOptions::FreeSlot::none;
    InsertMenuOptions deaf;
    deaf.byShowMenu = false;
    const Row rows[] = {
        {"Logic absent",
         [] { return std::unique_ptr<sim::SimulatedLogic>(); },
         "Logic n'est pas ouvert.",
         {}},
        {"no inspector",
         [] {
             // The inspector is shown but has no channel strips, so the search fails one step
             // before the question of a free slot arises.
             sim::InspectorOptions empty;
             empty.strips = false;
             return sim::LogicBuilder()
                 .components(nullptr)
                 .track(track("Piano", {}, "Alchemy"))
                 .on(QStringLiteral("inspector"))
                 .inspector(empty)
                 .build();
         },
         "Affichez l'inspecteur dans Logic (menu Présentation › Afficher l’inspecteur) et sélectionnez une "
         "piste.",
         "Tranche de la piste introuvable"},
        {"no free slot", [&] { return logicWith(none, Language::en, {"Channel EQ"}); },
         "Plus d'emplacement d'effet libre sur la piste sélectionnée.",
         "Aucun emplacement libre. Éléments : AXButton:Setting h18"},
        {"a menu that never opens", [&] { return logicWith(deaf); },
         "Le menu des plugins de Logic ne s'est pas ouvert.",
         "Menu non trouvé. Enfants de l'appli : AXMenuBar"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        test::FreshLogicSession session;
        auto logic = row.make();
        start();
        const auto opened = test::run(env.clock(), insertion->open());
        EXPECT_FALSE(opened);
        EXPECT_EQ(library->message(), row.message);
        // Without Logic only the message is checked; an empty text would match any logged line and
        // prove nothing.
        if (!row.logLine.isEmpty()) {
            EXPECT_TRUE(containsLine(insertion->log().lines(), row.logLine));
        }
        // The insertion goes before the rack and the library it was built on, and all three before
        // this round's Logic.
        insertion.reset();
        rack.reset();
        library.reset();
    }
}

TEST_F(InsertionProcedureTest, LogFileOnlyWithTheDeveloperFolder) {
    auto logic = logicWith({});
    start();
    const QString file = QDir(env.folders().developer()).filePath("diagnostic-insertion.txt");
    InsertMenuOptions deaf;
    deaf.byShowMenu = false;
    // Set after start(), so that opening the menu fails and the attempt leaves a diagnostic.
    logic->model().insertMenu().setOptions(deaf);
    EXPECT_FALSE(test::run(env.clock(), insertion->open()));
    // The file is written off the main thread, so its presence can be judged only after this wait.
    // The second wait matters as much: without it, a late write could slip past the check that no
    // file exists.
    waitOffMain();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::remove(file));
    // Without the folder the log is kept in memory only: the last check still finds the failure
    // there, and no file comes back.
    QDir(env.folders().developer()).removeRecursively();
    EXPECT_FALSE(test::run(env.clock(), insertion->open()));
    waitOffMain();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(containsLine(insertion->log().lines(), "Menu non trouvé"));
}

TEST_F(InsertionProcedureTest, BackOffIsLiftedAndASlowStripSearchRetriedOnce) {
    auto logic = logicWith({});
    start();
    // A read answered cannot-complete a moment ago: the breaker is lifted for the user's click.
    logic->faults().cannotComplete(1, "AXRole");
    // The answer is of no interest; the read is made to use up the one prepared failure and so set
    // the back-off. The next line checks that it is really in force, as the rest would prove
    // nothing otherwise.
    LogicAX::role(ax::Element::application(logic->pid()));
    ASSERT_LT(env.clock().now(), LogicAX::busyUntil());
    auto opened = test::run(env.clock(), insertion->open());
    EXPECT_TRUE(opened);
    // "0 ms" holds because the clock does not move between the failed read and the click, and the
    // count is 1 because a single read failed.
    EXPECT_TRUE(containsLine(insertion->log().lines(),
                             "disjoncteur actif (lecture sans réponse : AXRole, il y a 0 ms ; "
                             "1 blocage(s) depuis le lancement) : levé pour ce clic"));
    // open() hands its menu over still open, so it is closed before the next attempt.
    SlotMenu::closeMenu(opened->menu);

    // Logic busy during the strip search: one retry after 400 ms finds the slot.
    logic->faults().busyUntil(env.clock().now() + 0.2);
    const double t0 = env.clock().now();
    opened = test::run(env.clock(), insertion->open());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(containsLine(insertion->log().lines(), "Logic n'a pas répondu ("));
    // The small margin absorbs rounding in the subtraction of two clock readings.
    EXPECT_GE(env.clock().now() - t0, 0.4 - 1e-9);
}

TEST_F(InsertionProcedureTest, PrefetchedSlotIsUsedOnceWhileFresh) {
    auto logic = logicWith({});
    start();
    insertion->prefetch(false);
    ASSERT_TRUE(insertion->preSlot());
    EXPECT_EQ(insertion->preTrack(), QStringLiteral("Piano"));
    const double date = insertion->preDate();
    // Half a second is inside the 0.8 s window, so the date must stay the same. The forced call
    // just after, at the same age, must change it.
    env.clock().advance(0.5);
    insertion->prefetch(false);
    EXPECT_EQ(insertion->preDate(), date) << "an unforced prefetch within 0.8 s does nothing";
    insertion->prefetch(true);
    EXPECT_GT(insertion->preDate(), date);

    auto opened = test::run(env.clock(), insertion->open());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(containsLine(insertion->log().lines(), "emplacement repéré à l'avance (piste « Piano »)"));
    // Opening uses up the prefetched slot, so the next open has to search the strip, which its log
    // line confirms.
    EXPECT_FALSE(insertion->preSlot());
    SlotMenu::closeMenu(opened->menu);

    opened = test::run(env.clock(), insertion->open());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(containsLine(insertion->log().lines(), "tranche de la piste trouvée"));
    SlotMenu::closeMenu(opened->menu);

    // Another track selected since the prefetch: searched afresh.
    logic->model().tracks().addTrack(track("Bass", {}));
    // Forced, so that the slot is recorded while Piano is selected. Selecting Bass afterwards
    // makes the recorded track name differ from the current one, and the slot must not be used.
    insertion->prefetch(true);
    logic->model().tracks().select(2);
    opened = test::run(env.clock(), insertion->open());
    ASSERT_TRUE(opened);
    // The first open of this test did log these words, so the check relies on the log holding the
    // latest attempt only.
    EXPECT_FALSE(containsLine(insertion->log().lines(), "repéré à l'avance"));
}

TEST_F(InsertionProcedureTest, InsertsByPathInEveryLanguagePreferringStereo) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        // Ranks left by the previous language would let the walk go directly, and the first count
        // could not be 0/2.
        Defaults::current().remove("libPathIndex");
        auto logic = logicWith({}, language);
        start();
        const LibPlugin chroma{"ChromaVerb", reverbOf(language), {reverbOf(language), "ChromaVerb"}};
        test::run(env.clock(), insertion->insert(chroma, false));
        EXPECT_EQ(library->message(), QStringLiteral("✓ ChromaVerb inséré sur « Piano »."));
        EXPECT_EQ(effectsOf(*logic), QStringList{"ChromaVerb"});
        EXPECT_TRUE(logic->model().events().contains("insert pressed ChromaVerb"));
        EXPECT_TRUE(containsLine(insertion->log().lines(),
                                 "clic sur « " + stereoOf(language) + " » — plugin inséré"));
        EXPECT_TRUE(
            containsLine(insertion->log().lines(), "(0/2 niveaux trouvés directement par leur rang)"));
        // Ranks count from zero: the top level begins Dynamics, EQ, Delay, Reverb, which puts
        // Reverb at 3, and ChromaVerb is first inside it, at 0. The format chosen last is not part
        // of the path, so there are two ranks and the log counts two levels.
        EXPECT_EQ(StoredValues::pathIndex("libPathIndex").value(chroma.id()), (QList<int>{3, 0}));
        EXPECT_FALSE(library->busy());

        // The follow-up re-reads the rack; the positions are now walked directly.
        env.clock().advance(2);
        EXPECT_EQ(rack->rackSlots().size(), 1);
        test::run(env.clock(), insertion->insert(chroma, false));
        EXPECT_TRUE(
            containsLine(insertion->log().lines(), "(2/2 niveaux trouvés directement par leur rang)"));
        EXPECT_EQ(effectsOf(*logic), (QStringList{"ChromaVerb", "ChromaVerb"}));
        env.clock().advance(2);
    }
}

TEST_F(InsertionProcedureTest, WalkAndFallbackCases) {
    struct Row {
        const char* why;
        LibPlugin plugin;
        QString pressed; // the item title pressed, empty when none
        QString logged;  // a line of the log
        QString message;
    };
    // The path decides the route. When each level is found, the walk ends on the plug-in, and its
    // format submenu, if it has one, supplies the item to press. When the path is empty or a level
    // is missing, the plug-in is looked for by name. "Stereo Delay" shows that a title beginning
    // with the format's word is still pressed as a plug-in.
    const Row rows[] = {
        {"mono-only submenu: its first item",
         {"Tape Delay", "Delay", {"Delay", "Tape Delay"}},
         "Mono",
         "chemin suivi dans les menus (0/2",
         "✓ Tape Delay inséré sur « Piano »."},
        {"no format submenu",
         {"Stereo Delay", "Delay", {"Delay", "Stereo Delay"}},
         "Stereo Delay",
         "(0/2",
         {}},
        {"from disk only: the whole menu",
         {"Space Designer", "Reverb", {}},
         "Stereo",
         "chemin introuvable : menu relu en entier (",
         {}},
        {"a missing level falls back on the name",
         {"Channel EQ", "EQ", {"Égaliseurs", "Channel EQ"}},
         "Stereo",
         "« Égaliseurs » absent. Choix à ce niveau : Dynamics, EQ, Delay, Reverb, Favorites, Recent, Plug-in "
         "Manager…",
         {}},
        {"not in the menu at all",
         {"Nowhere", "EQ", {"EQ", "Nowhere"}},
         {},
         "→ plugin non trouvé",
         "« Nowhere » introuvable dans le menu de Logic : cliquez sur ↻ pour relire vos plugins."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        test::FreshLogicSession session;
        auto logic = logicWith({});
        start();
        test::run(env.clock(), insertion->insert(row.plugin, false));
        // No title to press means the plug-in must not be found: nothing is inserted, and the menu
        // must not be left open on the user's screen.
        if (row.pressed.isEmpty()) {
            EXPECT_TRUE(effectsOf(*logic).isEmpty());
            EXPECT_FALSE(logic->model().insertMenu().openMenu()) << "the menu is closed";
        } else {
            EXPECT_EQ(effectsOf(*logic), QStringList{row.plugin.name});
            EXPECT_TRUE(containsLine(insertion->log().lines(), "clic sur « " + row.pressed + " »"));
        }
        EXPECT_TRUE(containsLine(insertion->log().lines(), row.logged));
        // An empty message means that the row does not check it.
        if (!row.message.isEmpty()) {
            EXPECT_EQ(library->message(), row.message);
        }
        env.clock().advance(2);
        insertion.reset();
        rack.reset();
        library.reset();
    }
}

TEST_F(InsertionProcedureTest, AMakerAddedAboveStillInsertsAndTheNewPositionsAreKept) {
    InsertMenuOptions options;
    // One maker with one plug-in gives the ranks 5, 0, 0: Audio Units, then Acme, then Shimmer.
    options.audioUnits = {{"Acme", "Shimmer", false}};
    auto logic = logicWith(options);
    start();
    const LibPlugin shimmer{"Shimmer", "Acme", {"Audio Units", "Acme", "Shimmer"}};
    test::run(env.clock(), insertion->insert(shimmer, false));
    EXPECT_EQ(StoredValues::pathIndex("libPathIndex").value(shimmer.id()), (QList<int>{5, 0, 0}));
    env.clock().advance(2);

    // Aardvark takes rank 0 and pushes Acme to 1. The remembered 5 still leads to Audio Units, the
    // remembered 0 no longer leads to Acme, which is then found by its name, and Shimmer is still
    // at 0 inside it. Two levels out of three are thus direct, and 5, 1, 0 replaces the old ranks.
    options.makersAbove = {"Aardvark"};
    logic->model().insertMenu().setOptions(options);
    test::run(env.clock(), insertion->insert(shimmer, false));
    EXPECT_TRUE(containsLine(insertion->log().lines(), "(2/3 niveaux trouvés directement par leur rang)"));
    EXPECT_EQ(StoredValues::pathIndex("libPathIndex").value(shimmer.id()), (QList<int>{5, 1, 0}));
    EXPECT_EQ(effectsOf(*logic), (QStringList{"Shimmer", "Shimmer"}));
}

// A press that Logic ignores is not reported as an insertion.
TEST_F(InsertionProcedureTest, APressThatInsertsNothingIsReported) {
    InsertMenuOptions options;
    // The menu opens and the item can be pressed, but the track stays as it was.
    options.inserts = false;
    auto logic = logicWith(options);
    start();
    test::run(env.clock(), insertion->insert({"Limiter", "Dynamics", {"Dynamics", "Limiter"}}, false));
    // The message just after the press is provisional. The follow-up, which runs within the next
    // two seconds, finds no new effect and replaces it.
    EXPECT_EQ(library->message(), QStringLiteral("✓ Limiter inséré sur « Piano »."));
    env.clock().advance(2);
    EXPECT_EQ(library->message(), QStringLiteral("« Limiter » n'a pas été inséré sur « Piano »."));
}

TEST_F(InsertionProcedureTest, ASecondRequestWhileBusyIsDropped) {
    auto logic = logicWith({});
    start();
    // Plays the part of a request already under way. Both calls must return before the menu is
    // opened, and must leave the flag set, because it belongs to the running request and not to
    // them.
    library->setBusy(true);
    test::run(env.clock(), insertion->insert({"Limiter", "Dynamics", {"Dynamics", "Limiter"}}, false));
    test::run(env.clock(), insertion->scan());
    EXPECT_TRUE(effectsOf(*logic).isEmpty());
    EXPECT_FALSE(logic->model().events().contains("insert menu opened"));
    EXPECT_TRUE(library->busy());
}

TEST_F(InsertionProcedureTest, ScanReadsTheMenuIntoTheLibrary) {
    InsertMenuOptions options;
    options.audioUnits = {{"Acme", "Shimmer", false}, {"Acme", "Wide", true}};
    options.generatedMakers = 3;
    options.generatedPerMaker = 4;
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        auto logic = logicWith(options, language);
        start();
        // One entry for each rule of the merge. An empty path marks an entry known from disk:
        // "Disk Only" is not in the menu and stays, while "shimmer" gives way to the menu's
        // "Shimmer", case being ignored. "Old" has a path, so it came from a menu reading, and it
        // goes because this menu lacks it.
        library->setPlugins(
            {{"Disk Only", "Acme", {}}, {"shimmer", "Acme", {}}, {"Old", "EQ", {"EQ", "Old"}}});
        test::run(env.clock(), insertion->scan());
        EXPECT_FALSE(logic->model().insertMenu().openMenu()) << "closed before anything else";
        QStringList names;
        for (const LibPlugin& p : library->plugins())
            names.append(p.name);
        EXPECT_TRUE(names.contains("ChromaVerb"));
        EXPECT_TRUE(names.contains("Disk Only"));
        EXPECT_FALSE(names.contains("shimmer")) << "a disk entry the menu offers leaves the list";
        EXPECT_FALSE(names.contains("Old")) << "an earlier reading's entry absent now is gone";
        // A plug-in offered in several formats makes one entry, and its path ends with the stereo
        // item.
        EXPECT_EQ(names.count("Wide"), 1);
        for (const LibPlugin& p : library->plugins())
            if (p.name == "Wide") {
                EXPECT_EQ(p.path.last(), stereoOf(language));
            }
        EXPECT_EQ(library->message(), QStringLiteral("%1 plugins.").arg(library->plugins().size()));
        const auto index = StoredValues::pathIndex("libPathIndex");
        // The scan stores ranks as well, so a later insertion can walk directly without having
        // inserted that plug-in before.
        EXPECT_EQ(index.value(LibPlugin{"Shimmer", "Acme", {"Audio Units", "Acme", "Shimmer"}}.id()),
                  (QList<int>{5, 0, 0}));
        QFile survey(QDir(env.folders().developer()).filePath("diagnostic-bibliotheque.txt"));
        ASSERT_TRUE(survey.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(survey.readAll()).split('\n');
        // The expected figure comes from the menu and not from the library's list, which also
        // holds the disk entry.
        EXPECT_EQ(lines.at(1), QStringLiteral("Entrées lues dans le menu d'insertion : %1")
                                   .arg(logic->model().insertMenu().leafCount() + 1));
        EXPECT_FALSE(library->busy());
        insertion.reset();
        rack.reset();
        library.reset();
    }
}

// A plug-in installed on disk is known before any reading; Logic's menu lists it under its maker, so
// a click inserts it and the next reading gives it its menu path.
TEST_F(InsertionProcedureTest, APluginInstalledOnDiskIsInsertedAndReadFromTheMenu) {
    const QString folder = DiskIndex::componentDirs().at(1);
    // Written before Logic and the library are made, because both look in these folders as they
    // are built.
    ASSERT_TRUE(
        sim::writeComponentBundles(folder, {{"Nimbus Cloud Verb.component", {{"aufx", "Nimbus: Cloud Verb"}}},
                                            {"Nimbus Synth.component", {{"aumu", "Nimbus: Synth"}}},
                                            {"Bare.component", {{"aufx", "No Maker"}}}}));
    auto logic = sim::LogicBuilder()
                     .components(nullptr)
                     .track(track("Piano", {}, "Alchemy"))
                     .selected({1})
                     .on(QStringLiteral("inspector"))
                     .insertMenu({}, DiskIndex::componentDirs())
                     .build();
    QStringList listed;
    for (const InsertMenuOptions::AudioUnit& unit : logic->model().insertMenu().options().audioUnits)
        listed.append(unit.maker + ": " + unit.name);
    // Of the three bundles, only the effect named as "maker: name" reaches the menu. The "aumu"
    // component and the effect without a maker are left out.
    EXPECT_EQ(listed, QStringList{"Nimbus: Cloud Verb"});

    start();
    std::optional<LibPlugin> fromDisk;
    for (const LibPlugin& p : library->plugins())
        if (p.name == "Cloud Verb") fromDisk = p;
    ASSERT_TRUE(fromDisk);
    // No menu has been read yet, so there is no path to walk, and the insertion has to find the
    // plug-in by its name.
    EXPECT_TRUE(fromDisk->path.isEmpty());
    test::run(env.clock(), insertion->insert(*fromDisk, false));
    EXPECT_EQ(effectsOf(*logic), QStringList{"Cloud Verb"});
    env.clock().advance(2);

    test::run(env.clock(), insertion->scan());
    // Collects every match, so a disk entry left beside the menu's own would show up as a second,
    // empty path.
    QList<QStringList> paths;
    for (const LibPlugin& p : library->plugins())
        if (p.name == "Cloud Verb") paths.append(p.path);
    EXPECT_EQ(paths, (QList<QStringList>{{"Audio Units", "Nimbus", "Cloud Verb"}}));
}

TEST_F(InsertionProcedureTest, ScanOfAMenuWithNothingUsableKeepsTheList) {
    InsertMenuOptions options;
    options.onlyCommands = true;
    auto logic = logicWith(options);
    start();
    // The entry has a menu path, so an ordinary scan would drop it as absent from the menu. It
    // stays only because a reading that recognises nothing must not replace the list.
    const QList<LibPlugin> before{{"Kept", "EQ", {"EQ", "Kept"}}};
    library->setPlugins(before);
    test::run(env.clock(), insertion->scan());
    EXPECT_EQ(library->message(),
              QStringLiteral(
                  "Menu lu, mais aucun plugin reconnu (relevé écrit dans diagnostic-bibliotheque.txt)."));
    EXPECT_EQ(library->plugins(), before);
    // The flag must be cleared on this early way out too, or later requests would be dropped.
    EXPECT_FALSE(library->busy());
}

} // namespace
} // namespace vl
