/*
 * Takes the simulated Logic's dialogs and its in-place rename field from the menu command to the
 * outcome. The tests loop over rows, building a fresh simulation for each, pressing a menu item,
 * answering with a button or a key, and then checking what closed, what the model holds and which
 * events it noted. The event list tells a confirmed answer from a cancelled one: confirming adds
 * one line, cancelling adds none. Rows share nothing but the fixture's workspace and input.
 */
#include "TestEnv.h"

#include "input/Input.h"
#include "sim/LogicBuilder.h"
#include "workspace/Workspace.h"

#include <QDir>

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::LogicModel;
using sim::View;

class DialogsTest : public test::EnvTest {
protected:
    // Held by the fixture and not by the test body, so both are there before a simulation is built
    // and outlast the one each row makes.
    ScopedWorkspace m_workspace;
    ScopedInput m_input;

    static View* button(sim::Window* window, const QString& title) {
        // Matches the whole title exactly, accents included, so the caller passes it in the
        // language the simulation was built with. The view stays the window's own: the pointer is
        // good only while the dialog is open.
        return window->findFirst([&](const View& v) { return v.title == title; });
    }
};

TEST_F(DialogsTest, AConfirmationIsNotedOnlyWhenConfirmed) {
    struct Row {
        const char* name;
        Language language;
        const char* button;
        QStringList events;
    };
    // The titles follow the language but the event does not: "Create" and "Créer" both note
    // "confirmed newTracks".
    const Row rows[] = {
        {"Create", Language::en, "Create", {QStringLiteral("confirmed newTracks")}},
        {"Cancel", Language::en, "Cancel", {}},
        {"Créer", Language::fr, "Créer", {QStringLiteral("confirmed newTracks")}},
        {"Cancelar", Language::es, "Cancelar", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto logic = LogicBuilder().language(row.language).build();
        LogicModel& m = logic->model();
        ASSERT_TRUE(m.press(*m.item(QStringLiteral("track.newTracks"))));
        sim::Window* dialog = m.window(QStringLiteral("dialog:newTracks"));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(m.focusedWindow(), dialog);
        View* b = button(dialog, QString::fromUtf8(row.button));
        ASSERT_TRUE(b);
        // The press closes the dialog that holds this button. Calling a copy keeps the handler
        // alive until it returns, even if the button and its onPress go with the window.
        auto press = b->onPress;
        press();
        EXPECT_FALSE(m.window(QStringLiteral("dialog:newTracks")));
        EXPECT_EQ(m.events(), row.events);
    }
}

TEST_F(DialogsTest, SaveAsRenamesTheProjectAndMovesItsPackageWhenConfirmed) {
    const QString folder = QDir(env.root()).filePath(QStringLiteral("Music"));
    struct Row {
        const char* name;
        // With 0 as the mark for "use the button", a row of this table cannot ask for the key
        // whose code is 0.
        std::uint16_t key; // 0: the button titled `button`
        const char* button;
        bool saved;
    };
    const Row rows[] = {
        {"Return", KeyCode::returnKey, "", true},  {"keypad Enter", KeyCode::keypadEnter, "", true},
        {"the Save button", 0, "Save", true},      {"Escape", KeyCode::escape, "", false},
        {"the Cancel button", 0, "Cancel", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto logic = LogicBuilder().projectPath(folder + QStringLiteral("/Sketch.logicx")).build();
        LogicModel& m = logic->model();
        ASSERT_TRUE(m.press(*m.item(QStringLiteral("file.saveAs"))));
        View* field = m.focusedView();
        ASSERT_TRUE(field && field->isTextInput());
        EXPECT_EQ(field->text(), QStringLiteral("Sketch"));
        // A range is a start and a length: {0, 6} is the whole of "Sketch", without the .logicx
        // extension. That is why typing "Cue" next gives "Cue" and not "SketchCue".
        EXPECT_EQ(field->selection, (ax::Range{0, 6}));
        m.typeText(QStringLiteral("Cue"));
        if (row.key) {
            // The characters are empty, so the dialog has to know Return, Enter and Escape by key
            // code alone. Escape counts as used too, though it saves nothing.
            EXPECT_TRUE(m.keyDown(row.key, 0, QString(), QString()));
        } else {
            View* b = button(m.window(QStringLiteral("dialog:saveAs")), QString::fromUtf8(row.button));
            ASSERT_TRUE(b);
            auto press = b->onPress;
            press();
        }
        EXPECT_FALSE(m.window(QStringLiteral("dialog:saveAs")));
        EXPECT_EQ(m.projectName(), row.saved ? QStringLiteral("Cue") : QStringLiteral("Sketch"));
        // The name and the path must move together: on a cancel both still say Sketch. The folder
        // is the same in either case.
        EXPECT_EQ(m.projectPath(),
                  folder + (row.saved ? QStringLiteral("/Cue.logicx") : QStringLiteral("/Sketch.logicx")));
        EXPECT_EQ(m.events(), row.saved ? QStringList{QStringLiteral("saved as Cue")} : QStringList());
    }
}

TEST_F(DialogsTest, RenamingATrackInPlace) {
    struct Row {
        const char* name;
        std::uint16_t key;
        const char* track;
        QStringList events;
    };
    const Row rows[] = {
        {"Return renames the track", KeyCode::returnKey, "Lead", {QStringLiteral("renamed track Lead")}},
        {"Escape keeps the name", KeyCode::escape, "Audio 2", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Track numbers start at 1, so {2} is the track with the default name "Audio 2". The open
        // mixer gives the focus another window to be in, which makes the check for the main window
        // mean something.
        auto logic = LogicBuilder().tracks(3).selected({2}).window(QStringLiteral("mixer")).build();
        LogicModel& m = logic->model();
        ASSERT_TRUE(m.press(*m.item(QStringLiteral("track.rename"))));
        // The field comes up in the main window, in front, with the name selected.
        EXPECT_EQ(m.focusedWindow(), m.mainWindow());
        View* field = m.focusedView();
        ASSERT_TRUE(field && field->isTextInput());
        EXPECT_EQ(field->text(), QStringLiteral("Audio 2"));
        EXPECT_EQ(field->selection, (ax::Range{0, 7}));
        m.typeText(QStringLiteral("Lead"));
        EXPECT_TRUE(m.keyDown(row.key, 0, QString(), QString()));
        // The typed "Lead" is in the field in both rows. Return alone carries it to the track;
        // Escape drops it, and no event is noted.
        EXPECT_EQ(m.tracks().track(2).name, QString::fromUtf8(row.track));
        EXPECT_EQ(m.events(), row.events);
        // The field is gone and the tracks area has the focus again.
        EXPECT_FALSE(m.mainWindow()->findFirst(
            [](const View& v) { return v.identifier == QStringLiteral("trackName"); }));
        ASSERT_TRUE(m.focusedView());
        EXPECT_EQ(m.focusedView()->identifier, QStringLiteral("tracksArea"));
    }
}

} // namespace
} // namespace vl
