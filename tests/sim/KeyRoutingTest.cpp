/*
 * Checks where the simulated Logic sends a key press: to the focused text field or to a menu
 * command. The first test gives a field the text "Bass", sets its selection, sends one key and
 * compares text, selection and the list of pressed commands. The second sends keys with and
 * without a focused field and compares the command pressed and what keyDown returns. Together they
 * fix the order of the two: a focused field takes plain keys first, while a command key still
 * reaches the menus.
 */
#include "TestEnv.h"

#include "input/Input.h"
#include "sim/LogicBuilder.h"
#include "workspace/Workspace.h"

namespace vl {
namespace {

using sim::LogicBuilder;

class KeyRoutingTest : public test::EnvTest {
protected:
    ScopedWorkspace m_workspace;
    ScopedInput m_input;
};

TEST_F(KeyRoutingTest, UnmodifiedKeysEditTheFocusedField) {
    struct Row {
        const char* name;
        ax::Range before;
        std::uint16_t key;
        std::uint64_t flags;
        const char* characters;
        const char* value;
        ax::Range after;
    };
    // Ranges are a start and a length, and length 0 is a caret. Deleting with {1, 2} removes "as"
    // from "Bass", leaving "Bs" and the caret at 1. The right arrow with {0, 2} starts from the
    // end of the selection, 2, and lands on 3; the left arrow from a caret at 2 lands on 1.
    const Row rows[] = {
        {"typing replaces the selection", {0, 4}, 7, 0, "x", "x", {1, 0}},
        {"typing inserts at the caret", {2, 0}, 7, 0, "x", "Baxss", {3, 0}},
        {"shift types the shifted character", {4, 0}, 7, EventFlags::shift, "X", "BassX", {5, 0}},
        {"delete removes the selection", {1, 2}, KeyCode::deleteKey, 0, "", "Bs", {1, 0}},
        {"delete removes the character before the caret", {2, 0}, KeyCode::deleteKey, 0, "", "Bss", {1, 0}},
        {"delete at the start changes nothing", {0, 0}, KeyCode::deleteKey, 0, "", "Bass", {0, 0}},
        {"left arrow moves the caret back", {2, 0}, KeyCode::leftArrow, 0, "", "Bass", {1, 0}},
        {"left arrow stops at the start", {0, 0}, KeyCode::leftArrow, 0, "", "Bass", {0, 0}},
        {"option-left arrow edits rather than nudges",
         {2, 0},
         KeyCode::leftArrow,
         EventFlags::option,
         "",
         "Bass",
         {1, 0}},
        {"right arrow goes past the selection", {0, 2}, KeyCode::rightArrow, 0, "", "Bass", {3, 0}},
        {"right arrow stops at the end", {4, 0}, KeyCode::rightArrow, 0, "", "Bass", {4, 0}},
        {"command-A selects everything", {2, 0}, 0, EventFlags::command, "a", "Bass", {0, 4}},
        {"a control character types nothing", {2, 0}, 0, 0, "\x01", "Bass", {2, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto logic = LogicBuilder().focusedField(QStringLiteral("Bass")).build();
        sim::LogicModel& m = logic->model();
        sim::View* field = m.focusedView();
        ASSERT_TRUE(field);
        // Set directly on the view, so that a row does not depend on what the field selects when
        // it gets the focus.
        field->selection = row.before;
        const QString characters = QString::fromUtf8(row.characters);
        // The last argument is the lower-case form: the shift row sends "X" and "x", and the field
        // must take the first. A key that changes nothing, such as delete at the start, still
        // counts as used.
        EXPECT_TRUE(m.keyDown(row.key, row.flags, characters, characters.toLower()));
        EXPECT_EQ(field->text(), QString::fromUtf8(row.value));
        EXPECT_EQ(field->selection, row.after);
        // Some of these keys press a command when no field has the focus: "x" is view.mixer and
        // option-left arrow is edit.nudge.left in the next test. Here the field must keep them
        // from the menus.
        EXPECT_TRUE(m.pressedCommands().isEmpty());
    }
}

TEST_F(KeyRoutingTest, OtherKeysGoToTheMenuCommandWithThatKeyEquivalent) {
    struct Row {
        const char* name;
        bool field; // a text field has the focus
        std::uint16_t key;
        std::uint64_t flags;
        const char* plain;
        const char* command; // null: nothing pressed
        // What keyDown returns. It is not the same as a command being pressed: Return in a text
        // field is used, yet presses none.
        bool used;
    };
    // Modifiers must match exactly, the letter's case need not. Command-2 opens the mixer window,
    // but 2 alone and command-shift-2 find nothing, while "X" without a modifier still finds the
    // item for "x".
    const Row rows[] = {
        {"a key equivalent without command", false, 7, 0, "x", "view.mixer", true},
        {"the character in either case", false, 7, 0, "X", "view.mixer", true},
        {"a command key", false, 19, EventFlags::command, "2", "window.openMixer", true},
        {"a command key from a text field", true, 19, EventFlags::command, "2", "window.openMixer", true},
        {"one modifier too many", false, 19, EventFlags::command | EventFlags::shift, "2", nullptr, false},
        {"the command modifier missing", false, 19, 0, "2", nullptr, false},
        {"a key that types nothing, by its glyph", false, KeyCode::returnKey, 0, "\r",
         "navigate.goTo.beginning", true},
        {"a glyph with option", false, KeyCode::leftArrow, EventFlags::option, "", "edit.nudge.left", true},
        {"command-delete", false, KeyCode::deleteKey, EventFlags::command, "", "track.delete", true},
        {"return in a text field confirms it", true, KeyCode::returnKey, 0, "\r", nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Kept as a variable, not chained, because the field is added only for some rows.
        LogicBuilder builder;
        if (row.field) builder.focusedField(QStringLiteral("Bass"));
        auto logic = builder.build();
        sim::LogicModel& m = logic->model();
        const QString plain = QString::fromUtf8(row.plain);
        EXPECT_EQ(m.keyDown(row.key, row.flags, plain, plain), row.used);
        const QStringList expected =
            row.command ? QStringList{QString::fromUtf8(row.command)} : QStringList();
        EXPECT_EQ(m.pressedCommands(), expected);
        // Pressed commands and events are separate lists: the presses in this table show in the
        // first and leave the second empty.
        EXPECT_TRUE(m.events().isEmpty());
    }
}

} // namespace
} // namespace vl
