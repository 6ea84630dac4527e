/*
 * Drives the folding and unfolding of Track Stacks against a simulated Logic and checks what is
 * left behind. A test builds its model first, then lets a PatchTrackMaker find it, either through
 * attach() or through an operation that gets the application itself. The outcome is judged from
 * three sides: the state in the model, the model's own events, and the French step texts of the
 * maker. Unfolding a selection returns what folding back needs later, so several tests pass the
 * result of one straight into the other. A stack takes one track number and its sub-tracks the
 * numbers right after it, open or folded, and the expected lists rest on that.
 */
#include "DriverFixture.h"
#include "ax/Attributes.h"

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::TrackKind;
using sim::TracksOptions;

class StacksTest : public test::DriverTest {
protected:
    // Throws when the number is absent, so the test fails on the spot instead of acting on a
    // default header that has no track behind it.
    static EntetePiste record(const QList<EntetePiste>& all, int number) {
        for (const EntetePiste& h : all)
            if (h.index == number) return h;
        throw std::logic_error("no such header");
    }
    // Keeps the model's order, which the folding tests rely on. The match is case-sensitive and
    // covers both the events of one stack ("stack 3 closed") and those of an Option-click ("all
    // stacks opened"). The const_cast only gives access to model(); nothing is changed here.
    static QStringList stackEvents(const sim::SimulatedLogic& logic) {
        QStringList out;
        for (const QString& e : const_cast<sim::SimulatedLogic&>(logic).model().events())
            if (e.contains(QStringLiteral("stack"))) out.append(e);
        return out;
    }
};

// ---- One stack --------------------------------------------------------------------------------

