/*
 * Checks that an EditorWindow runs its factory on the first successful open() and then reuses that
 * one window through close and reopen, and that open() without a factory returns false and creates
 * no window.
 */
#include "PanelFixture.h"

#include "panels/EditorWindow.h"

#include <QLabel>

using namespace vl;

using EditorWindowTest = PanelTest;

TEST_F(EditorWindowTest, keepsOneWindowCentredOnce) {
    int made = 0;
    EditorWindow editor([&] {
        ++made;
        return new QLabel(QStringLiteral("editor"));
    });
    ASSERT_TRUE(editor.open());
    QWidget* first = editor.window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("VelmorTarnly"));
    EXPECT_EQ(first->size(), QSize(960, 700));
    EXPECT_TRUE(first->isVisible());
    // Moved off centre on purpose: a second centring on reopen would overwrite (10, 10) and raise
    // centred().
    first->move(10, 10);
    first->close();
    EXPECT_FALSE(first->isVisible());
    ASSERT_TRUE(editor.open());
    EXPECT_EQ(editor.window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->pos(), QPoint(10, 10)) << "centred only the first time";
    EXPECT_EQ(editor.centred(), 1);
    EXPECT_EQ(made, 1);
}

TEST_F(EditorWindowTest, withoutAnEditorNothingOpens) {
    EditorWindow editor;
    EXPECT_FALSE(editor.open());
    EXPECT_EQ(editor.window(), nullptr);
}
