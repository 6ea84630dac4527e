// The ways into the shortcut editor: the first launch, the status-bar row and the panel's pencil.
#include "ShellFixture.h"

#include "core/Defaults.h"
#include "editor/EditorView.h"
#include "panels/PanelView.h"
#include "panels/ShortcutPanel.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace vl;

class EditorEntryTest : public ShellTest {
protected:
    // The rack lists the shortcuts itself while it is on, so it is switched off to bring up the
    // shortcut panel and its pencil.
    void SetUp() override { env.defaults().setValue(QStringLiteral("rackOn"), false); }
    // Asks the current delegate each time, as a relaunch replaces it. The result is null until the
    // editor has been opened in that run.
    QWidget* editorWindow() { return delegate->editor().window(); }
};

TEST_F(EditorEntryTest, TheFirstLaunchOpensTheEditorAndLaterLaunchesDoNot) {
    startLogic();
    launch();
    ASSERT_NE(editorWindow(), nullptr);
    EXPECT_TRUE(editorWindow()->isVisible());
    EXPECT_EQ(editorWindow()->windowTitle(), "VelmorTarnly");
    auto* view = editorWindow()->findChild<EditorView*>();
    ASSERT_NE(view, nullptr);
    // The opening step selected the first context and read Logic's menus.
    EXPECT_EQ(view->model().selected(), delegate->shortcuts().store().contexts().first().id);
    EXPECT_GT(view->model().catalog().size(), 100);
    // Ends the program but keeps the test's defaults, so the next launch finds what the first one
    // recorded.
    program.reset();

    launch();
    EXPECT_EQ(editorWindow(), nullptr);
}

TEST_F(EditorEntryTest, TheStatusRowAndThePencilOpenTheOneEditorWindow) {
    env.defaults().setValue(QStringLiteral("loginItemAsked"), true);
    startLogic();
    launch();
    EXPECT_EQ(editorWindow(), nullptr);
    QAction* row = nullptr;
    // The row is found by its text, which depends on the interface language; either wording will
    // do.
    for (QAction* a : delegate->statusMenu()->findChildren<QAction*>())
        if (a->text().startsWith(QStringLiteral("Edit Shortcuts")) ||
            a->text().startsWith(QStringLiteral("Modifier les raccourcis")))
            row = a;
    ASSERT_NE(row, nullptr);
    row->trigger();
    ASSERT_NE(editorWindow(), nullptr);
    QWidget* first = editorWindow();
    EXPECT_TRUE(first->isVisible());
    // Closing must hide the window and not destroy it: the pencil has to bring back the same
    // pointer.
    first->close();
    EXPECT_FALSE(first->isVisible());

    delegate->shortcutPanel()->host()->editButton()->click();
    EXPECT_EQ(editorWindow(), first);
    EXPECT_TRUE(first->isVisible());
    // Centred at the first opening and not at the second, so a window the user has moved stays
    // where it was put.
    EXPECT_EQ(delegate->editor().centred(), 1);
}
