/*
 * Checks how windows are stacked, focused, titled and hit, mostly through LogicModel itself rather
 * than the accessibility tree. Opening a window by name either creates it or brings the existing
 * one forward, and the focus follows the front window. The tests tell windows apart by address, so
 * a window has to remain the same object while it is raised, minimised and restored.
 */
#include "TestEnv.h"

#include "ax/Attributes.h"
#include "input/Input.h"
#include "sim/LogicBuilder.h"
#include "workspace/Workspace.h"

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::LogicModel;
using sim::View;

class WindowStackTest : public test::EnvTest {
protected:
    ScopedWorkspace m_workspace;
    ScopedInput m_input;

    static View* contentOf(sim::Window* window) {
        return window ? window->findFirst([](const View& v) { return v.role == ax::role::kLayoutArea; })
                      : nullptr;
    }
};

TEST_F(WindowStackTest, ANewWindowComesInFrontWithItsContentFocused) {
    auto logic = LogicBuilder().build();
    LogicModel& m = logic->model();
    sim::Window& mixer = m.openWindow(QStringLiteral("mixer"));
    EXPECT_EQ(m.focusedWindow(), &mixer);
    EXPECT_EQ(m.focusedView(), contentOf(&mixer));
    EXPECT_EQ(mixer.title, QStringLiteral("Untitled - Mixer"));
    // Opening it again brings the same window forward.
    m.raise(m.mainWindow());
    EXPECT_EQ(&m.openWindow(QStringLiteral("mixer")), &mixer);
    EXPECT_EQ(m.windows().size(), 2u);
    EXPECT_EQ(m.focusedWindow(), &mixer);

    m.closeWindow(&mixer);
    EXPECT_EQ(m.focusedWindow(), m.mainWindow());
    // Closing the focused window leaves no view focused; the focus does not pass to the main
    // window's content.
    EXPECT_EQ(m.focusedView(), nullptr);
    EXPECT_FALSE(m.window(QStringLiteral("mixer")));
}

TEST_F(WindowStackTest, MinimisingSendsAWindowBehindTheOthers) {
    auto logic = LogicBuilder().window(QStringLiteral("mixer")).build();
    LogicModel& m = logic->model();
    // The menu item names no window: it acts on the focused one, here the mixer.
    ASSERT_TRUE(m.press(*m.item(QStringLiteral("window.minimize"))));
    sim::Window* mixer = m.window(QStringLiteral("mixer"));
    EXPECT_TRUE(mixer->minimized);
    // The list runs from front to back, so the last entry is the rearmost window.
    EXPECT_EQ(m.windows().back().get(), mixer);
    EXPECT_EQ(m.focusedWindow(), m.mainWindow());
    // A minimised window is not hit by clicks.
    EXPECT_NE(m.hit(contentOf(mixer)->frame.center())->window(), mixer);

    // Opening by name also restores a minimised window.
    m.openWindow(QStringLiteral("mixer"));
    EXPECT_FALSE(mixer->minimized);
    EXPECT_EQ(m.focusedWindow(), mixer);
}

TEST_F(WindowStackTest, HidingAPanelTakesTheFocusOnlyFromInsideIt) {
    struct Row {
        const char* name;
        bool focusInPanel;
    };
    const Row rows[] = {{"focus inside the panel", true}, {"focus in the track list", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto logic = LogicBuilder().on(QStringLiteral("inspector")).build();
        LogicModel& m = logic->model();
        // The role is checked besides the identifier, so that only a layout area is taken for the
        // panel.
        View* panel = m.mainWindow()->findFirst([](const View& v) {
            return v.identifier == QStringLiteral("inspector") && v.role == ax::role::kLayoutArea;
        });
        ASSERT_TRUE(panel);
        View* list = m.tracks().list();
        m.setFocus(row.focusInPanel ? panel : list);
        m.setOn(QStringLiteral("inspector"), false);
        // Focus inside the hidden panel is dropped to none, while focus elsewhere stays on the
        // same view.
        EXPECT_EQ(m.focusedView(), row.focusInPanel ? nullptr : list);
    }
}

TEST_F(WindowStackTest, AModalDialogKeepsThePointerOutOfOtherWindows) {
    // Track 1 is selected beforehand and the click lands on track 2, so a click that got through
    // would show. Forty rows are more than the list can hold, so a scroll would show too.
    auto logic = LogicBuilder().tracks(40).selected({1}).build();
    LogicModel& m = logic->model();
    const QPointF inList = m.tracks().header(2)->frame.center();
    ASSERT_TRUE(m.press(*m.item(QStringLiteral("file.saveAs"))));
    sim::Window* dialog = m.focusedWindow();
    ASSERT_TRUE(dialog && dialog->modal);
    const double offset = m.tracks().offset();
    // The two refusals differ: the scroll reports false, while the click reports true and yet
    // leaves focus and selection alone.
    EXPECT_FALSE(m.scroll(inList, -40));
    EXPECT_EQ(m.tracks().offset(), offset);
    EXPECT_TRUE(m.click(inList));
    EXPECT_EQ(m.focusedWindow(), dialog);
    EXPECT_EQ(m.tracks().selectedNumbers(), QList<int>{1});
}

TEST_F(WindowStackTest, TitlesFollowTheProjectAndTheLanguage) {
    auto logic = LogicBuilder().window(QStringLiteral("mixer")).build();
    LogicModel& m = logic->model();
    // Both changes come after the windows were opened, so existing titles have to be rebuilt from
    // the project name and the translated window name.
    m.setProjectName(QStringLiteral("Song"));
    m.setLanguage(sim::Language::fr);
    EXPECT_EQ(m.window(QStringLiteral("mixer"))->title, QStringLiteral("Song - Table de mixage"));
    EXPECT_EQ(m.mainWindow()->title, QStringLiteral("Song - Pistes"));
    m.openWindow(QStringLiteral("dialog:newTracks"));
    // A dialog has no title, even with a project name set.
    EXPECT_EQ(m.window(QStringLiteral("dialog:newTracks"))->title, QString());
    EXPECT_EQ(m.window(QStringLiteral("dialog:newTracks"))->subrole, ax::subrole::kDialog);
}

} // namespace
} // namespace vl
