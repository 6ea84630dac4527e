/*
 * Drives LogicActions against a simulated Logic: deleting a reserve folder, building and naming a
 * stack, and typing a name through the rename menu. Each scenario arranges tracks with
 * LogicBuilder, runs one action to its end through run, then compares the simulated track list
 * with the journal lines the action left in its Finition. Table tests give each row its own
 * session, Finition, actions and driver, so the lines of one row can't turn up in the next.
 * Journals are mostly compared whole, which makes the wording and order of the French lines part
 * of the behaviour under test.
 */
#include "FinishingFixture.h"

#include "finishing/LogicActions.h"
#include "logic/PatchTrackMaker.h"

namespace vl::test {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::TrackKind;

// Gives the names in model order, with the tracks of a stack flat after their header: a
// three-track folder reads "Réserve", "Réserve 1", "Réserve 2", "Réserve 3".
QStringList names(sim::SimulatedLogic& logic) {
    QStringList out;
    for (const sim::Track& t : logic.model().tracks().tracks())
        out.append(t.name);
    return out;
}

const char* code(Language l) {
    return l == Language::fr ? "fr" : l == Language::es ? "es" : "en";
}

class ActionsTest : public FinishingTest {
protected:
    PatchTrackMaker driver;
    // Tied to the fixture's own finition. Tests that compare a journal per row build a local
    // Finition and LogicActions instead, because this journal keeps growing through the whole
    // test.
    LogicActions actions{finition};

