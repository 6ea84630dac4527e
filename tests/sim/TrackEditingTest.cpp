/*
 * Tests how the simulated application edits its track list, accounts for processor time and keeps
 * the inspector's name field in step with the selection. The editing cases are rows of a table:
 * each is built into an application, changed through menu commands, dialog buttons or the model,
 * and then compared with an expected list written as text. The other two tests use the manual
 * clock of env and the views of the main window.
 */
#include "TestEnv.h"

#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"
#include "workspace/ProcessorTime.h"

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::TrackKind;

class TrackEditingTest : public test::EnvTest {
protected:
    ScopedWorkspace m_workspace;
    ScopedInput m_input;

    // Writes the track list as text: one ">" per nesting level, then the name, then "*" if the
    // track is selected. ">>S 1" is an unselected track two levels deep.
    static QStringList listed(sim::SimulatedLogic& logic) {
        QStringList out;
        for (const sim::Track& t : logic.model().tracks().tracks())
            out.append(QString(t.level, QLatin1Char('>')) + t.name +
                       (t.selected ? QStringLiteral("*") : QString()));
        return out;
    }
    // Presses the first view with this title in the window of the given kind. A failed assertion
    // leaves only this helper, not the calling test, which then goes on.
    static void pressButton(sim::SimulatedLogic& logic, const QString& kind, const QString& title) {
        sim::Window* w = logic.model().window(kind);
        ASSERT_TRUE(w);
        sim::View* b = w->findFirst([&](const sim::View& v) { return v.title == title; });
        ASSERT_TRUE(b);
        auto press = b->onPress; // a copy: it may close its own window
        press();
    }
};

TEST_F(TrackEditingTest, StackingAndDeletingTheSelection) {
    // Holds a builder, not an application, so the loop decides when one is built and only one
    // row's application exists at a time.
    struct Row {
        const char* why;
        LogicBuilder logic;
        std::function<void(sim::SimulatedLogic&)> act;
        QStringList after;
    };
    // Selections count tracks from 1, sub-tracks included. In the second row the list is A, S, S
    // 1, S 2, B, so {2} is the stack S; wrapping it puts S at level 1 and its sub-tracks at level
    // 2.
    Row rows[] = {
        {"summing stack of a run",
         LogicBuilder().tracks(4).selected({2, 3}),
         [](sim::SimulatedLogic& l) {
             // The command only opens the dialog; the stack is made by the second button, after
             // the first has chosen its type.
             l.model().press(*l.model().item("track.createStack"));
             pressButton(l, "dialog:createStack", "Create summing stack");
             pressButton(l, "dialog:createStack", "Create");
         },
         {"Audio 1", "Sum 1*", ">Audio 2", ">Audio 3", "Audio 4"}},
        {"a selected stack moves with its sub-tracks",
         LogicBuilder().track("A").stack("S", 2, true).track("B").selected({2}),
         [](sim::SimulatedLogic& l) { l.model().editing().stackSelected(false); },
         {"A", "Folder 2*", ">S", ">>S 1", ">>S 2", "B"}},
        {"deleting a stack takes its sub-tracks, after the dialog",
         LogicBuilder().track("A").stack("R", 2).track("B").selected({2}),
         [](sim::SimulatedLogic& l) {
             l.model().press(*l.model().item("track.delete"));
             // A, R, its two sub-tracks and B are still there while the dialog is open: nothing is
             // deleted before OK.
             EXPECT_EQ(listed(l).size(), 5);
             pressButton(l, "dialog:deleteTracks", "Delete only empty tracks");
             pressButton(l, "dialog:deleteTracks", "OK");
         },
         {"A", "B"}},
        {"cancelled deletion",
         LogicBuilder().track("A").track("B").selected({2}),
         [](sim::SimulatedLogic& l) {
             l.model().press(*l.model().item("track.delete"));
             pressButton(l, "dialog:deleteTracks", "Cancel");
         },
         {"A", "B*"}},
        {"deletion without a dialog",
         LogicBuilder().track("A").track("B").selected({1}).deleteWithoutDialog(),
         [](sim::SimulatedLogic& l) { l.model().press(*l.model().item("track.delete")); },
         {"B"}},
        {"missed selections",
         LogicBuilder().track("A").track("B").selected({1}).missedSelections(2),
         [](sim::SimulatedLogic& l) {
             // The builder makes the first two selections go unnoticed, so A stays selected. The
             // third takes effect and also clears A.
             l.model().tracks().select(2);
             l.model().tracks().select(2);
             EXPECT_EQ(listed(l), (QStringList{"A*", "B"}));
             l.model().tracks().select(2);
         },
         {"A", "B*"}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.why);
        auto logic = row.logic.build();
        row.act(*logic);
        EXPECT_EQ(listed(*logic), row.after);
    }
}

TEST_F(TrackEditingTest, ProcessorTimeFollowsTheLoad) {
    auto logic = LogicBuilder().load(80, 2, 10).build();
    const std::uint64_t start = processorTime(logic->pid());
    env.clock().advance(1);
    // One second at 80 % is 0.8 s, counted in nanoseconds.
    EXPECT_EQ(processorTime(logic->pid()) - start, 800'000'000u);
    env.clock().advance(2);
    EXPECT_EQ(processorTime(logic->pid()) - start, 1'700'000'000u); // 2 s at 80 %, 1 s at 10 %
    logic->model().load().setFailing(true);
    // A failing reading gives 0. The time behind it is kept, so the figure returns unchanged once
    // readings work again with the clock at the same place.
    EXPECT_EQ(processorTime(logic->pid()), 0u);
    logic->model().load().setFailing(false);
    EXPECT_EQ(processorTime(logic->pid()) - start, 1'700'000'000u);
}

TEST_F(TrackEditingTest, InspectorFieldShowsAndRenamesTheInspectedTrack) {
    auto logic = LogicBuilder().track("A").track("B").selected({2}).on("inspector").build();
    sim::View* field = logic->model().mainWindow()->findFirst(
        [](const sim::View& v) { return v.identifier == QStringLiteral("inspectorTrackName"); });
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("B"));
    logic->model().tracks().select(1);
    // The same view is asked again after the selection has moved, so its text is worked out from
    // the inspected track on request.
    EXPECT_EQ(field->text(), QStringLiteral("A"));
    // Changing the value alone is only the typing; the track gets its name when the field is
    // confirmed.
    field->value = QStringLiteral("Renamed");
    field->onConfirm();
    EXPECT_EQ(logic->model().tracks().track(1).name, QStringLiteral("Renamed"));
}

} // namespace
} // namespace vl