TEST_F(StacksTest, EachMethodInTurn) {
    struct Row {
        const char* why;
        TracksOptions::Disclosure disclosure;
        // Which of the three ways the simulated triangle reacts to. They are switched off from the
        // left, row after row, so that the next method has to take over.
        bool press, click, value;
        int method; // 0: none worked
    };
    const auto triangle = TracksOptions::Disclosure::triangle;
    const auto button = TracksOptions::Disclosure::helpButton;
    // Methods are tried in the order press, click, new value. With press false and click true, for
    // example, the press has no effect and the click reports method 2; with all three false the
    // answer is failure.
    const Row rows[] = {
        {"the press works", triangle, true, true, true, 1},
        {"the triangle ignores a press", triangle, false, true, true, 2},
        {"only a new value works", triangle, false, false, true, 3},
        {"nothing works", triangle, false, false, false, 0},
        {"help-text button, press", button, true, true, true, 1},
        {"help-text button, click only", button, false, true, false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The stack starts in the opposite state (folded when ouvrir is true), because a stack
        // already in the requested state returns before any method is tried.
        for (bool ouvrir : {true, false}) {
            // Tracks 1 and 2 come first, so "Strings" is number 3 with sub-tracks 4 to 6. That is
            // the 3 looked up below.
            auto logic = LogicBuilder()
                             .tracks(2)
                             .stack(QStringLiteral("Strings"), 3, !ouvrir)
                             .tracks(20, QStringLiteral("After"))
                             .trackOptions([&](TracksOptions& o) {
                                 o.disclosure = row.disclosure;
                                 o.pressToggles = row.press;
                                 o.clickToggles = row.click;
                                 o.valueSettable = row.value;
                             })
                             .build();
            PatchTrackMaker maker;
            attach(maker);
            const bool done =
                run(maker.stacks().basculerPile(record(maker.headers().entetesVisibles({}), 3), ouvrir, {}));
            EXPECT_EQ(done, row.method != 0);
            // When no method worked, the stack must still be in its starting state, not merely be
            // reported as failed.
            EXPECT_EQ(logic->model().tracks().track(3).open, row.method != 0 ? ouvrir : !ouvrir);
            const QString verb = ouvrir ? QStringLiteral("dépliée") : QStringLiteral("repliée");
            const QString expected =
                row.method != 0 ? QStringLiteral("pile « Strings » %1 (méthode %2)").arg(verb).arg(row.method)
                                : QStringLiteral("pile « Strings » : impossible de la %1")
                                      .arg(ouvrir ? QStringLiteral("déplier") : QStringLiteral("replier"));
            // The step text is what tells the methods apart: the model ends in the same state
            // whichever of the three worked. One single line is expected, so failed attempts
            // before the good one leave no step of their own.
            EXPECT_EQ(texts(maker), QStringList{expected});
        }
    }
}

// A request for the state the stack already has counts as success, yet does nothing: no press, no
// step, no event. Since a press toggles, pressing without reading the state first would fold this
// open stack.
TEST_F(StacksTest, StackAlreadyInTheRequestedStateIsLeftAlone) {
    auto logic = LogicBuilder().stack(QStringLiteral("Drums"), 2, true).build();
    PatchTrackMaker maker;
    attach(maker);
    // Reset after attaching, so that the count covers the call under test. The header read that
    // follows does not disturb it, as only presses are counted.
    logic->accessibility().resetCounts();
    EXPECT_TRUE(run(maker.stacks().basculerPile(record(maker.headers().entetesVisibles({}), 1), true, {})));
    EXPECT_EQ(logic->accessibility().requests(ax::action::kPress), 0);
    EXPECT_TRUE(maker.steps().isEmpty());
    EXPECT_TRUE(stackEvents(*logic).isEmpty());
}

// Guards the answer "done" given when the stack's state could not be read: the stack was then
// listed as opened, and folding back later pressed it blindly.
TEST_F(StacksTest, UnreadableStateIsNotAConfirmation) {
    // Number 1 is a folded stack whose triangle works but whose state cannot be read back.
    auto logic = LogicBuilder()
                     .stack(QStringLiteral("Pads"), 2, false)
                     .tracks(3)
                     .trackOptions([](TracksOptions& o) { o.stateReadable = false; })
                     .build();
    PatchTrackMaker maker;
    attach(maker);
    // The press does open the stack, but false is returned because nothing confirms it. Going on
    // to method 2 would be harmful: another toggle would fold the stack that method 1 had just
    // opened.
    EXPECT_FALSE(run(maker.stacks().basculerPile(record(maker.headers().entetesVisibles({}), 1), true, {})));
    // One press was made and worked; no other method ran after it.
    EXPECT_EQ(stackEvents(*logic), QStringList{QStringLiteral("stack 1 opened")});
    EXPECT_EQ(texts(maker), QStringList{QStringLiteral("pile « Pads » : état illisible après la méthode 1")});
}

// Guards the search of the triangle from Logic's application element when the stack's header was
// not found: it pressed the first triangle anywhere in Logic.
TEST_F(StacksTest, HeaderNotFoundPressesNothing) {
    // "Open one" is the bait. It is open and the requests below ask for closing, so a press on its
    // triangle by mistake would fold it and show up as an event.
    auto logic = LogicBuilder().stack(QStringLiteral("Open one"), 2, true).tracks(10).build();
    PatchTrackMaker maker;
    attach(maker);
    // substitut makes a header from a number alone, and the texts name it « #40 » for lack of a
    // track name. Only 11 headers can be shown here, so neither 40 nor 41 can be matched, by the
    // single turn or by the Option-click.
    EXPECT_FALSE(run(maker.stacks().basculerPile(maker.stacks().substitut(40), false, {})));
    EXPECT_FALSE(run(maker.stacks().toutesLesPiles(maker.stacks().substitut(41), false, {})));
    EXPECT_TRUE(stackEvents(*logic).isEmpty());
    EXPECT_TRUE(logic->model().tracks().track(1).open);
    EXPECT_EQ(texts(maker),
              (QStringList{"pile « #40 » : triangle introuvable", "pile « #41 » : triangle introuvable"}));
}

// Unlike the test before, the header is found here, as its name in the text shows. It simply has
// no triangle, and both cases end in the same message.
TEST_F(StacksTest, PlainTrackHasNoTriangle) {
    auto logic = LogicBuilder().tracks(4).build();
    PatchTrackMaker maker;
    attach(maker);
    EXPECT_FALSE(run(maker.stacks().basculerPile(record(maker.headers().entetesVisibles({}), 2), true, {})));
    EXPECT_EQ(texts(maker), QStringList{QStringLiteral("pile « Audio 2 » : triangle introuvable")});
}

// ---- Every stack at once ---------------------------------------------------------------------

TEST_F(StacksTest, OptionClickTurnsEveryStack) {
    // "A" is stack 1 with 2 and 3, the plain tracks are 4 to 33, and "B" is stack 34. The two
    // stacks are of different kinds, and one click on the first must open both.
    auto logic = LogicBuilder()
                     .stack(QStringLiteral("A"), 2)
                     .tracks(30)
                     .stack(QStringLiteral("B"), 2, false, TrackKind::summingStack)
                     .build();
    PatchTrackMaker maker;
    attach(maker);
    const QList<EntetePiste> shown = maker.headers().entetesVisibles({});
    // The posted events are held by the current input object, not by the maker, so they are
    // emptied to leave only those of the click.
    InProcessInput::current().clearPosted();
    const double start = env.clock().now();
    EXPECT_TRUE(run(maker.stacks().toutesLesPiles(record(shown, 1), true, {})));
    EXPECT_TRUE(logic->model().tracks().track(1).open);
    EXPECT_TRUE(logic->model().tracks().track(34).open);
    EXPECT_EQ(texts(maker),
              QStringList{QStringLiteral("⌥-clic sur « A » : toutes les Track Stacks ouvertes")});
    // The time is that of the test environment's clock, 0.84 s in all. The tolerance only absorbs
    // rounding of doubles, so an added or lengthened wait makes this fail.
    EXPECT_NEAR(env.clock().now() - start, 0.1 + 0.14 + 0.6, 1e-9);

    const auto& posted = InProcessInput::current().posted();
    // An ASSERT, because the lines below index up to 3. The pointer moves to the centre of the
    // triangle first, then the click carries the Option flag on both of its events, and a
    // flagsChanged for the Option key closes the sequence.
    ASSERT_EQ(posted.size(), 4u);
    const QRectF triangle = logic->model().tracks().disclosure(1)->frame;
    EXPECT_EQ(posted[0].type, EventType::mouseMoved);
    EXPECT_EQ(posted[0].position, triangle.center());
    EXPECT_EQ(posted[1].type, EventType::leftMouseDown);
    EXPECT_EQ(posted[1].flags, EventFlags::option);
    EXPECT_EQ(posted[2].flags, EventFlags::option);
    EXPECT_EQ(posted[3].type, EventType::flagsChanged);
    EXPECT_EQ(posted[3].keyCode, KeyCode::option);
}

// ---- Folding back ----------------------------------------------------------------------------

TEST_F(StacksTest, FoldingBackFromTheHighestNumber) {
    // The names carry the numbers: "S3" has 4 to 6, tracks 7 and 8 follow, "S9" has 10 and 11,
    // "S12" has 13 and 14. The ASSERT below checks this count before the order is tested.
    auto logic = LogicBuilder()
                     .tracks(2)
                     .stack(QStringLiteral("S3"), 3, true)
                     .tracks(2)
                     .stack(QStringLiteral("S9"), 2, true)
                     .stack(QStringLiteral("S12"), 2, true)
                     .tracks(2)
                     .build();
    ASSERT_TRUE(logic->model().tracks().track(12).isStack());
    PatchTrackMaker maker;
    // Reading the headers gives the maker its application. Without that, replierPiles would do
    // nothing, as FoldingBackNothingChangesNothing shows.
    run(maker.entetesPistes());
    // The list is unsorted on purpose. Closing a stack removes its sub-tracks from the list and
    // moves up what lies below, so working from 12 to 9 to 3 leaves the stacks still to be closed
    // where they were.
    run(maker.replierPiles({3, 12, 9}, false));
    EXPECT_EQ(stackEvents(*logic), (QStringList{"stack 12 closed", "stack 9 closed", "stack 3 closed"}));
    EXPECT_FALSE(maker.parentEntetes());
}

TEST_F(StacksTest, FoldingBackAfterAnOptionClickUnfoldingIsOneOptionClick) {
    // The stacks are 1, 4 and 7. Stack 1 is missing from the list given below and closes all the
    // same, because with the flag set a single Option-click turns every stack.
    auto logic = LogicBuilder()
                     .stack(QStringLiteral("A"), 2, true)
                     .stack(QStringLiteral("B"), 2, true)
                     .stack(QStringLiteral("C"), 2, true)
                     .build();
    PatchTrackMaker maker;
    run(maker.entetesPistes());
    InProcessInput::current().clearPosted();
    run(maker.replierPiles({7, 4}, true));
    EXPECT_EQ(stackEvents(*logic), QStringList{QStringLiteral("all stacks closed")});
    int optionClicks = 0;
    // The flags are compared for equality, so a press that carried another modifier as well would
    // not be counted.
    for (const PostedEvent& e : InProcessInput::current().posted())
        if (e.type == EventType::leftMouseDown && e.flags == EventFlags::option) ++optionClicks;
    EXPECT_EQ(optionClicks, 1);
    // The header is named by number, « #4 », not « B »: folding back receives plain numbers and no
    // header records.
    EXPECT_EQ(texts(maker).last(), QStringLiteral("⌥-clic sur « #4 » : toutes les Track Stacks refermées"));
}

// Two ways of having nothing to do. A maker without an application returns without looking for
// one, whatever the flag. An empty list does nothing even with the flag set, although an
// Option-click would need no number to close every stack.
TEST_F(StacksTest, FoldingBackNothingChangesNothing) {
    auto logic = LogicBuilder().stack(QStringLiteral("A"), 2, true).build();
    PatchTrackMaker withoutApp;
    run(withoutApp.replierPiles({1}, false));
    run(withoutApp.replierPiles({1}, true));
    EXPECT_FALSE(withoutApp.app());
    PatchTrackMaker maker;
    run(maker.entetesPistes());
    run(maker.replierPiles({}, true));
    EXPECT_TRUE(stackEvents(*logic).isEmpty());
    // Also shows that reading the headers leaves no step, since entetesPistes ran just before.
    EXPECT_TRUE(maker.steps().isEmpty());
    EXPECT_TRUE(logic->model().tracks().track(1).open);
}

// ---- Unfolding the selection -----------------------------------------------------------------

TEST_F(StacksTest, SelectionWithoutStacks) {
    auto logic = LogicBuilder().tracks(40).selected({4, 7, 33}).build();
    PatchTrackMaker maker;
    // No attach is needed: the call gets the application itself. Of the result, entetes holds the
    // tracks the selection stands for, ouvertes and toutOuvert go to replierPiles as they are, and
    // profond goes into the reading mode of a later selection.
    const auto result = run(maker.pistesSelectionneesDepliees());
    EXPECT_EQ(numbers(result.entetes), (QList<int>{4, 7, 33}));
    EXPECT_TRUE(result.ouvertes.isEmpty());
    EXPECT_FALSE(result.toutOuvert);
    EXPECT_FALSE(result.profond);
    EXPECT_EQ(texts(maker).last(), QStringLiteral("sélection : 3 piste(s), 0 Track Stack(s) dépliée(s)"));
}

TEST_F(StacksTest, FoldedStackThenPlainTracksByOneOptionClick) {
    // Stack 5 holds 6 to 8 and is folded: the next header shown is 9.
    auto logic = LogicBuilder()
                     .tracks(4)
                     .stack(QStringLiteral("Strings"), 3)
                     .tracks(40, QStringLiteral("Plain"))
                     .stack(QStringLiteral("Other"), 2)
                     .selected({5, 9, 10})
                     .build();
    PatchTrackMaker maker;
    const auto result = run(maker.pistesSelectionneesDepliees());
    // Stack 5 gives way to its sub-tracks 6 to 8, while the plain tracks 9 and 10 stay as chosen.
    EXPECT_EQ(numbers(result.entetes), (QList<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(result.entetes.first().nom, QStringLiteral("Strings 1"));
    // Only the chosen stack is listed, though more were opened. toutOuvert carries that fact, and
    // folding back needs both values to undo the same thing.
    EXPECT_EQ(result.ouvertes, QList<int>{5});
    EXPECT_TRUE(result.toutOuvert);
    // The Option-click opened every stack, the unselected one too.
    EXPECT_EQ(stackEvents(*logic), QStringList{QStringLiteral("all stacks opened")});
    EXPECT_TRUE(result.profond);
    EXPECT_FALSE(maker.parentEntetes());

    // The step log: the headers from the lowest chosen one (their frames as last read), then the
    // summary.
    const QStringList lines = texts(maker);
    // The space after the number keeps "#5" from matching "#50". If no line matches, the index
    // equals the size of the list, and the ASSERT stops there with the whole log instead of
    // indexing past the end.
    const qsizetype at =
        std::find_if(lines.begin(), lines.end(),
                     [](const QString& l) { return l.startsWith(QStringLiteral("  #5 ")); }) -
        lines.begin();
    ASSERT_LT(at, lines.size()) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[at].startsWith(QStringLiteral("  #5 « Strings » cadre=(260, ")));
    // The stack is marked retained although the result leaves it out: the mark covers the whole
    // run, and stacks are dropped from the tracks afterwards. The level is "?" because the call
    // was given no levels.
    EXPECT_TRUE(lines[at].endsWith(
        QStringLiteral(", 220×44) pile=true ouverte=true choisie=true retenue=true niveau=?")));
    // Track 6 is retained without having been chosen. Further on, line at + 4 is track 9, both
    // chosen and retained, and line at + 6 is track 11, neither of the two.
    EXPECT_TRUE(lines[at + 1].startsWith(QStringLiteral("  #6 « Strings 1 » cadre=(")));
    EXPECT_TRUE(
        lines[at + 1].endsWith(QStringLiteral(" pile=false ouverte=? choisie=false retenue=true niveau=?")));
    EXPECT_TRUE(
        lines[at + 4].endsWith(QStringLiteral(" pile=false ouverte=? choisie=true retenue=true niveau=?")));
    EXPECT_TRUE(
        lines[at + 6].endsWith(QStringLiteral(" pile=false ouverte=? choisie=false retenue=false niveau=?")));
    EXPECT_EQ(lines.last(), QStringLiteral("sélection : 5 piste(s), 1 Track Stack(s) dépliée(s)"));
    // The last line is the summary, so this counts the header lines alone: with 30 of them the log
    // runs from #5 to #34.
    EXPECT_EQ(lines.size() - at - 1, 30); // 30 header lines at most

    // Folding back closes them the same way.
    run(maker.replierPiles(result.ouvertes, result.toutOuvert));
    EXPECT_FALSE(logic->model().tracks().track(5).open);
    EXPECT_FALSE(logic->model().tracks().track(46).open);
}

TEST_F(StacksTest, StacksOpenedOneByOneWhenTheOptionClickFindsNoTriangle) {
    // The triangles' frames cannot be read: no Option-click; each stack opens by its own press.
    // Stack 1 holds stack 3, which holds 4 and 5.
    auto logic = LogicBuilder()
                     .stack(QStringLiteral("Outer"), 1)
                     .stack(QStringLiteral("Inner"), 2, false, TrackKind::folderStack, 1)
                     .tracks(3)
                     .selected({1})
                     .build();
    // Without a position there is no point to click, which rules out the Option-click. An
    // accessibility press needs no position, so it still works on both triangles.
    for (int n : {1, 3})
        logic->faults().failOn(logic->model().tracks().disclosure(n)->id(), ax::attr::kPosition,
                               ax::Error::attributeUnsupported);
    PatchTrackMaker maker;
    const auto result = run(maker.pistesSelectionneesDepliees());
    // Tracks 1 and 3 are stacks and are left out, which leaves the sub-tracks of both levels.
    EXPECT_EQ(numbers(result.entetes), (QList<int>{2, 4, 5}));
    // The order matters: the header of 3 only appears once 1 is open, so the inner stack is found
    // after the outer one was turned.
    EXPECT_EQ(result.ouvertes, (QList<int>{1, 3}));
    EXPECT_FALSE(result.toutOuvert);
    EXPECT_EQ(stackEvents(*logic), (QStringList{"stack 1 opened", "stack 3 opened"}));

    // Folding goes from the highest number, 3 and then 1. Closing 1 first would hide the header of
    // 3 before it could be folded.
    run(maker.replierPiles(result.ouvertes, result.toutOuvert));
    EXPECT_FALSE(logic->model().tracks().track(1).open);
    EXPECT_FALSE(logic->model().tracks().track(3).open);
}

TEST_F(StacksTest, LastFoldedStackRetainsTheNumbersAfterIt) {
    // "Last" is stack 4 with 5 to 8, and no header follows it. There is no next number to mark the
    // end of its run, so everything after it has to be retained.
    auto logic = LogicBuilder().tracks(3).stack(QStringLiteral("Last"), 4).selected({4}).build();
    PatchTrackMaker maker;
    const auto result = run(maker.pistesSelectionneesDepliees());
    EXPECT_EQ(numbers(result.entetes), range(5, 8));
    const QStringList lines = texts(maker);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("  #8 ")) && l.contains(QStringLiteral("retenue=true"));
    }));
}

