/*
 * Checks PatchTrackMaker and the driver functions beneath it against a simulated Logic: the step
 * log, the bounded search of the accessibility tree, the choice of window and menu item, and the
 * handing of the keyboard to the Tracks area. A test typically builds a Logic, makes a maker,
 * connects the two with attach() where the function under test does not find Logic by itself, and
 * drives waiting steps to their result with run(). It then compares both the model's state and the
 * lines the maker logged. Log wording is thus part of the tested behaviour, and the manual clock
 * decides the times in it.
 */
#include "DriverFixture.h"

#include "ax/Trust.h"
#include "core/Trace.h"
#include "logic/KontaktLecture.h"

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::View;

// Adds to the driver fixture a tree of known size and order, for the searches that must stop at a
// count or after a time.
class PatchTrackMakerTest : public test::DriverTest {
protected:
    // A chain of groups under the main window: `width` children per level, `depth` levels, each
    // group titled "n<level>.<index>".
    static std::function<void(sim::LogicModel&)> tree(int width, int depth, const QString& rootTitle = {}) {
        // Captures by value, because the builder calls this function after tree() has returned.
        return [=](sim::LogicModel& m) {
            // The description "root" is what rootOf() looks for; the title stays free for the
            // tests on labels.
            View& root = m.mainWindow()->add(QStringLiteral("AXGroup"), rootTitle, QStringLiteral("root"));
            root.frame = QRectF(10, 10, 10, 10);
            // A std::function, so that the lambda can call itself by name. It refers to itself by
            // reference, which holds because the whole tree is grown before `grow` goes out of
            // scope.
            std::function<void(View&, int)> grow = [&](View& v, int level) {
                // The root is level 0 and is not counted in `depth`: tree(10, 2) adds 10 + 100
                // groups below it. The index starts again under each parent, so a title such as
                // "n2.0" occurs once per group of level 1.
                if (level > depth) return;
                for (int i = 0; i < width; ++i)
                    grow(v.add(QStringLiteral("AXGroup"), QStringLiteral("n%1.%2").arg(level).arg(i)),
                         level + 1);
            };
            grow(root, 1);
            m.touch();
        };
    }
    // The view belongs to the model, so the pointer must not be used after `logic` is gone.
    static View* rootOf(sim::SimulatedLogic& logic) {
        return logic.model().mainWindow()->findFirst(
            [](const View& v) { return v.description == QStringLiteral("root"); });
    }
};

// ---- The object and its step log ------------------------------------------------------------

TEST_F(PatchTrackMakerTest, NewObject) {
    // Moves the clock away from its starting time, so that t0() can match only if it was taken
    // when the maker was made.
    env.clock().advance(3.5);
    const PatchTrackMaker maker;
    EXPECT_FALSE(maker.app());
    EXPECT_TRUE(maker.steps().isEmpty());
    EXPECT_FALSE(maker.cheminOuverture());
    EXPECT_EQ(maker.t0(), env.clock().now());
    EXPECT_FALSE(maker.parentEntetes());
    EXPECT_FALSE(maker.zoneEntetes());
    EXPECT_EQ(maker.sensMolette(), -1.0);
    EXPECT_TRUE(maker.dernierClic().isEmpty());
    EXPECT_TRUE(maker.precedents().isEmpty());
}

TEST_F(PatchTrackMakerTest, StepLogLinesCarryTheTimeSinceCreation) {
    struct Row {
        double after;
        const char* start;
    };
    // The seconds have one decimal and are right-aligned in six columns: 125.26 becomes " 125.3".
    // A longer number is not cut; 12345.6 takes seven columns and pushes the text one to the
    // right.
    const Row rows[] = {
        {0.04, "   0.0 s  "}, {2.5, "   2.5 s  "}, {125.26, " 125.3 s  "}, {12345.6, "12345.6 s  "}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.after);
        // A new maker for each row, since the times count from the construction of the maker and
        // the clock keeps running from row to row.
        PatchTrackMaker maker;
        env.clock().advance(row.after);
        maker.trace(QStringLiteral("étape"));
        ASSERT_EQ(maker.steps().size(), 1);
        EXPECT_EQ(maker.steps().first(), QString::fromUtf8(row.start) + QStringLiteral("étape"));
    }
}

