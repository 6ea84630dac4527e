/*
 * Drives the running program's shortcut editor and pads through a fixed sequence of states and
 * grabs a PNG of each one. The editor is the program's own window, while the pads sit on a
 * temporary sheet, and both work on the shared stores. Each half therefore copies what it is about
 * to change and writes it back at its end. Most shots build on the state left by the one before,
 * so their order matters. Results are joined with the new shot on the left of `&&`, which means a
 * failed picture is remembered but does not stop the later ones.
 */
#include "EditorPictures.h"

#include "app/SimulationControl.h"
#include "ax/Trust.h"
#include "editor/EditorView.h"
#include "editor/PadEditor.h"
#include "editor/PadsView.h"
#include "panels/PanelStyle.h"
#include "shell/AppDelegate.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/VelmorShortCuts.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vl {

namespace {

// A null widget gives false without a message; otherwise the outcome is reported with the path.
// The events run three times because handling one posted event can post another, such as a layout
// request after a child is shown.
bool shoot(QWidget* widget, const QString& path) {
    if (!widget) return false;
    // Rows made while the window shows are shown and laid out by posted events.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    widget->ensurePolished();
    const bool ok = widget->grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

// The detail column scrolled down to its add section, its heading in sight, or up to its first rows.
void showAddSection(QWidget* window, bool top = false) {
    // Pending layout has to run first, or the scroll bar's maximum and the section's position
    // would be those of the previous content.
    QCoreApplication::processEvents();
    auto* detail = window->findChild<QScrollArea*>(QStringLiteral("detail"));
    if (!detail) return;
    // The target is the section's top less 8 points of margin, held between 0 and the maximum.
    // With a maximum of 300, a section at 200 scrolls to 192 and one at 400 stops at 300; one at 5
    // would give -3 and becomes 0. Without a section the column goes to its end.
    int value = top ? 0 : detail->verticalScrollBar()->maximum();
    if (const QWidget* section = top ? nullptr : window->findChild<QWidget*>(QStringLiteral("addSection")))
        value = std::min(value, section->mapTo(detail->widget(), QPoint(0, 0)).y() - 8);
    detail->verticalScrollBar()->setValue(std::max(0, value));
}

bool saveEditor(AppDelegate& delegate, const QDir& dir) {
    Store& store = delegate.shortcuts().store();
    // Taken before any edit, because the menu and the shortcut added below go into the real store.
    const QList<Contexte> saved = store.contexts();
    const bool trusted = ax::isProcessTrusted(false);

    // The banner is decided when the view draws: the first picture is taken untrusted.
    ax::setProcessTrusted(false);
    delegate.openEditor();
    QWidget* window = delegate.editor().window();
    auto* view = window ? window->findChild<EditorView*>() : nullptr;
    // Nothing in the store has changed yet, so the trust flag is all this exit has to put back.
    if (!view) {
        ax::setProcessTrusted(trusted);
        return false;
    }
    EditorModel& model = view->model();
    model.setTab(0);
    bool ok = shoot(window, dir.filePath(QStringLiteral("editor-banner.png")));
    ax::setProcessTrusted(true);
    model.loadCatalog();

    // A word of the Mix menu as the user's Logic names it.
    model.setSearch(L(QStringLiteral("mix"), QStringLiteral("mixage"), QStringLiteral("mezcla")));
    showAddSection(window);
    ok = shoot(window, dir.filePath(QStringLiteral("editor-menu-results.png"))) && ok;
    // The "added" picture is still taken when the search found nothing; it then shows a context to
    // which nothing was added.
    if (!model.results().isEmpty()) model.addMenu(*model.selected(), model.results().first());
    showAddSection(window);
    ok = shoot(window, dir.filePath(QStringLiteral("editor-menu-added.png"))) && ok;

    model.setTab(1);
    model.startRecording();
    showAddSection(window);
    ok = shoot(window, dir.filePath(QStringLiteral("editor-key-waiting.png"))) && ok;
    // Stands in for a real key press. It must follow startRecording, and the name is set after it
    // so that the picture shows a recorded key with its name.
    KeyMonitor::deliver({40, 0x120000, QStringLiteral("k")});
    model.setKeyName(vl::tr("Hide tracks"));
    showAddSection(window);
    ok = shoot(window, dir.filePath(QStringLiteral("editor-key-recorded.png"))) && ok;

    model.setTab(2);
    const QList<Raccourci> buttons = model.buttons();
    // Takes at most three steps: a context with two buttons gives a macro of two.
    for (int i = 0; i < 3 && i < buttons.size(); ++i)
        model.addStep(buttons[i]);
    model.setDraftName(vl::tr("Prepare the bounce"));
    showAddSection(window);
    ok = shoot(window, dir.filePath(QStringLiteral("editor-macro.png"))) && ok;
    // The draft is emptied so that its steps and name do not stay in the editor after this
    // picture.
    model.clearSteps();
    model.setDraftName(QString());

    // An item being re-keyed, first of its context.
    const Raccourci keys(vl::tr("Hide tracks"), Raccourci::Kind::keys, {}, 40, 0x120000,
                         QStringLiteral("⇧⌘K"));
    // Kept in a variable because the selection is changed further down and then set back to this
    // context.
    const QUuid context = *model.selected();
    // The prepended copy has the same id as `keys`, which is how startRekey finds it below. Being
    // first in the list, it is in view once the column is scrolled to its top.
    store.modify([&](QList<Contexte>& contexts) {
        for (Contexte& c : contexts)
            if (c.id == context) c.items.prepend(keys);
    });
    model.setTab(0);
    model.setSearch(QString());
    model.startRekey(context, keys.id);
    showAddSection(window, true);
    ok = shoot(window, dir.filePath(QStringLiteral("editor-rekey.png"))) && ok;
    model.stopRecording();

    // A freshly made id matches no context, so the editor has nothing to show but its placeholder.
    model.setSelected(QUuid::createUuid());
    ok = shoot(window, dir.filePath(QStringLiteral("editor-placeholder.png"))) && ok;
    model.setSelected(context);

    window->close();
    // Replacing the whole list removes both the added menu and the prepended shortcut.
    store.setContexts(saved);
    ax::setProcessTrusted(trusted);
    return ok;
}

bool savePads(AppDelegate& delegate, const QDir& dir) {
    Store& store = delegate.shortcuts().store();
    Live& live = delegate.shortcuts().live();
    PadStore& ps = PadStore::current();
    // The sheet below works on the current PadStore itself, so this copy is what undoes the two
    // pads set for the pictures.
    const QList<Pad> saved = ps.pads();

    QWidget sheet;
    PanelStyle::darkAppearance(&sheet);
    sheet.setAutoFillBackground(true);
    sheet.setFixedWidth(260);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(10, 10, 10, 10);
    auto* pads = new PadsView(store, live, {}, ps, &sheet);
    column->addWidget(pads);
    sheet.show();
    // Pad 11 is emptied for the hover picture of an empty pad, and pad 10 gets a shortcut for the
    // filled one.
    ps.setPad(11, Pad(QString(), std::nullopt));
    ps.setPad(10, Pad(QStringLiteral("keyboard"),
                      Raccourci(vl::tr("Hide tracks"), Raccourci::Kind::keys, {}, 40, 0x120000,
                                QStringLiteral("⇧⌘K")),
                      true));
    // The flash is matched by the action's id, so a pad 1 without an action leaves the picture
    // without a flash.
    if (ps.pads()[1].action) {
        live.setFlashID(ps.pads()[1].action->id);
        live.setFlashOK(true);
    }
    // Hovering is simulated by calling the handlers directly. Pad 10 is left before pad 11 is
    // entered, as a moving pointer would do.
    pads->enter(10);
    sheet.adjustSize();
    bool ok = shoot(&sheet, dir.filePath(QStringLiteral("pads.png")));
    pads->exit(10);
    pads->enter(11);
    ok = shoot(&sheet, dir.filePath(QStringLiteral("pads-empty-hover.png"))) && ok;
    // Live is shared with the program, so the flash would outlast this sheet if it were not ended
    // here.
    live.setFlashID(std::nullopt);

    std::unique_ptr<QMenu> menu(pads->menu(10, ps.pads()[10], nullptr));
    menu->adjustSize();
    ok = shoot(menu.get(), dir.filePath(QStringLiteral("pads-menu.png"))) && ok;
    // The submenu is found by position, as the third entry. If there is none, its picture is
    // skipped without counting as a failure.
    if (QMenu* action = menu->actions().size() > 2 ? menu->actions()[2]->menu() : nullptr) {
        action->adjustSize();
        ok = shoot(action, dir.filePath(QStringLiteral("pads-menu-action.png"))) && ok;
    }

    // The pad editor in its three modes.
    const struct {
        int pad;
        const char* file;
    } editors[] = {{10, "pad-editor-keys.png"}, {1, "pad-editor-menu.png"}, {6, "pad-editor-mine.png"}};
    // The file name decides the mode: "menu" and "mine" switch the editor, while the "keys"
    // picture keeps the mode in which the editor opens on pad 10, which holds a shortcut. An
    // editor that does not open counts as a failure and the next one is still tried.
    for (const auto& e : editors) {
        PadEditor::open(e.pad, store, ps);
        QWidget* window = PadEditor::window();
        auto* editor = window ? window->findChild<PadEditorView*>() : nullptr;
        if (!editor) {
            ok = false;
            continue;
        }
        if (editor->mode() != PadEditorView::Mode::menu && QByteArray(e.file).contains("menu"))
            editor->setMode(PadEditorView::Mode::menu);
        if (QByteArray(e.file).contains("mine")) editor->setMode(PadEditorView::Mode::mine);
        ok = shoot(window, dir.filePath(QString::fromLatin1(e.file))) && ok;
        window->close();
    }
    ps.setPads(saved);
    return ok;
}

} // namespace

bool saveEditorPictures(AppDelegate& delegate, const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    const QDir dir(folder);
    bool ok = saveEditor(delegate, dir);
    ok = savePads(delegate, dir) && ok;
    return ok;
}

} // namespace vl