TEST_F(StacksTest, OpenStackRunByLevels) {
    // 1 stack (level 1), 2 (2), 3 stack (2), 4 (3), 5 (1): the run of 1 ends before 5.
    auto logic = LogicBuilder()
                     .stack(QStringLiteral("Top"), 1, true)
                     .stack(QStringLiteral("Mid"), 1, true, TrackKind::folderStack, 1)
                     .tracks(1, QStringLiteral("Outside"))
                     .selected({1})
                     .build();
    PatchTrackMaker maker;
    // The run goes on while the level is deeper than that of the stack, here 1: levels 2, 2 and 3
    // stay in, and the 1 of track 5 ends it. Track 3 is in the run but is a stack, which leaves 2
    // and 4.
    const auto result = run(maker.pistesSelectionneesDepliees({{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 1}}));
    EXPECT_EQ(numbers(result.entetes), (QList<int>{2, 4}));
    // The stacks were open beforehand, so nothing is listed for folding back and they stay as they
    // were found.
    EXPECT_TRUE(result.ouvertes.isEmpty());
    EXPECT_TRUE(result.profond); // retained stacks remain in the list
    EXPECT_TRUE(texts(maker).contains(QStringLiteral(
        "  #4 « Mid 1 » cadre=(260, 259, 220×44) pile=false ouverte=? choisie=false retenue=true "
        "niveau=3")));
}