TEST_F(PatchTrackMakerTest, StepLogFileHoldsEarlierJobsThenThisOne) {
    PatchTrackMaker maker;
    // Given before the first trace. An earlier log may hold several lines; it is kept as one
    // block, set off from the next by an empty line.
    maker.setPrecedents({QStringLiteral("job 1 a\njob 1 b"), QStringLiteral("job 2")});
    maker.trace(QStringLiteral("un"));
    env.clock().advance(1);
    maker.trace(QStringLiteral("deux"));
    // Nothing is called between the last trace and this reading, so trace() itself keeps the file
    // up to date.
    EXPECT_EQ(stepLogFile(), QStringLiteral("job 1 a\njob 1 b\n\njob 2\n\n   0.0 s  un\n   1.0 s  deux"));

    // Without the developer folder, the log goes to the program's folder, created when missing. The
    // earlier logs belong to the object they were given to.
    ASSERT_TRUE(QDir(env.folders().developer()).removeRecursively());
    // Made one second after the first maker, yet its line starts at 0.0 s, and the file holds no
    // trace of the two earlier jobs.
    PatchTrackMaker other;
    other.trace(QStringLiteral("ailleurs"));
    QFile file(QDir(env.folders().appData()).filePath(QStringLiteral("diagnostic-patch-etapes.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("   0.0 s  ailleurs"));
}

TEST_F(PatchTrackMakerTest, ReportLogOfTheJobsGoesToTheReportFolder) {
    auto logic = LogicBuilder().window(QStringLiteral("mixer")).build();
    PatchTrackMaker maker;
    writeTrace(lcReportLog(), QStringLiteral("fenêtres : ") + maker.titresFenetres());
    KontaktLecture::vider();
    QFile file(QDir(PatchTrackMaker::reportDir()).filePath(QStringLiteral("renommage-kontakt.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("fenêtres : « Untitled - Mixer » 900×600, « Untitled - Tracks » 1440×875"));
    EXPECT_EQ(PatchTrackMaker::reportDir(), env.folders().developer());
}

// ---- Element helpers -------------------------------------------------------------------------

TEST_F(PatchTrackMakerTest, FrameNeedsPositionAndSize) {
    auto logic = LogicBuilder().build();
    PatchTrackMaker maker;
    const ax::Element main = element(*logic, logic->model().mainWindow());
    EXPECT_EQ(driver::frame(main), QRectF(0, 25, 1440, 875));
    // The position can still be read, but half a frame is no use: without the size the result is
    // empty, not a rectangle of size zero.
    logic->faults().fail(QStringLiteral("AXSize"), ax::Error::attributeUnsupported);
    EXPECT_FALSE(driver::frame(main));
}

// The state can come from the value or, for an element without one, from AXExpanded. With neither,
// the answer is empty, and callers must keep this "unknown" apart from "closed".
TEST_F(PatchTrackMakerTest, TriangleState) {
    struct Row {
        const char* why;
        ax::Value value;
        ax::Value expanded;
        std::optional<bool> state;
    };
    const Row rows[] = {
        {"value 1", 1, {}, true},
        {"value 0", 0, {}, false},
        {"value 0.4 counts as 0", 0.4, {}, false},
        {"no value, expanded false", {}, false, false},
        {"no value, expanded true", {}, true, true},
        {"neither", {}, {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        auto logic = LogicBuilder()
                         .with([&](sim::LogicModel& m) {
                             View& b =
                                 m.mainWindow()->add(QStringLiteral("AXButton"), {}, QStringLiteral("probe"));
                             b.value = row.value;
                             // Inserted only when the row gives it, so that in the other rows the
                             // attribute is missing altogether rather than present without a
                             // value.
                             if (!row.expanded.isAbsent())
                                 b.extra.insert(QStringLiteral("AXExpanded"), row.expanded);
                             m.touch();
                         })
                         .build();
        PatchTrackMaker maker;
        // The probe was added last to the main window by the builder step above, so it is the last
        // child.
        const View* b = logic->model().mainWindow()->children().back().get();
        EXPECT_EQ(driver::etatTriangle(element(*logic, b)), row.state);
    }
}

TEST_F(PatchTrackMakerTest, BoundedSearchCountsElementsNotDepth) {
    // 1 + 10 + 100 elements below the window's root group.
    auto logic = LogicBuilder().with(tree(10, 2)).build();
    PatchTrackMaker maker;
    const ax::Element root = element(*logic, rootOf(*logic));
    int examined = 0;
    // Accepts each element, so the number found must equal the number examined.
    const auto every = [&](const ax::Element&) {
        ++examined;
        return true;
    };
    // The limit counts elements over the whole search: it stops at 60 of 111, in the middle of the
    // second level.
    EXPECT_EQ(driver::all(maker.context().log(), root, 60, 1.5, {}, every).size(), 60);
    EXPECT_EQ(examined, 60);
    examined = 0;
    const QList<ax::Element> found = driver::all(maker.context().log(), root, 30000, 1.5, {}, every);
    EXPECT_EQ(found.size(), 111);
    // Depth-first, pre-order, children in order.
    ax::Value title;
    // The indexes follow from the order: 0 is the starting element itself, 1 is "n1.0", 2 to 11
    // are its ten children, and so 12 is "n1.1".
    found[1].copyAttributeValue(QStringLiteral("AXTitle"), title);
    EXPECT_EQ(title.toString(), QStringLiteral("n1.0"));
    found[2].copyAttributeValue(QStringLiteral("AXTitle"), title);
    EXPECT_EQ(title.toString(), QStringLiteral("n2.0"));
    found[12].copyAttributeValue(QStringLiteral("AXTitle"), title);
    EXPECT_EQ(title.toString(), QStringLiteral("n1.1"));
    // Stopping at the element limit is silent; the time limit, by contrast, leaves a line in the
    // step log.
    EXPECT_TRUE(maker.steps().isEmpty());
}

TEST_F(PatchTrackMakerTest, BoundedSearchStopsAtTheFirstHundredAfterItsTime) {
    // Each element costs two reads of 2 ms: 200 elements take 0.8 s, 400 take 1.6 s.
    auto logic = LogicBuilder().with(tree(30, 2)).build();
    // With 1 + 30 + 900 elements at 4 ms each, the full search would need about 3.7 s, so the time
    // limit of 1.5 s is what ends it.
    logic->faults().setLatency(0.002);
    PatchTrackMaker maker;
    const ax::Element root = element(*logic, rootOf(*logic));
    const QList<ax::Element> found =
        driver::all(maker.context().log(), root, 30000, 1.5, {}, [&](const ax::Element& e) {
            // This read is one of the two that each element costs. A test that asked Logic nothing
            // would halve the time and move the stopping point.
            ax::Value role;
            return e.copyAttributeValue(QStringLiteral("AXRole"), role) == ax::Error::success;
        });
    // The time is looked at only when the count reaches a hundred: about 1.2 s have passed at 300,
    // about 1.6 s at 400. The 400th element is counted but no longer tested, hence 399 found
    // against 400 in the message. The seconds in the message are the limit, not the time spent.
    EXPECT_EQ(found.size(), 399);
    EXPECT_EQ(texts(maker), QStringList{QStringLiteral("parcours arrêté après 400 éléments (1.5 s)")});
}

TEST_F(PatchTrackMakerTest, BoundedSearchSkipsBelowMatchingLabels) {
    auto logic = LogicBuilder()
                     .with(tree(2, 2, QStringLiteral("Bibliothèque")))
                     .with([](sim::LogicModel& m) {
                         View* root = m.mainWindow()->findFirst(
                             [](const View& v) { return v.description == QStringLiteral("root"); });
                         // Relies on the builder steps running in the order they were added: the
                         // tree must exist before its first group is retitled.
                         root->children()[0]->title = QStringLiteral("Table de MIXAGE");
                         m.touch();
                     })
                     .build();
    PatchTrackMaker maker;
    const ax::Element root = element(*logic, rootOf(*logic));
    // The labels to skip are given in lower case and without accents, while the titles in Logic
    // have both, so the comparison must fold the titles.
    const QStringList skip{QStringLiteral("table de mixage"), QStringLiteral("bibliotheque")};
    const QList<ax::Element> found =
        driver::all(maker.context().log(), root, 100, 1.5, skip, [](const ax::Element&) { return true; });
    // The root's own title does not count; the first child is listed, not its children.
    QStringList titles;
    for (const ax::Element& e : found) {
        ax::Value t;
        e.copyAttributeValue(QStringLiteral("AXTitle"), t);
        titles.append(t.toString().value_or(QString()));
    }
    // The tree has 1 + 2 + 4 elements and the two below the skipped group are missing. "n2.0" and
    // "n2.1" are the children of "n1.1"; the skipped ones bore the same titles, so they would show
    // up here as duplicates.
    EXPECT_EQ(titles, (QStringList{"Bibliothèque", "Table de MIXAGE", "n1.1", "n2.0", "n2.1"}));
}

// ---- Windows, menu items, keyboard focus ----------------------------------------------------

TEST_F(PatchTrackMakerTest, ProjectWindow) {
    struct Win {
        const char* title;
        double width, height;
    };
    struct Row {
        const char* why;
        std::vector<Win> windows; // front to back
        int expected;             // index, or -1 for Logic's main window
    };
    // The rows give the order of the rules: a Tracks suffix or a project file name in the title,
    // then the largest area among windows wider than 500, then Logic's own answer. The width limit
    // is strict: the last row's window of 500 by 900 does not qualify.
    const Row rows[] = {
        {"tracks suffix beats size", {{"Mixer", 1400, 900}, {"Projet - Pistes", 900, 600}}, 1},
        {"Spanish suffix", {{"Mezclador", 1400, 900}, {"Canción - Pistas", 900, 600}}, 1},
        {"project file name", {{"Mixer", 1400, 900}, {"Song.logicx", 900, 600}}, 1},
        {"largest window wider than 500", {{"A", 400, 300}, {"B", 900, 700}}, 1},
        {"equal areas: the earlier", {{"A", 600, 600}, {"B", 600, 600}}, 0},
        {"only small windows: Logic's main window", {{"A", 500, 900}, {"B", 400, 300}}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        auto logic = LogicBuilder()
                         .window(QStringLiteral("pianoRoll"))
                         .with([&](sim::LogicModel& m) {
                             // The builder's windows, retitled and resized: the main window last.
                             const auto& list = m.windows();
                             // Indexes the row by the builder's windows, so each row must describe
                             // exactly two: the piano roll and the main window.
                             for (std::size_t i = 0; i < list.size(); ++i) {
                                 list[i]->title = QString::fromUtf8(row.windows[i].title);
                                 list[i]->frame.setSize(QSizeF(row.windows[i].width, row.windows[i].height));
                             }
                         })
                         .build();
        PatchTrackMaker maker;
        EXPECT_FALSE(maker.windows().mainWindow()); // no `app` yet
        attach(maker);
        // In the last row "Logic's main window" means the window that has the focus, not the
        // model's mainWindow(), which comes last in the list.
        const ax::Element expected =
            row.expected < 0 ? element(*logic, logic->model().focusedWindow())
                             : element(*logic, logic->model().windows()[std::size_t(row.expected)].get());
        EXPECT_EQ(maker.windows().mainWindow(), expected);
        EXPECT_EQ(maker.windows().windows().size(), 2);
    }
}

TEST_F(PatchTrackMakerTest, MenuItemByPath) {
    auto logic =
        LogicBuilder()
            .language(Language::fr)
            .command({QStringLiteral("Outils"), QStringLiteral("Nouveau...")}, QStringLiteral("t.new"))
            .command({QStringLiteral("Outils"), QStringLiteral("Nouveau projet")}, QStringLiteral("t.proj"))
            .command({QStringLiteral("Outils"), QStringLiteral("Icône")}, QStringLiteral("t.icon"))
            .with([](sim::LogicModel& m) {
                // Without a title the item can be reached only by its description, which must then
                // be compared as leniently as a title.
                m.item(QStringLiteral("t.icon"))->overrideTitle = QString();
                m.item(QStringLiteral("t.icon"))->description = QStringLiteral("Enregistrer sous…");
            })
            .build();
    PatchTrackMaker maker;
    attach(maker);
    // Gives "-" when no item is found; otherwise presses the item and gives the identifier that
    // Logic received. This shows which of several similar items was matched, not merely that one
    // was.
    auto command = [&](const QStringList& path) -> QString {
        const ax::Element e = maker.windows().menuItem(path);
        if (!e) return QStringLiteral("-");
        e.performAction(QStringLiteral("AXPress"));
        return logic->pressed().isEmpty() ? QString() : logic->pressed().last();
    };
    // The menu has three dots and the path one ellipsis character. This line and the next two show
    // that case, outer spaces and a final ellipsis on either side make no difference.
    EXPECT_EQ(command({"Outils", "Nouveau…"}), QStringLiteral("t.new"));
    EXPECT_EQ(command({"outils ", " NOUVEAU"}), QStringLiteral("t.new"));
    EXPECT_EQ(command({"Outils", "Nouveau projet…"}), QStringLiteral("t.proj"));
    EXPECT_EQ(command({"Outils", "Enregistrer sous"}), QStringLiteral("t.icon"));
    // The whole title has to match. Accepting a beginning would let "Nouveau" hit "Nouveau projet"
    // whenever that came first.
    EXPECT_EQ(command({"Outils", "Nouveau proj"}), QStringLiteral("-"));
    // Paths are not translated: a caller has to give one for each language it wants to serve.
    EXPECT_EQ(command({"Tools", "Nouveau…"}), QStringLiteral("-"));
    EXPECT_EQ(command({}), QStringLiteral("-"));
    // One title: the menu-bar item itself.
    const ax::Element edit = maker.windows().menuItem({QStringLiteral("Édition")});
    ax::Value role;
    edit.copyAttributeValue(QStringLiteral("AXRole"), role);
    EXPECT_EQ(role.toString(), QStringLiteral("AXMenuBarItem"));
    // The curly apostrophe counts as a straight one, the no-break space as a space.
    EXPECT_EQ(command({"Apple", "Suspendre l'activité"}), QStringLiteral("system.sleep"));
    EXPECT_EQ(command({"Apple", QStringLiteral("Suspendre\u00A0l’activité")}),
              QStringLiteral("system.sleep"));
}

TEST_F(PatchTrackMakerTest, FocusOnTheTracksArea) {
    // Starts with the keyboard in a text field, the situation that focusTracks() is there to end.
    auto logic = LogicBuilder().language(Language::fr).focusedField(QStringLiteral("Basse")).build();
    PatchTrackMaker maker;
    attach(maker);
    const double start = env.clock().now();
    run(maker.windows().focusTracks(element(*logic, logic->model().mainWindow())));
    // The step includes a wait of at least 0.2 s, so callers must allow for time passing on the
    // clock.
    EXPECT_GE(env.clock().now() - start, 0.2);
    EXPECT_EQ(texts(maker),
              QStringList{QStringLiteral("clavier rendu aux pistes (AXGroup « Pistes ») : oui")});
    // The log line says what the maker believes; the model shows where the keyboard really is.
    const View* focused = logic->model().focusedView();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->identifier, QStringLiteral("tracksArea"));
    EXPECT_EQ(focused->role, QStringLiteral("AXGroup"));

    // Refused by Logic.
    logic->faults().fail(QStringLiteral("AXFocused"), ax::Error::cannotComplete);
    run(maker.windows().focusTracks(element(*logic, logic->model().mainWindow())));
    EXPECT_EQ(texts(maker).last(), QStringLiteral("clavier rendu aux pistes (AXGroup « Pistes ») : refusé"));

    // A window without a Tracks area.
    sim::Window& mixer = logic->model().openWindow(QStringLiteral("mixer"));
    run(maker.windows().focusTracks(element(*logic, &mixer)));
    EXPECT_EQ(texts(maker).last(), QStringLiteral("zone des pistes introuvable pour lui rendre le clavier"));
}

TEST_F(PatchTrackMakerTest, FocusFindsTheZoneByItsOtherNames) {
    for (const char* label : {"Zone des pistes", "Área de pistas", "Tracks contents"}) {
        SCOPED_TRACE(label);
        auto logic = LogicBuilder()
                         .with([label](sim::LogicModel& m) {
                             // The labelled area sits one level down in a group without a label,
                             // so looking at the window's direct children would not find it.
                             View& other = m.mainWindow()->add(QStringLiteral("AXGroup"));
                             other.frame = QRectF(0, 0, 10, 10);
                             View& area =
                                 other.add(QStringLiteral("AXLayoutArea"), {}, QString::fromUtf8(label));
                             area.frame = QRectF(0, 0, 10, 10);
                             // The usual groups are not labelled as a Tracks area here.
                             for (View* v = m.tracks().list(); v && !v->isWindow(); v = v->parent()) {
                                 // Climbs from the track list to the window and takes the known
                                 // names off each group on the way; one left in place could be
                                 // chosen instead of the area under test.
                                 v->identifier.clear();
                                 v->description = QStringLiteral("Autre");
                             }
                             m.tracks().contents()->description = QStringLiteral("Autre");
                             m.touch();
                         })
                         .build();
        PatchTrackMaker maker;
        attach(maker);
        run(maker.windows().focusTracks(element(*logic, logic->model().mainWindow())));
        EXPECT_EQ(texts(maker), QStringList{QStringLiteral("clavier rendu aux pistes (AXLayoutArea « ") +
                                            QString::fromUtf8(label) + QStringLiteral(" ») : oui")});
        // The keyboard must reach the area that bears the label, not the group around it.
        EXPECT_EQ(logic->model().focusedView()->description, QString::fromUtf8(label));
    }
}

// ---- Menu commands and preparation of a job ------------------------------------------------

TEST_F(PatchTrackMakerTest, MenuCommandByOneOfItsLanguages) {
    // One path per language, tried until one fits. The caller does not need to know which language
    // Logic runs in.
    const QList<QStringList> save{{"File", "Save"}, {"Fichier", "Enregistrer"}, {"Archivo", "Guardar"}};
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        auto logic = LogicBuilder().language(language).build();
        PatchTrackMaker maker;
        // No attach() beforehand: actionnerMenu() finds Logic and sets app() itself, with the
        // time-out of 1.5 s checked below.
        EXPECT_TRUE(maker.actionnerMenu(save));
        EXPECT_EQ(logic->pressed(), QStringList{QStringLiteral("file.save")});
        // The line names the path that worked, as the running Logic writes it, and not the whole
        // list of candidates.
        EXPECT_EQ(texts(maker),
                  QStringList{QStringLiteral("menu « ") +
                              logic->path(QStringLiteral("file.save")).join(QStringLiteral(" ▸ ")) +
                              QStringLiteral(" » ✓")});
        EXPECT_EQ(maker.app().messagingTimeout(), 1.5f);
    }
}

TEST_F(PatchTrackMakerTest, MenuCommandNotFoundListsTheFirstMenu) {
    auto logic = LogicBuilder()
                     .command({QStringLiteral("Tools"), QStringLiteral("Go")}, QStringLiteral("tools.go"))
                     .command({QStringLiteral("Tools"), QStringLiteral("Stop")}, QStringLiteral("tools.stop"))
                     .disabled(QStringLiteral("tools.go"))
                     .build();
    PatchTrackMaker maker;
    // A greyed-out item is not pressed; the next path is tried.
    EXPECT_FALSE(maker.actionnerMenu({{"Tools", "Go"}, {"Outils", "Aller"}}));
    EXPECT_TRUE(logic->pressed().isEmpty());
    // The failure names all the paths that were tried, then lists what the first path's menu
    // really holds. The greyed-out item is listed too, so "Go" appears here although it could not
    // be pressed.
    EXPECT_EQ(texts(maker), (QStringList{"menu introuvable : Tools ▸ Go | Outils ▸ Aller",
                                         "  « Tools » contient : [Go] [Stop]"}));

    // A first path whose menu does not exist: only the first line.
    PatchTrackMaker other;
    EXPECT_FALSE(other.actionnerMenu({{"Nope", "Go"}}));
    EXPECT_EQ(texts(other), QStringList{QStringLiteral("menu introuvable : Nope ▸ Go")});
    // The same lenient comparison as for a single item: "tools" and "stop…" match "Tools" and
    // "Stop". A first path that leads nowhere does not end the search.
    EXPECT_TRUE(other.actionnerMenu({{"Nope", "Go"}, {"tools", "stop…"}}));
    EXPECT_EQ(logic->pressed(), QStringList{QStringLiteral("tools.stop")});
}

// Without a running Logic the functions return their empty answers at once and write nothing to
// the step log, so callers have to look at the result.
TEST_F(PatchTrackMakerTest, NothingWithoutLogic) {
    PatchTrackMaker maker;
    EXPECT_FALSE(maker.actionnerMenu({{"File", "Save"}}));
    EXPECT_FALSE(run(maker.preparerPistes()));
    EXPECT_EQ(maker.titresFenetres(), QString());
    EXPECT_TRUE(maker.steps().isEmpty());
    EXPECT_FALSE(maker.app());
}

TEST_F(PatchTrackMakerTest, PreparingBringsTheProjectWindowForwardWithTheKeyboardOnTheTracks) {
    auto finder = workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    auto logic = LogicBuilder().window(QStringLiteral("mixer")).focusedField(QStringLiteral("x")).build();
    // Three things now stand in the way: another application is in front, the mixer was opened
    // besides the project window, and the keyboard is in a text field.
    finder.activate();
    PatchTrackMaker maker;
    const double start = env.clock().now();
    EXPECT_TRUE(run(maker.preparerPistes()));
    // The waits add up to exactly 0.5 s, including the wait after giving the focus. A change to a
    // delay in either step shows up here.
    EXPECT_NEAR(env.clock().now() - start, 0.5, 1e-9);
    EXPECT_TRUE(logic->application().isActive());
    EXPECT_EQ(logic->model().focusedWindow(), logic->model().mainWindow());
    EXPECT_EQ(logic->model().focusedView()->identifier, QStringLiteral("tracksArea"));
    EXPECT_EQ(texts(maker),
              QStringList{QStringLiteral("clavier rendu aux pistes (AXGroup « Tracks ») : oui")});
}

// Two separate reasons for false: no accessibility permission, then permission but no project
// window. Logic runs in both cases.
TEST_F(PatchTrackMakerTest, PreparingFailsWithoutPermissionOrProjectWindow) {
    auto logic = LogicBuilder().build();
    ax::setProcessTrusted(false);
    PatchTrackMaker maker;
    EXPECT_FALSE(run(maker.preparerPistes()));
    // The permission holds for the whole process, not for one maker. It must be given back before
    // the second half, and the check above is an EXPECT so that this line is reached even when it
    // fails.
    ax::setProcessTrusted(true);

    // This was the only window, so the search for a project window has nothing left to choose
    // from.
    logic->model().closeWindow(logic->model().mainWindow());
    auto finder = workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    // Puts Logic in the background again; otherwise the last check would hold even if
    // preparerPistes() had never activated it.
    finder.activate();
    EXPECT_FALSE(run(maker.preparerPistes()));
    // Logic was brought to the front all the same.
    EXPECT_TRUE(logic->application().isActive());
}

TEST_F(PatchTrackMakerTest, WindowTitlesWithTheirSizes) {
    auto logic = LogicBuilder().window(QStringLiteral("mixer")).build();
    PatchTrackMaker maker;
    // Front to back: the mixer was opened after the main window and so comes first.
    EXPECT_EQ(maker.titresFenetres(),
              QStringLiteral("« Untitled - Mixer » 900×600, « Untitled - Tracks » 1440×875"));
    // The application element is kept, without a time-out of its own.
    EXPECT_TRUE(maker.app());
    // A size that cannot be read becomes "?", and the window stays in the list with its title, so
    // the text still tells how many windows there are.
    logic->faults().fail(QStringLiteral("AXSize"), ax::Error::cannotComplete);
    EXPECT_EQ(maker.titresFenetres(), QStringLiteral("« Untitled - Mixer » ?, « Untitled - Tracks » ?"));
}

} // namespace
} // namespace vl