    // A project whose reserve folder "Réserve" (three empty tracks) is at the bottom, with a track
    // of the same name higher up.
    static LogicBuilder reserveScene(Language l) {
        LogicBuilder b;
        // Track numbers in selected count from one, so A is selected at the start and the action
        // has to move the selection to the bottom folder by itself.
        b.language(l).track("Réserve").track("A").track("B").stack("Réserve", 3).selected({2});
        return b;
    }
    bool deleteReserve() { return run(actions.supprimerReserve(QStringLiteral("Réserve"), driver)); }
};

TEST_F(ActionsTest, TheLowestReserveIsDeletedThroughTheDialog) {
    for (Language l : sim::allLanguages) {
        SCOPED_TRACE(code(l));
        FreshLogicSession session;
        Finition f;
        LogicActions a(f);
        PatchTrackMaker d;
        auto logic = reserveScene(l).build();
        const bool ok = run(a.supprimerReserve(QStringLiteral("Réserve"), d));
        // Seven tracks become three: the lower header and its three children go, while the top
        // track of the same name stays.
        EXPECT_EQ(names(*logic), (QStringList{"Réserve", "A", "B"}));
        // The track list can't tell how the deletion went, since one without a dialog leaves the
        // same names. The event shows that the dialog was answered.
        EXPECT_TRUE(logic->model().events().contains(QStringLiteral("delete only empty tracks")));
        // The higher track keeps the name in the list, so the check says it is still there.
        EXPECT_FALSE(ok);
        EXPECT_EQ(f.journal(), QStringList{QStringLiteral("pile réserve « Réserve » : toujours là")});
    }
}

TEST_F(ActionsTest, ReserveDeletionCases) {
    struct Row {
        const char* why;
        std::function<void(LogicBuilder&)> arrange;
        bool ok;
        QStringList left;
        QStringList log;
    };
    const QString done = QStringLiteral("pile réserve « Réserve » : supprimée");
    // B is selected at the start, so a missed selection logs "sélection B". With three misses the
    // fourth attempt succeeds and the done line follows three attempt lines. With four misses the
    // attempts run out, and the action must stop with all six tracks in place, because a deletion
    // at that point would hit B.
    const Row rows[] = {
        {"dialog answered", [](LogicBuilder&) {}, true, {"A", "B"}, {done}},
        {"deleted without a dialog",
         [](LogicBuilder& b) { b.deleteWithoutDialog(); },
         true,
         {"A", "B"},
         {done}},
        {"no delete menu: Command-Delete",
         [](LogicBuilder& b) { b.title("track.delete", "Remove"); },
         true,
         {"A", "B"},
         {done}},
        {"selection settles at the fourth attempt",
         [](LogicBuilder& b) { b.missedSelections(3); },
         true,
         {"A", "B"},
         {"essai 1 : sélection B", "essai 2 : sélection B", "essai 3 : sélection B", done}},
        {"selection never settles",
         [](LogicBuilder& b) { b.missedSelections(4); },
         false,
         {"A", "B", "Réserve", "Réserve 1", "Réserve 2", "Réserve 3"},
         {"essai 1 : sélection B", "essai 2 : sélection B", "essai 3 : sélection B", "essai 4 : sélection B",
          "sélection inattendue avant suppression : B — rien supprimé"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        ScopedInput input;
        Finition f;
        LogicActions a(f);
        PatchTrackMaker d;
        LogicBuilder b;
        b.track("A").track("B").stack("Réserve", 3).selected({2});
        // Runs after the common scene and before build, so a row can change what the scene has
        // set.
        row.arrange(b);
        auto logic = b.build();
        EXPECT_EQ(run(a.supprimerReserve(QStringLiteral("Réserve"), d)), row.ok);
        EXPECT_EQ(names(*logic), row.left);
        EXPECT_EQ(f.journal(), row.log);
    }
}

// Both ways of deleting return true, so only the posted keys tell them apart. The shortcut must
// stay a fallback, used once and only when the menu item can't be found.
TEST_F(ActionsTest, CommandDeleteIsPostedOnlyWithoutTheMenu) {
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu);
        FreshLogicSession session;
        ScopedInput input;
        PatchTrackMaker d;
        LogicBuilder b;
        b.track("A").stack("Réserve", 2);
        // The item still exists but under a title the action doesn't look for, which is how the
        // menu is made to be missing.
        if (!menu) b.title("track.delete", "Remove");
        auto logic = b.build();
        EXPECT_TRUE(run(actions.supprimerReserve(QStringLiteral("Réserve"), d)));
        // Only key-down events count, so that a press and its release don't make two. The flags
        // must equal Command exactly, so a combination with another modifier would not be counted.
        int commandDeletes = 0;
        for (const PostedEvent& e : InProcessInput::current().posted())
            if (e.type == EventType::keyDown && e.keyCode == KeyCode::deleteKey &&
                e.flags == EventFlags::command)
                ++commandDeletes;
        EXPECT_EQ(commandDeletes, menu ? 0 : 1);
    }
}

TEST_F(ActionsTest, MissingReserveOrLogic) {
    {
        // The simulated Logic lives only until the end of this block, while the driver, the
        // actions and the journal go on after it.
        auto logic = LogicBuilder().track("A").build();
        EXPECT_FALSE(deleteReserve());
        EXPECT_EQ(finition.journal(), QStringList{QStringLiteral("pile réserve « Réserve » introuvable")});
    }
    // Logic gone: false at once, without a line.
    EXPECT_FALSE(deleteReserve());
    // The two headers are made by hand, with numbers 1 and 2, because there is no Logic left to
    // read them from.
    EXPECT_FALSE(run(actions.pile({"S", "L", {"A", "B"}}, EntetePiste({}, 1, {}, {}, false, 0, false, {}, {}),
                                  EntetePiste({}, 2, {}, {}, false, 0, false, {}, {}), driver)));
    // The one line is from the block above, so neither of the two later calls has written
    // anything.
    EXPECT_EQ(finition.journal().size(), 1);
}

class StackTest : public ActionsTest {
protected:
    // Tracks X, A, B, C, D, Y; the bloc is A…D of library L.
    static LogicBuilder scene(Language l = Language::en) {
        LogicBuilder b;
        b.language(l).track("X").track("A").track("B").track("C").track("D").track("Y").selected({1});
        return b;
    }
    // The names match the scene's tracks at header indexes 1 to 4. Changing one means changing the
    // other, and the indexes in pile as well.
    const finishing::Bloc bloc{"Strings", "L", {"A", "B", "C", "D"}};
    // Reads the headers from the running scene, then passes the first and last track of the bloc.
    // X is at index 0, so A is h[1] and D is h[4]. The scene must be built before this is called.
    bool pile(PatchTrackMaker& d, LogicActions& a) {
        const QList<EntetePiste> h = run(d.entetesPistes(ReadMode{.profond = true}));
        return run(a.pile(bloc, h[1], h[4], d));
    }
};

TEST_F(StackTest, ASummingStackIsBuiltAndNamedInEveryLanguage) {
    for (Language l : sim::allLanguages) {
        SCOPED_TRACE(code(l));
        FreshLogicSession session;
        ScopedInput input;
        Finition f;
        LogicActions a(f);
        PatchTrackMaker d;
        auto logic = scene(l).build();
        EXPECT_TRUE(pile(d, a));
        const auto& tracks = logic->model().tracks().tracks();
        // Six tracks and the new stack header make seven. The header takes index 1, where A was, A
        // to D move to 2 to 5 at level 1, and Y stays outside at index 6.
        ASSERT_EQ(tracks.size(), 7u);
        EXPECT_EQ(tracks[1].name, QStringLiteral("L"));
        EXPECT_EQ(tracks[1].kind, TrackKind::summingStack);
        for (int n : {2, 3, 4, 5})
            EXPECT_EQ(tracks[std::size_t(n)].level, 1);
        EXPECT_EQ(tracks[6].level, 0);
        EXPECT_EQ(f.journal(), (QStringList{"renommage par le menu « L » : true",
                                            "pile « L » (4 pistes) : créée, renommée true"}));
    }
}

TEST_F(StackTest, RenamingFallsBackToTheInspector) {
    struct Row {
        const char* why;
        bool inspector;
        QString name;
        QStringList log;
    };
    // The inspector is tried only after the menu has opened no text field. If that fails as well,
    // the stack keeps the name it was created with, "Sum 1".
    const Row rows[] = {
        {"inspector",
         true,
         "L",
         {"renommage par le menu : pas de champ de saisie ouvert (rien)",
          "pile « L » (4 pistes) : créée, renommée true"}},
        {"neither",
         false,
         "Sum 1",
         {"renommage par le menu : pas de champ de saisie ouvert (rien)",
          "champ du nom introuvable dans l'inspecteur", "pile « L » (4 pistes) : créée, renommée false"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        ScopedInput input;
        Finition f;
        LogicActions a(f);
        PatchTrackMaker d;
        LogicBuilder b = scene();
        // The rename command opens no field.
        b.with([](sim::LogicModel& m) { m.item(QStringLiteral("track.rename"))->focus.clear(); });
        if (row.inspector) b.on(QStringLiteral("inspector"));
        auto logic = b.build();
        // True in both rows: the result tells whether the stack was created, and a failed renaming
        // shows only in the journal.
        EXPECT_TRUE(pile(d, a));
        // track counts from one, so track(2) is the header that tracks()[1] gives in the test
        // above.
        EXPECT_EQ(logic->model().tracks().track(2).name, row.name);
        EXPECT_EQ(f.journal(), row.log);
    }
}

TEST_F(StackTest, NothingIsStackedUnlessExactlyTheBlocIsSelected) {
    struct Row {
        const char* why;
        std::function<void(LogicBuilder&)> arrange;
        QStringList log;
    };
    // X is selected at the start. When the click on A is missed, extending to D takes in X as
    // well, five tracks instead of four, and the action must stop before it opens the menu.
    const Row rows[] = {
        {"missed click",
         [](LogicBuilder& b) { b.missedSelections(1); },
         {"sélection inattendue avant la pile « L » : X, A, B, C, D — rien créé"}},
        {"no create menu",
         [](LogicBuilder& b) { b.missing("track.createStack"); },
         {"menu Créer une Track Stack introuvable"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        FreshLogicSession session;
        ScopedInput input;
        Finition f;
        LogicActions a(f);
        PatchTrackMaker d;
        LogicBuilder b = scene();
        row.arrange(b);
        auto logic = b.build();
        EXPECT_FALSE(pile(d, a));
        EXPECT_EQ(names(*logic), (QStringList{"X", "A", "B", "C", "D", "Y"}));
        EXPECT_EQ(f.journal(), row.log);
        // Giving up must not leave the stack dialog open either.
        EXPECT_EQ(logic->model().window(QStringLiteral("dialog:createStack")), nullptr);
    }
}

TEST_F(StackTest, NoDialogMeansNoStack) {
    auto logic =
        scene()
            .with([](sim::LogicModel& m) { m.item(QStringLiteral("track.createStack"))->dialog.clear(); })
            .build();
    // Time is read from the test environment's clock, so the long wait can be measured as a
    // difference on it.
    const double start = env.clock().now();
    EXPECT_FALSE(pile(driver, actions));
    EXPECT_EQ(finition.journal(),
              QStringList{QStringLiteral("fenêtre « Créer une Track Stack » introuvable (L)")});
    // 60 collections 0.25 s apart.
    EXPECT_GE(env.clock().now() - start, 60 * 0.25);
}

TEST_F(StackTest, LongNamesAreTypedInPiecesOfTwenty) {
    auto logic = scene().build();
    // 45 is not a multiple of 20, so the last piece is a short one: 20, 20 and 5.
    const QString name = QString(45, QLatin1Char('n'));
    // renommerParMenu is given no track, so A, at header index 1, has to be selected first.
    run(driver.selectionnerPiste(run(driver.entetesPistes()).at(1), true));
    // Drops the events posted by the selection, so that only those of the renaming are examined.
    InProcessInput::current().clearPosted();
    EXPECT_TRUE(run(actions.renommerParMenu(name, driver)));
    QList<int> pieces;
    for (const PostedEvent& e : InProcessInput::current().posted())
        if (e.typed) pieces.append(int(e.text.size()));
    EXPECT_EQ(pieces, (QList<int>{20, 20, 5}));
    // The pieces must join into one name, with no piece replacing the one before it.
    EXPECT_EQ(logic->model().tracks().track(2).name, name);
}

TEST(InspectorLabelTest, NameLabelIgnoresCaseAccentsAndSpaces) {
    struct Row {
        QString text;
        bool label;
    };
    // The colon is required, but ordinary, no-break and narrow no-break spaces before it don't
    // matter. The word must match as a whole, so "Tracks:" is refused although it begins with an
    // accepted label.
    const Row rows[] = {{"Piste\u202F:", true}, {"Track:", true},   {"PISTA :", true}, {"Pïste\u00A0:", true},
                        {"Track", false},       {"Tracks:", false}, {"Name:", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(LogicActions::isNameLabel(row.text), row.label);
    }
}

TEST(ChunkedTest, CutsIntoPieces) {
    EXPECT_EQ(chunked(QString("abcdefg"), 3), (QList<QString>{"abc", "def", "g"}));
    // An exact multiple must not end with an empty piece, and an empty string gives no piece at
    // all.
    EXPECT_EQ(chunked(QString("abcdef"), 3), (QList<QString>{"abc", "def"}));
    EXPECT_TRUE(chunked(QString(), 3).isEmpty());
}

} // namespace
} // namespace vl::test
