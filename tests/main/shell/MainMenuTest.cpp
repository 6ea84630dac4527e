/*
 * Checks the menu bar that MainMenu::build returns: its titles and shortcuts, the commands its
 * edit item passes to the focused widget, and its keys in windows that show no menu bar. The tests
 * read the menus as plain rows, or trigger an action or key and look at the effect on a counter or
 * a text field. Commands and keys depend on focus, so those tests first process events until their
 * window is active, then set the focus by hand.
 */
#include "shell/MainMenu.h"
#include "TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

namespace vl {
namespace {

using MainMenuTest = test::EnvTest;

// The memberwise comparison lets one EXPECT_EQ compare a whole menu, so a missing, extra or
// reordered item fails as well as a wrong title or key.
struct Row {
    QString title;
    QKeySequence key;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rows(const QMenu* menu) {
    std::vector<Row> list;
    for (const QAction* item : menu->actions())
        list.push_back({item->text(), item->shortcut()});
    return list;
}

// Looks one level below the bar and returns the first action with exactly this title, or null.
// Each action of the bar must have a menu, since it is dereferenced unchecked.
QAction* item(QMenuBar& bar, const QString& title) {
    for (QAction* top : bar.actions())
        for (QAction* action : top->menu()->actions())
            if (action->text() == title) return action;
    return nullptr;
}

TEST_F(MainMenuTest, TheApplicationItemQuitsAndTheEditItemHasTheStandardCommands) {
    int quits = 0;
    const auto bar = MainMenu::build([&] { ++quits; });
    // Without a parent, no widget deletes the bar: it lives as long as the test holds it.
    EXPECT_EQ(bar->parent(), nullptr);
    const QList<QAction*> top = bar->actions();
    // The indexing below needs both entries, hence ASSERT rather than EXPECT.
    ASSERT_EQ(top.size(), 2);
    ASSERT_NE(top[0]->menu(), nullptr);
    ASSERT_NE(top[1]->menu(), nullptr);
    EXPECT_EQ(rows(top[0]->menu()),
              (std::vector<Row>{{QStringLiteral("Quitter VelmorTarnly"), QKeySequence("Ctrl+Q")}}));
    EXPECT_EQ(top[1]->menu()->title(), QStringLiteral("Édition"));
    EXPECT_EQ(rows(top[1]->menu()),
              (std::vector<Row>{{QStringLiteral("Annuler"), QKeySequence("Ctrl+Z")},
                                {QStringLiteral("Couper"), QKeySequence("Ctrl+X")},
                                {QStringLiteral("Copier"), QKeySequence("Ctrl+C")},
                                {QStringLiteral("Coller"), QKeySequence("Ctrl+V")},
                                {QStringLiteral("Tout sélectionner"), QKeySequence("Ctrl+A")}}));
    top[0]->menu()->actions().first()->trigger();
    EXPECT_EQ(quits, 1);
}

TEST_F(MainMenuTest, EditCommandsReachTheFocusedField) {
    const auto bar = MainMenu::build({});
    QWidget window;
    // Never gets the focus. Its text is compared at the end to show that the commands reached the
    // focused field only.
    auto* other = new QLineEdit(QStringLiteral("untouched"), &window);
    auto* field = new QLineEdit(QStringLiteral("Violons I"), &window);
    window.show();
    window.activateWindow();
    // The window becomes active once the platform has handled the request.
    QDeadlineTimer deadline(2000);
    // Gives up after two seconds, so a platform that never activates the window fails the focus
    // assertion below instead of hanging.
    while (!window.isActiveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    // The steps share one field and build on each other: select all, cut to empty, paste back,
    // paste again at the cursor for the doubled text, then undo that last paste only.
    const struct {
        const char* command;
        QString text;
    } steps[] = {
        {"Tout sélectionner", QStringLiteral("Violons I")},
        {"Couper", QString()},
        {"Coller", QStringLiteral("Violons I")},
        {"Coller", QStringLiteral("Violons IViolons I")},
        {"Annuler", QStringLiteral("Violons I")},
    };
    auto run = [&](const char* title) {
        QAction* action = item(*bar, QString::fromUtf8(title));
        // A failed ASSERT here leaves only the lambda, not the test, but it keeps a null action
        // from being triggered.
        ASSERT_NE(action, nullptr);
        action->trigger();
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        run(step.command);
        EXPECT_EQ(field->text(), step.text);
    }
    field->setText(QStringLiteral("Altos"));
    run("Tout sélectionner");
    run("Copier");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Altos"));
    // Moves the cursor to the end and drops the selection. With "Altos" still selected, the paste
    // would replace it and the text would stay "Altos".
    field->end(false);
    run("Coller");
    EXPECT_EQ(field->text(), QStringLiteral("AltosAltos"));
    EXPECT_EQ(other->text(), QStringLiteral("untouched"));

    // A text view takes them too; a widget without text commands, or no focus at all, ignores them.
    auto* notes = new QPlainTextEdit(QStringLiteral("notes"), &window);
    notes->show();
    notes->setFocus();
    // The result tells whether the focused widget took the command; the calls below expect false.
    EXPECT_TRUE(MainMenu::sendToFocus("selectAll"));
    EXPECT_EQ(notes->textCursor().selectedText(), QStringLiteral("notes"));
    auto* plain = new QWidget(&window);
    plain->setFocusPolicy(Qt::StrongFocus);
    plain->show();
    plain->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), plain);
    EXPECT_FALSE(MainMenu::sendToFocus("paste"));
    plain->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(MainMenu::sendToFocus("paste"));
}

// The menu bar is never shown here (no global menu), yet its keys reach the program from any of
// its windows, one shown before the menu was built or after.
TEST_F(MainMenuTest, ItsKeysWorkInEveryWindowWithoutAMenuBarShown) {
    QWidget before;
    before.show();
    int quits = 0;
    const auto bar = MainMenu::build([&] { ++quits; });
    ASSERT_FALSE(bar->isVisible());
    QWidget after;
    auto* field = new QLineEdit(QStringLiteral("Violons I"), &after);
    after.show();

    const struct {
        QWidget* window;
        QWidget* focus;
    } windows[] = {{&before, &before}, {&after, field}};
    for (const auto& w : windows) {
        w.window->activateWindow();
        QDeadlineTimer deadline(2000);
        while (!w.window->isActiveWindow() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        w.focus->setFocusPolicy(Qt::StrongFocus);
        w.focus->setFocus();
        // Each window is compared with the count just before its own key press, so exactly one
        // more quit is required per window.
        const int quitsBefore = quits;
        QTest::keyClick(w.focus, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quits, quitsBefore + 1);
    }
    // The focused field keeps its own editing keys, which do what the edit item's commands do.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("Violons I"));
    // Menus do not list the actions as items of their own.
    QMenu menu;
    // A QMenu is a window too, and it displays whatever actions it holds. Shown after the bar was
    // built, it must not have been given the bar's actions.
    menu.show();
    EXPECT_TRUE(menu.actions().isEmpty());
}

} // namespace
} // namespace vl
