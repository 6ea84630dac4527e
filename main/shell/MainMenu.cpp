#include "MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace vl::MainMenu {

namespace {

// Qt honours an action's key only while a visible widget carries the action, and a parentless
// menu bar is shown only by a desktop with a global menu. So every window of the program carries
// the menu's actions as it shows; menus and windows whose context menu lists their actions do not.
class WindowKeys final : public QObject {
public:
    WindowKeys(QList<QAction*> actions, QObject* parent) : QObject(parent), m_actions(std::move(actions)) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) carry(window);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow()) carry(widget);
        }
        return false;
    }

private:
    void carry(QWidget* window) {
        if (qobject_cast<QMenu*>(window) || qobject_cast<QMenuBar*>(window) ||
            window->contextMenuPolicy() == Qt::ActionsContextMenu)
            return;
        for (QAction* action : m_actions)
            if (!window->actions().contains(action)) window->addAction(action);
    }

    QList<QAction*> m_actions;
};

} // namespace

bool sendToFocus(const char* command) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    if (auto* box = qobject_cast<QComboBox*>(focus); box && box->lineEdit()) focus = box->lineEdit();
    // Text fields and text views have these as slots; anything else ignores the command.
    const int slot = focus->metaObject()->indexOfSlot(QByteArray(command).append("()").constData());
    if (slot < 0) return false;
    return QMetaObject::invokeMethod(focus, command);
}

std::unique_ptr<QMenuBar> build(std::function<void()> quit) {
    auto bar = std::make_unique<QMenuBar>();
    // Its keys are those of the whole program, whichever window is in front.
    auto add = [](QMenu* menu, const QString& title, const QKeySequence& key, std::function<void()> run) {
        QAction* item = menu->addAction(title);
        item->setShortcut(key);
        item->setShortcutContext(Qt::ApplicationShortcut);
        QObject::connect(item, &QAction::triggered, item, [run = std::move(run)] { run(); });
        return item;
    };

    QMenu* application = bar->addMenu(QStringLiteral("VelmorTarnly"));
    QAction* quitItem = add(application, QStringLiteral("Quitter VelmorTarnly"),
                            QKeySequence(Qt::CTRL | Qt::Key_Q), [quit = std::move(quit)] {
                                if (quit) quit();
                            });
    quitItem->setMenuRole(QAction::QuitRole);

    QMenu* edit = bar->addMenu(QStringLiteral("Édition"));
    const struct {
        const char* title;
        Qt::Key key;
        const char* command;
    } rows[] = {
        {"Annuler", Qt::Key_Z, "undo"},
        {"Couper", Qt::Key_X, "cut"},
        {"Copier", Qt::Key_C, "copy"},
        {"Coller", Qt::Key_V, "paste"},
        {"Tout sélectionner", Qt::Key_A, "selectAll"},
    };
    for (const auto& row : rows) {
        QAction* item = add(edit, QString::fromUtf8(row.title), QKeySequence(Qt::CTRL | row.key),
                            [command = row.command] { sendToFocus(command); });
        item->setMenuRole(QAction::NoRole);
    }
    QList<QAction*> keyed;
    for (QAction* top : bar->actions())
        for (QAction* action : top->menu()->actions())
            if (!action->shortcut().isEmpty()) keyed.append(action);
    new WindowKeys(std::move(keyed), bar.get());
    return bar;
}

} // namespace vl::MainMenu
