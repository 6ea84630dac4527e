/*
 * Builds the main window's fixed views once and afterwards keeps its optional panels in step with
 * the View toggles. `create()` lays out the control bar and the tracks area and hands the window
 * to its caller; `syncPanels()` then compares the toggles with the window's children, adds or
 * removes panels and lets the other parts fill them. Buttons change the model rather than the
 * views, so a panel appears by way of its toggle.
 */
#include "MainWindow.h"

#include "LogicModel.h"

#include "ax/Attributes.h"

#include <QStringList>

#include <algorithm>

namespace vl::sim {

namespace {

// Panels of the main window that follow a toggle of the View menu, in drawing order.
const QStringList& panelToggles() {
    // Each string is both the toggle's name and the identifier of its panel, which is how
    // `syncPanels` matches the two.
    static const QStringList toggles{QStringLiteral("inspector"), QStringLiteral("library"),
                                     QStringLiteral("browsers"),  QStringLiteral("mixer"),
                                     QStringLiteral("editor"),    QStringLiteral("smartControls")};
    return toggles;
}

// The numbers fit the window frame set in `create()`: the top is 25 + 72 = 97, the bottom 97 + 803
// = 900, and the columns 260 + 860 + 320 make up the width of 1440. Change them together. The
// inspector and the Library share the left column.
QRectF panelFrame(const QString& toggle) {
    if (toggle == QStringLiteral("inspector")) return {0, 97, 260, 803};
    if (toggle == QStringLiteral("library")) return {0, 97, 260, 803};
    if (toggle == QStringLiteral("browsers")) return {1120, 97, 320, 803};
    return {260, 560, 860, 340}; // mixer, editor, smart controls share the lower area
}

} // namespace

MainWindow::MainWindow(LogicModel& model) : m_model(model) {}

// The window is not in the model's stack until the caller pushes it, so nothing called from here
// can rely on `mainWindow()` to find it.
std::unique_ptr<Window> MainWindow::create() {
    std::lock_guard guard(m_model.mutex());
    auto window = std::make_unique<Window>(QStringLiteral("main"));
    window->frame = QRectF(0, 25, 1440, 875);
    const QRectF f = window->frame;
    View& bar = window->add(ax::role::kGroup);
    bar.identifier = QStringLiteral("controlBar");
    bar.frame = QRectF(f.x(), f.y() + 22, f.width(), 50);
    double x = 500;
    for (const char* name : {"play", "stop", "cycle"}) {
        View& button = bar.add(ax::role::kButton);
        button.identifier = QString::fromUtf8(name);
        button.frame = QRectF(x, f.y() + 32, 30, 30);
        // Buttons are 30 wide with a gap of 6: they start at 500, 536 and 572, which leaves 608
        // for the editor button after the loop.
        x += 36;
        // Copied into the handler, because the `button` reference ends with this pass of the loop.
        const QString id = button.identifier;
        button.onPress = [this, id] { m_model.note(QStringLiteral("button ") + id); };
    }

    // The control bar's button that opens the Piano Roll (Logic names it like the editor).
    View& editorButton = bar.add(ax::role::kButton);
    editorButton.identifier = QStringLiteral("pianoRoll");
    editorButton.frame = QRectF(x, f.y() + 32, 30, 30);
    editorButton.onPress = [this] { m_model.openWindow(QStringLiteral("pianoRoll")); };

    // The Library check box: its value is 1 while the Library is shown.
    View& library = bar.add(QStringLiteral("AXCheckBox"));
    library.identifier = QStringLiteral("libraryButton");
    library.frame = QRectF(20, f.y() + 32, 30, 30);
    library.value = 0.0;
    // Flips the toggle and leaves the box's own value alone; `syncPanels` sets that from the
    // toggle, so a change made from the menu shows here too.
    library.onPress = [this] {
        m_model.setOn(QStringLiteral("library"), !m_model.isOn(QStringLiteral("library")));
    };

    m_model.regions().buildBar(bar);
    m_model.pianoRoll().buildEditorsButton(bar);

    View& tracks = window->add(ax::role::kGroup);
    tracks.identifier = QStringLiteral("tracksArea");
    // Reaches down to 900, the full height, until `syncPanels` shortens the tracks for a lower
    // panel.
    tracks.frame = QRectF(260, f.y() + 72, 860, f.height() - 72);
    View& area = m_model.tracks().build(tracks);
    m_model.focus().setId(area.id());
    return window;
}

// Safe to repeat: a panel that already agrees with its toggle is left as it is, along with its
// contents.
void MainWindow::syncPanels() {
    std::lock_guard guard(m_model.mutex());
    Window* main = m_model.mainWindow();
    if (!main) return;
    bool changed = false;
    for (const QString& toggle : panelToggles()) {
        View* panel = nullptr;
        // Looks at direct children only, as the layout area inside a panel carries the same
        // identifier.
        for (const auto& c : main->children())
            if (c->identifier == toggle) panel = c.get();
        const bool want = m_model.isOn(toggle);
        if (want && !panel) {
            auto fresh = std::make_unique<View>(ax::role::kGroup);
            fresh->identifier = toggle;
            fresh->frame = panelFrame(toggle);
            auto& content = fresh->add(ax::role::kLayoutArea);
            content.identifier = toggle;
            content.frame = fresh->frame;
            // The window owns the panel from here on and `fresh` is null, so the inspector's panel
            // is fetched through `children().back()` below. `content` stays valid, since the view
            // itself has not moved.
            main->add(std::move(fresh));
            m_model.strips().fill(toggle, content);
            if (toggle == QStringLiteral("inspector")) {
                m_model.regions().buildInspector(*main->children().back());
                m_model.library().buildSettingButton(content);
            }
            m_model.library().build(toggle, content);
            if (m_model.pianoRoll().active()) {
                if (toggle == QStringLiteral("editor")) m_model.pianoRoll().build(content);
                if (toggle == QStringLiteral("inspector")) m_model.pianoRoll().buildInspector(content);
                if (toggle == QStringLiteral("library")) m_model.pianoRoll().buildLibrary(content);
            }
            changed = true;
        } else if (!want && panel) {
            // Must come before the removal, while the panel's views still exist; otherwise the
            // focus could be left on a destroyed view.
            m_model.focus().clearWithin(*panel);
            main->remove(panel);
            changed = true;
        }
    }
    // Done on every call, even when no panel changed. The box sits inside the control bar, hence
    // the deep search.
    if (View* library =
            main->findFirst([](const View& v) { return v.identifier == QStringLiteral("libraryButton"); }))
        library->value = m_model.isOn(QStringLiteral("library")) ? 1.0 : 0.0;
    if (changed) {
        double bottom = main->frame.bottom();
        // Side panels start at 97 and fail the test against 25 + 100 = 125; lower ones start at
        // 560 and pass. With the mixer shown the tracks end at 560, with no lower panel at 900.
        for (const auto& c : main->children())
            if (panelToggles().contains(c->identifier) && c->frame.y() > main->frame.y() + 100)
                bottom = std::min(bottom, c->frame.y());
        m_model.tracks().setBottom(bottom);
        m_model.windowStack().retitle();
        // Comes last, so the new revision stands for a finished tree; a call that changed no panel
        // leaves it alone.
        m_model.touch();
    }
}

} // namespace vl::sim