TEST_F(StacksTest, OpenStackRunByIndentOrParent) {
    struct Row {
        const char* why;
        double indent;
        bool nested;
        QList<int> expected;
    };
    // No levels are given here, so the run is found from the layout. A sub-track must be indented
    // by more than 6 pt against its stack or sit under another parent; one of the two is enough.
    // When neither holds, the run is empty and so is the result.
    const Row rows[] = {
        {"indent of 16 pt", 16, false, {2, 3}},
        {"indent of 6 pt or less ends the run", 6, false, {}},
        {"another parent, whatever the indent", 0, true, {2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Stack 1 has 2 and 3. "Plain" tracks 4 and 5 come right after and must stay out in every
        // row.
        auto logic = LogicBuilder()
                         .stack(QStringLiteral("Open"), 2, true)
                         .tracks(2, QStringLiteral("Plain"))
                         .trackOptions([&](TracksOptions& o) {
                             o.indent = row.indent;
                             o.nestedStacks = row.nested;
                         })
                         .selected({1})
                         .build();
        PatchTrackMaker maker;
        const auto result = run(maker.pistesSelectionneesDepliees());
        EXPECT_EQ(numbers(result.entetes), row.expected);
    }
}

TEST_F(StacksTest, SubTrackOfAnUnfoldedNestedStackIsFoundInTheUnfoldingsMode) {
    // The sub-tracks sit in a group of their own: only a search of the window finds them.
    auto logic = LogicBuilder()
                     .tracks(2)
                     .stack(QStringLiteral("Outer"), 3, true)
                     .tracks(4, QStringLiteral("After"))
                     .trackOptions([](TracksOptions& o) { o.nestedStacks = true; })
                     .selected({3})
                     .build();
    PatchTrackMaker maker;
    const auto result = run(maker.pistesSelectionneesDepliees());
    // ASSERTs, because the second header and the mode of this result are used for the selection
    // below.
    ASSERT_EQ(numbers(result.entetes), (QList<int>{4, 5, 6}));
    ASSERT_TRUE(result.profond);
    // Clears the events of the unfolding, so that the wheel count below belongs to the selection
    // alone.
    InProcessInput::current().clearPosted();
    run(maker.selectionnerPiste(result.entetes[1], true, {.profond = result.profond}));
    EXPECT_EQ(logic->model().tracks().selectedNumbers(), QList<int>{5});
    // Found where it is shown: not one wheel step.
    EXPECT_EQ(wheelEvents(), 0);
    EXPECT_TRUE(maker.dernierClic().startsWith(QStringLiteral("clic #5 « Outer 2 » cadre ")));
}

TEST_F(StacksTest, GivenHeadersAreUsedAsTheyAre) {
    auto logic = LogicBuilder().tracks(5).selected({2}).build();
    PatchTrackMaker maker;
    attach(maker);
    QList<EntetePiste> given = maker.headers().entetesVisibles({});
    // Index 3 is track 4. In the model only track 2 is selected, so the 4 in the result can only
    // come from the list handed in.
    given[3].selectionnee = true; // the caller's own view of the selection
    logic->accessibility().resetCounts();
    const auto result = run(maker.pistesSelectionneesDepliees({}, given));
    EXPECT_EQ(numbers(result.entetes), (QList<int>{2, 4}));
    // With a list given, the windows are not even asked for.
    EXPECT_EQ(logic->accessibility().requests(ax::attr::kWindows), 0);
}

// ---- No mode outlives an operation ------------------------------------------------------------

// Guards the measuring mode that turning one stack left on: every later read of the headers
// measured them, and the deep mode of the unfolding made every later read search the window.
TEST_F(StacksTest, NoReadingModeOutlivesAnOperation) {
    using Operation = std::function<void(PatchTrackMaker&)>;
    struct Row {
        const char* why;
        Operation operation;
    };
    // Both modes at once: profond searches the window for headers, avecRetrait measures them.
    // Operations without a mode argument get the plain call, since they may choose modes of their
    // own.
    const ReadMode deep{.profond = true, .avecRetrait = true};
    const Row rows[] = {
        {"turning one stack",
         [&](PatchTrackMaker& m) {
             run(m.stacks().basculerPile(record(m.headers().entetesVisibles({}), 3), true, deep));
         }},
        {"an Option-click",
         [&](PatchTrackMaker& m) {
             run(m.stacks().toutesLesPiles(record(m.headers().entetesVisibles({}), 3), true, deep));
         }},
        {"folding back", [&](PatchTrackMaker& m) { run(m.replierPiles({3}, false)); }},
        {"unfolding the selection", [&](PatchTrackMaker& m) { run(m.pistesSelectionneesDepliees()); }},
        {"a measured deep scan", [&](PatchTrackMaker& m) { run(m.entetesPistes(deep)); }},
        {"a selection in deep mode",
         [&](PatchTrackMaker& m) { run(m.selectionnerPiste(m.stacks().substitut(2), true, deep)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        auto logic = LogicBuilder()
                         .tracks(2)
                         .stack(QStringLiteral("Strings"), 3, false)
                         .tracks(3, QStringLiteral("After"))
                         .selected({3})
                         .build();
        PatchTrackMaker maker;
        attach(maker);
        row.operation(maker);
        // A plain read after it: the known list only (once it is known), nothing measured.
        maker.headers().entetesVisibles({});
        // Reset between two plain reads: the first may still have to look for the list, the second
        // must do with what is known.
        logic->accessibility().resetCounts();
        const QList<EntetePiste> shown = maker.headers().entetesVisibles({});
        EXPECT_EQ(logic->accessibility().requests(ax::attr::kWindows), 0);
        const EntetePiste stack = record(shown, 3);
        // Track 3 is a stack, yet a plain read says false. Stack, indent and parent are filled in
        // by a measured read only, so their default values prove that no measuring took place.
        EXPECT_FALSE(stack.pile);
        EXPECT_EQ(stack.retrait, 0);
        EXPECT_FALSE(stack.parent);
    }
}

} // namespace
} // namespace vl
