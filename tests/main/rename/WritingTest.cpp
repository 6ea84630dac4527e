/*
 * Runs the engine's writing of a track name against a simulated Logic and checks three things: the
 * name in the simulated project, the lines in the report log, and what the engine remembers. A
 * write tries the track header first, then the name field of the inspector, and last the Track
 * menu. Each scene blocks some of these ways to force the next one. The target header has to be
 * set before `renommer` is called, and the way, field and area that worked are reused by later
 * writes on the same engine.
 */
#include "RenameFixture.h"

#include "sim/LogicAccessibility.h"

namespace vl::test {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::NameField;
using sim::TracksOptions;
using MenuRename = sim::TracksOptions::MenuRename;

// Used to label failures; a language other than French or Spanish is shown as English.
const char* code(Language l) {
    return l == Language::fr ? "fr" : l == Language::es ? "es" : "en";
}

// Three tracks, the second selected, the inspector shown; how the headers and the Track menu's
// rename behave is the scene's.
LogicBuilder scene(Language l, std::optional<NameField> header, MenuRename menu,
                   sim::InspectorOptions inspector = {}) {
    LogicBuilder b;
    b.language(l)
        .inspector(inspector)
        .track("Piano")
        .track("Spitfire Strings Legato")
        .track("Bass")
        .selected({2})
        .trackOptions([header, menu](TracksOptions& o) {
            // The lambda holds copies of both values, so it stays usable after this function has
            // returned its builder.
            o.headerField = header;
            o.menuRename = menu;
        })
        .on("inspector");
    return b;
}

QString nom(sim::SimulatedLogic& logic, int n) {
    // Reads the simulated project itself rather than the accessibility tree, so a field that
    // merely displays the new name does not pass for a renamed track. Tracks are numbered from 1.
    return logic.model().tracks().track(n).name;
}

class WritingTest : public RenameTest {};

TEST_F(WritingTest, HeaderWriteThroughTheMenuThenDirect) {
    for (Language l : sim::allLanguages) {
        SCOPED_TRACE(code(l));
        // The log belongs to the current session, so a new one keeps a line from the previous
        // language from satisfying the checks of this one.
        FreshLogicSession session;
        // The menu's command opens the header's field: the menu mode works and is remembered.
        {
            auto logic = scene(l, NameField::renames, MenuRename::headerField).build();
            Rack rack;
            const ScopedRack rackInstalled{rack};
            RenommageLogic r;
            PatchTrackMaker maker;
            // Gives the engine the header and number of track 2, which `renommer` needs to find
            // its target.
            viser(r, maker, 2);
            EXPECT_TRUE(run(r.renommer(QStringLiteral("Violins"), maker)));
            EXPECT_EQ(nom(*logic, 2), QStringLiteral("Violins"));
            EXPECT_TRUE(contient(renamedLine("Violins", QStringLiteral("fait (en-tête de piste, menu)"))));
            // This flag decides how later header writes are made; the next test relies on it.
            EXPECT_TRUE(r.enteteParMenu);
            EXPECT_TRUE(
                contient(QStringLiteral("en-tête : champ AXTextField, écriture AX 0, via menu : true")));
        }
        // Without the menu command, the field is written directly.
        {
            // The header's field is the same as before and only the menu command is gone, so
            // success here has to come from the direct write.
            auto logic =
                scene(l, NameField::renames, MenuRename::headerField).missing("track.rename").build();
            Rack rack;
            const ScopedRack rackInstalled{rack};
            RenommageLogic r;
            PatchTrackMaker maker;
            viser(r, maker, 2);
            EXPECT_TRUE(run(r.renommer(QStringLiteral("Cellos"), maker)));
            EXPECT_EQ(nom(*logic, 2), QStringLiteral("Cellos"));
            EXPECT_TRUE(contient(renamedLine("Cellos", QStringLiteral("fait (en-tête de piste)"))));
            // A direct success must leave the flag unset, since setting it would make the next
            // writes wait for a menu that is not there.
            EXPECT_FALSE(r.enteteParMenu);
        }
    }
}

TEST_F(WritingTest, AfterAMenuSuccessTheDirectHeaderModeIsSkipped) {
    auto logic = scene(Language::en, NameField::renames, MenuRename::headerField).build();
    Rack rack;
    const ScopedRack rackInstalled{rack};
    RenommageLogic r;
    PatchTrackMaker maker;
    viser(r, maker, 2);
    ASSERT_TRUE(run(r.renommer(QStringLiteral("Violins"), maker)));
    // The rest of the test has no meaning unless the menu way has been remembered.
    ASSERT_TRUE(r.enteteParMenu);
    // The menu command now focuses nothing and the inspector is closed: the direct mode would
    // have worked, but it is not tried.
    logic->model().setHidden("track.rename", true);
    // With the inspector closed, its field cannot rescue the write and hide the header's failure.
    logic->model().setOn("inspector", false);
    logic->model().tracks().select(3);
    // The engine still points at track 2; selecting another track in Logic does not move its
    // target.
    viser(r, maker, 3);
    EXPECT_FALSE(run(r.renommer(QStringLiteral("Contrabass"), maker)));
    EXPECT_EQ(nom(*logic, 3), QStringLiteral("Bass"));
    // Two lines are expected: the header attempt that had no effect, then the failure of the whole
    // write once the other ways are used up.
    EXPECT_TRUE(contient(renamedLine("Contrabass", QStringLiteral("en-tête sans effet"))));
    EXPECT_TRUE(contient(renamedLine("Contrabass", QStringLiteral("ÉCHEC (inspecteur fermé ? touche I)"))));
}

// A title that already held the new name ("Spitfire Strings Legato" renamed "Strings Legato")
// once counted as taken although the header kept its old name.
TEST_F(WritingTest, AnOldTitleHoldingTheNameIsNoProof) {
    for (Language l : sim::allLanguages) {
        SCOPED_TRACE(code(l));
        FreshLogicSession session;
        // The header's field keeps its old text, which contains the new name. Proof by containment
        // would accept "Spitfire Strings Legato" as "Strings Legato" and leave the track
        // unrenamed.
        auto logic = scene(l, NameField::keepsOld, MenuRename::headerField).build();
        Rack rack;
        const ScopedRack rackInstalled{rack};
        RenommageLogic r;
        PatchTrackMaker maker;
        viser(r, maker, 2);
        // True all the same, because the failed header attempt is noticed and the inspector then
        // does the writing.
        EXPECT_TRUE(run(r.renommer(QStringLiteral("Strings Legato"), maker)));
        EXPECT_EQ(nom(*logic, 2), QStringLiteral("Strings Legato"));
        EXPECT_TRUE(contient(renamedLine("Strings Legato", QStringLiteral("en-tête sans effet"))));
        EXPECT_TRUE(contient(renamedLine("Strings Legato", QStringLiteral("fait (inspecteur)"))));
        // Both outcomes in the log would mean that the header had been counted as a success as
        // well.
        EXPECT_FALSE(
            contient(renamedLine("Strings Legato", QStringLiteral("fait (en-tête de piste, menu)"))));
    }
}

TEST_F(WritingTest, AStaleHeaderIsFoundAgain) {
    // By number: the header was rebuilt before the write.
    {
        auto logic = scene(Language::fr, NameField::renames, MenuRename::headerField)
                         .trackOptions([](TracksOptions& o) { o.rebuildOnRename = true; })
                         .build();
        Rack rack;
        const ScopedRack rackInstalled{rack};
        RenommageLogic r;
        PatchTrackMaker maker;
        viser(r, maker, 2);
        // Kept for comparison, to show that the engine ends up with another element than the one
        // it started with.
        const ax::Element ancien = r.enteteCourante;
        // Renaming another track rebuilds the headers, which makes the engine's element stale
        // while track 2 keeps its name and number.
        logic->model().tracks().rename(1, QStringLiteral("Grand Piano"));
        EXPECT_TRUE(run(r.renommer(QStringLiteral("Violons"), maker)));
        EXPECT_EQ(nom(*logic, 2), QStringLiteral("Violons"));
        EXPECT_FALSE(r.enteteCourante == ancien);
    }
    // By title: the write itself rebuilds the headers, and without a rack only the new header's
    // title tells that the name took.
    {
        auto logic = scene(Language::es, NameField::renames, MenuRename::headerField)
                         .trackOptions([](TracksOptions& o) { o.rebuildOnRename = true; })
                         .build();
        // No rack is installed in this block, unlike the others, so the confirmation cannot come
        // from there.
        RenommageLogic r;
        PatchTrackMaker maker;
        viser(r, maker, 2);
        const ax::Element ancien = r.enteteCourante;
        EXPECT_TRUE(run(r.renommer(QStringLiteral("Violines"), maker)));
        EXPECT_EQ(nom(*logic, 2), QStringLiteral("Violines"));
        EXPECT_FALSE(r.enteteCourante == ancien);
        // An empty element would also differ from the old one, so the new header must be shown to
        // exist.
        EXPECT_TRUE(r.enteteCourante);
        EXPECT_TRUE(contient(renamedLine("Violines", QStringLiteral("fait (en-tête de piste, menu)"))));
    }
}

TEST_F(WritingTest, InspectorSearchesFromTheWindowTheAreaAndTheField) {
    for (Language l : sim::allLanguages) {
        SCOPED_TRACE(code(l));
        FreshLogicSession session;
        sim::InspectorOptions options;
        options.decoys = true;
        // Headers without a field and a menu command that does nothing leave the inspector as the
        // only way. The Library and the Mixer are open so that their decoys are within reach of
        // the search.
        auto logic = scene(l, std::nullopt, MenuRename::nothing, options).on("library").on("mixer").build();
        Rack rack;
        const ScopedRack rackInstalled{rack};
        RenommageLogic r;
        PatchTrackMaker maker;
        viser(r, maker, 2);
        // Whole window: the decoys in the Library, the Mixer and left of the label are passed by.
        EXPECT_TRUE(run(r.renommer(QStringLiteral("Violins"), maker)));
        EXPECT_EQ(nom(*logic, 2), QStringLiteral("Violins"));
        EXPECT_TRUE(contient(renamedLine("Violins", QStringLiteral("fait (inspecteur)"))));
        // The first write must leave both the field and its area behind, as the next two parts
        // each start from one of them.
        ASSERT_TRUE(r.champPiste);
        ASSERT_TRUE(r.zoneInspecteur);
        EXPECT_EQ(LogicAX::str(r.zoneInspecteur, ax::attr::kIdentifier), QStringLiteral("inspector"));

        // Remembered field: no search, no outcome line.
        const int avant = int(lignes().size());
        logic->accessibility().resetCounts();
        EXPECT_TRUE(run(r.renommer(QStringLiteral("Violas"), maker)));
        EXPECT_EQ(nom(*logic, 2), QStringLiteral("Violas"));
        EXPECT_FALSE(
            lignes().mid(avant).contains(renamedLine("Violas", QStringLiteral("fait (inspecteur)"))));
        // A search of the tree asks elements for their identifier; no such request means that the
        // remembered field was written straight away.
        EXPECT_EQ(logic->accessibility().requests(ax::attr::kIdentifier), 0);

        // Remembered area: the field forgotten, the area searched.
        r.champPiste = {};
        EXPECT_TRUE(run(r.renommer(QStringLiteral("Cellos"), maker)));
        EXPECT_EQ(nom(*logic, 2), QStringLiteral("Cellos"));
        // The outcome line is written after a search of the whole window, so its absence shows
        // that the area was enough.
        EXPECT_FALSE(contient(renamedLine("Cellos", QStringLiteral("fait (inspecteur)"))));
        EXPECT_TRUE(r.champPiste);
    }
}

TEST_F(WritingTest, AnAreaTooLargeSendsTheSearchToTheWindow) {
    sim::InspectorOptions options;
    // Fills the inspector with so many elements that the search limited to the area gives up
    // before it reaches the field.
    options.filler = 4500;
    auto logic = scene(Language::en, std::nullopt, MenuRename::nothing, options).build();
    Rack rack;
    const ScopedRack rackInstalled{rack};
    RenommageLogic r;
    PatchTrackMaker maker;
    viser(r, maker, 2);
    ASSERT_TRUE(run(r.renommer(QStringLiteral("Violins"), maker)));
    // Saved before the second write, to check afterwards that the window search ends in the same
    // area.
    const ax::Element zone = r.zoneInspecteur;
    r.champPiste = {};
    EXPECT_TRUE(run(r.renommer(QStringLiteral("Violas"), maker)));
    // This line goes with a window search, so it proves that the remembered area was left for the
    // whole window.
    EXPECT_TRUE(contient(renamedLine("Violas", QStringLiteral("fait (inspecteur)"))));
    EXPECT_TRUE(r.zoneInspecteur == zone);
}

TEST_F(WritingTest, NoLabelMeansTwoSearchesThenTheMenu) {
    for (Language l : sim::allLanguages) {
        SCOPED_TRACE(code(l));
        FreshLogicSession session;
        // The command's field opens late: too late for the header attempt, in time for the typing.
        sim::InspectorOptions options;
        // Removes the row with the label and the name field, so the inspector is open but has
        // nothing to find.
        options.nameRow = false;
        auto logic = scene(l, std::nullopt, MenuRename::overlay, options)
                         .trackOptions([](TracksOptions& o) { o.renameDelay = 0.35; })
                         .build();
        Rack rack;
        const ScopedRack rackInstalled{rack};
        RenommageLogic r;
        PatchTrackMaker maker;
        viser(r, maker, 2);
        const double debut = env.clock().now();
        EXPECT_TRUE(run(r.renommer(QStringLiteral("Violins"), maker)));
        EXPECT_EQ(nom(*logic, 2), QStringLiteral("Violins"));
        // The order matters: the inspector is given up first, then the focused element is noted
        // while it still holds the old name, and the success through the menu comes last.
        const QStringList attendu{
            QStringLiteral("inspecteur : champ « Piste : » introuvable"),
            QStringLiteral(
                "menu Renommer la piste : élément actif = AXTextField « Spitfire Strings Legato »"),
            renamedLine("Violins", QStringLiteral("fait (menu Piste)"))};
        EXPECT_EQ(lignes().mid(lignes().size() - 3), attendu);
        // Measured on the environment's clock. The bound is above the field's delay of 0.35 s, so
        // a write that did not wait for the field would fail here.
        EXPECT_GE(env.clock().now() - debut, 0.4);
    }
}

TEST_F(WritingTest, ASlowWindowSearchStopsAfterFiveSeconds) {
    sim::InspectorOptions options;
    options.filler = 1000;
    auto logic = scene(Language::en, std::nullopt, MenuRename::nothing, options).build();
    Rack rack;
    const ScopedRack rackInstalled{rack};
    RenommageLogic r;
    PatchTrackMaker maker;
    viser(r, maker, 2);
    // Each reading of a list of children now costs 0.05 s, so 100 of them use up the five seconds
    // long before the 1000 filler elements are passed.
    logic->model().faults().setLatency(0.05, ax::attr::kChildren);
    EXPECT_FALSE(run(r.renommer(QStringLiteral("Violins"), maker)));
    // The inspector is searched twice and each search has its own time limit, so the line appears
    // twice.
    EXPECT_EQ(lignes().count(QStringLiteral("inspecteur : recherche arrêtée après 200 éléments (5 s)")), 2);
    EXPECT_TRUE(contient(QStringLiteral("inspecteur : champ « Piste : » introuvable")));
    EXPECT_TRUE(contient(renamedLine("Violins", QStringLiteral("ÉCHEC (inspecteur fermé ? touche I)"))));
}

TEST_F(WritingTest, FieldsThatReadBackAnotherValue) {
    struct Row {
        const char* why;
        NameField field;
        bool ok;
        const char* track;
    };
    // A value that differs from both the old and the requested name means that Logic took the text
    // and altered it, which counts as success with a remark. Reading the old value back means that
    // nothing was taken.
    const Row rows[] = {
        {"another value: accepted with its line", NameField::readsOther, true, "Violins (2)"},
        {"the old value: refused", NameField::keepsOld, false, "Spitfire Strings Legato"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        sim::InspectorOptions options;
        options.nameField = row.field;
        auto logic = scene(Language::fr, std::nullopt, MenuRename::nothing, options).build();
        Rack rack;
        const ScopedRack rackInstalled{rack};
        RenommageLogic r;
        // The lambda returns a filled optional in both cases, so it can be dereferenced at once; a
        // field that was not found becomes an empty element, which the assertion below catches.
        ax::Element champ = *[&] {
            auto app = ax::Element::application(LogicAX::app()->processIdentifier());
            auto found = r.chercherChamp(RenommageLogic::fenetreProjet(app), 150000);
            return std::optional<ax::Element>(found ? found->champ : ax::Element());
        }();
        ASSERT_TRUE(champ);
        // Calls the field's own write directly, so neither the header nor the menu can make up for
        // a refusal.
        EXPECT_EQ(run(r.ecrire(QStringLiteral("Violins"), champ)), row.ok);
        EXPECT_EQ(nom(*logic, 2), QString::fromUtf8(row.track));
        // The line is expected in the first row only. In the second, its absence shows that a
        // refusal is not reported as an acceptance.
        EXPECT_EQ(
            contient(renamedLine(
                "Violins",
                QStringLiteral("accepté par le champ, non confirmé par la relecture (« Violins (2) »)"))),
            row.ok);
    }
}

TEST_F(WritingTest, TwelveWindowsOfOneTitle) {
    auto logic = scene(Language::en, std::nullopt, MenuRename::nothing).build();
    // Plug-in windows bear the title of their track, so all twelve are called "Bass" and differ
    // only in their plug-in. The "Piano" window added afterwards has another title.
    for (int i = 1; i <= 12; ++i)
        logic->model().pluginWindows().open(QStringLiteral("Bass"), QStringLiteral("Plug-in %1").arg(i));
    logic->model().pluginWindows().open(QStringLiteral("Piano"), QStringLiteral("Alchemy"));
    RenommageLogic r;
    run(r.fenetrePrincipaleDevant(QStringLiteral("Bass")));
    int bass = 0;
    for (const auto& w : logic->model().windows())
        if (w->title == QStringLiteral("Bass")) ++bass;
    // One call takes away ten of the twelve windows and leaves the other two, so the work done in
    // a single call is bounded.
    EXPECT_EQ(bass, 2);
    EXPECT_TRUE(logic->model().window(QStringLiteral("main")));
    // The list begins with the frontmost window, and the main one must be there even though some
    // plug-in windows remain.
    EXPECT_EQ(logic->model().windows().front().get(), logic->model().mainWindow());
}

TEST_F(WritingTest, RenamingTheSelectedTrack) {
    // A selected track: its header is the current one.
    {
        auto logic = scene(Language::en, NameField::renames, MenuRename::headerField).build();
        Rack rack;
        const ScopedRack rackInstalled{rack};
        RenommageLogic r;
        // No target is set beforehand here: the method finds the selected track and its header by
        // itself.
        EXPECT_TRUE(run(r.renommerPisteSelectionnee(QStringLiteral("Violins"))));
        EXPECT_EQ(nom(*logic, 2), QStringLiteral("Violins"));
        EXPECT_EQ(r.indexCourant, 2);
    }
    // With a number: only that track, and only while it is the one selected.
    for (const int number : {3, 2}) {
        SCOPED_TRACE(number);
        auto logic = scene(Language::en, NameField::renames, MenuRename::headerField).build();
        const QString before = nom(*logic, 2);
        Rack rack;
        const ScopedRack rackInstalled{rack};
        RenommageLogic r;
        EXPECT_EQ(run(r.renommerPisteSelectionnee(QStringLiteral("Violins"), number)), number == 2);
        EXPECT_EQ(nom(*logic, 2), number == 2 ? QStringLiteral("Violins") : before);
        // Guards against a refusal that nevertheless writes to the track whose number was asked
        // for.
        EXPECT_EQ(nom(*logic, 3) == QStringLiteral("Violins"), false);
    }
    // None selected: no header from an earlier job, the Track menu only.
    {
        FreshLogicSession session;
        auto logic = scene(Language::en, NameField::renames, MenuRename::overlay).selected({}).build();
        // Closes the inspector, whose field would otherwise offer another way to write.
        logic->model().setOn("inspector", false);
        Rack rack;
        const ScopedRack rackInstalled{rack};
        RenommageLogic r;
        // Plays the part of a number left by an earlier job. It has to be cleared, or the name
        // could go to track 3, which nobody selected.
        r.indexCourant = 3;
        EXPECT_FALSE(run(r.renommerPisteSelectionnee(QStringLiteral("Violins"))));
        EXPECT_FALSE(r.enteteCourante);
        EXPECT_FALSE(r.indexCourant);
        // The log writes -1 when there is no current track number.
        EXPECT_TRUE(contient(renamedLine("Violins", QStringLiteral("pas d'en-tête pour la piste n° -1"))));
    }
}

TEST_F(WritingTest, BadInputAnswersFalse) {
    auto logic = scene(Language::en, NameField::renames, MenuRename::headerField).build();
    Rack rack;
    const ScopedRack rackInstalled{rack};
    RenommageLogic r;
    PatchTrackMaker maker;
    viser(r, maker, 2);
    // An empty name writes nothing.
    EXPECT_FALSE(run(r.renommer(QString(), maker)));
    EXPECT_EQ(nom(*logic, 2), QStringLiteral("Spitfire Strings Legato"));
    // An empty name is refused before a single attempt, so not even a failure line is logged.
    EXPECT_TRUE(lignes().isEmpty());
    // An element that refers to nothing is answered with false as well.
    EXPECT_FALSE(run(r.ecrire(QStringLiteral("X"), ax::Element())));
    // Logic quits: every step finds nothing.
    logic.reset();
    EXPECT_FALSE(run(r.renommer(QStringLiteral("Violins"), maker)));
    EXPECT_FALSE(run(r.ecrire(QStringLiteral("Violins"), r.enteteCourante)));
    EXPECT_TRUE(contient(renamedLine("Violins", QStringLiteral("ÉCHEC (inspecteur fermé ? touche I)"))));
    // Nothing is expected from this call except that it finishes without an application to act on.
    run(r.fenetrePrincipaleDevant(QStringLiteral("Bass")));
}

} // namespace
} // namespace vl::test
