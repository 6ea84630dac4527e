/*
 * Shows the live state of a simulated Logic Pro and of the program run against it, beside buttons
 * that play the user's part. Control goes one way: most buttons call a Simulation method, and
 * Simulation's changed signal brings refresh, which reads the state again and rewrites the labels.
 * The constructor must build every label and row before its closing call to refresh, because
 * refresh uses their pointers unchecked. The model's part of a refresh is read under the model's
 * mutex, the program's part after that lock is released. The helpers at the top turn model objects
 * into text, with a dash for a missing value.
 */
#include "SimulationWindow.h"

#include "Program.h"
#include "Simulation.h"
#include "articulations/Articulations.h"
#include "ax/Trust.h"
#include "delays/Delais.h"
#include "desktop/Application.h"
#include "desktop/OwnApplication.h"
#include "desktop/ScreenCapture.h"
#include "input/InProcessInput.h"
#include "logic/KeyLabel.h"
#include "measure/MesureLot.h"
#include "midi/MidiSystem.h"
#include "rack/Rack.h"
#include "shell/AppDelegate.h"
#include "shortcuts/VelmorShortCuts.h"
#include "sim/SimulatedLogic.h"

#include "workspace/Workspace.h"
#include <functional>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWindow>

namespace vl {

namespace {

// Starts at size minus count, held at 0 for a shorter list: five entries with a count of 3 start
// at index 2, two entries start at 0 and are all shown. The template argument is written out
// because the literal 0 and size() have different types.
QString lastOf(const QStringList& list, int count) {
    const QStringList tail = list.mid(std::max<qsizetype>(0, list.size() - count));
    return tail.isEmpty() ? QStringLiteral("—") : tail.join(QStringLiteral("\n"));
}

// Only the role is printed unconditionally; each other part brings its own punctuation, so an
// empty one leaves no trace. A role AXTextField titled Name, with no description and the text
// Bass, reads: AXTextField « Name » = Bass.
QString describe(const sim::View* view) {
    if (!view) return QStringLiteral("—");
    QString text = view->role;
    if (!view->title.isEmpty()) text += QStringLiteral(" « ") + view->title + QStringLiteral(" »");
    if (!view->description.isEmpty()) text += QStringLiteral(" (") + view->description + QStringLiteral(")");
    if (!view->text().isEmpty()) text += QStringLiteral(" = ") + view->text();
    return text;
}

// Each byte is padded to two digits, so that the values 144, 60 and 5 read 90 3C 05 and the
// columns stay comparable between messages.
QString hex(const std::vector<std::uint8_t>& bytes) {
    QStringList parts;
    for (std::uint8_t b : bytes)
        parts.append(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
    return parts.join(QLatin1Char(' '));
}

// The shown Library or Browser: its search, filter and result rows.
QString describeLibrary(sim::LogicModel& model) {
    // The result table is searched for inside the main window, so without one there is nothing to
    // describe. The caller must hold the model's mutex, since the window pointer is borrowed from
    // the model.
    const sim::Window* main = model.mainWindow();
    if (!main) return QStringLiteral("—");
    const bool browser = model.library().options().browserLayout;
    // In the browser layout either of the two switches counts as shown; in the other layout the
    // browsers switch is ignored.
    const bool shown =
        model.isOn(QStringLiteral("library")) || (browser && model.isOn(QStringLiteral("browsers")));
    if (!shown) return browser ? QStringLiteral("Browser hidden") : QStringLiteral("Library hidden");
    QStringList parts{browser ? QStringLiteral("Browser shown") : QStringLiteral("Library shown")};
    const QString query = model.library().query();
    parts.append(QStringLiteral("search « ") + query + QStringLiteral(" »"));
    if (browser)
        parts.append(model.library().filtering() ? QStringLiteral("filtered by name")
                                                 : QStringLiteral("no filter"));
    QStringList rows;
    // The main window comes as a const pointer while findFirst is called on a non-const one, hence
    // the cast; the table found is only read. No table leaves the rows empty, which gives 0
    // result(s).
    auto* table = const_cast<sim::Window*>(main)->findFirst(
        [](const sim::View& v) { return v.identifier == QStringLiteral("patchResults"); });
    if (table)
        for (const auto& row : table->children())
            for (const auto& text : row->children())
                if (!text->text().isEmpty()) rows.append(text->text());
    // One line per part, so that the window grows with them.
    return parts.join(QStringLiteral(" · ")) + QLatin1Char('\n') +
           QStringLiteral("%1 result(s)").arg(rows.size()) +
           (rows.isEmpty() ? QString() : QStringLiteral(": ") + rows.mid(0, 6).join(QStringLiteral(", ")));
}

// The patch save dialog (a sheet or a window) and its replace warning, as Logic shows them.
QString describeSave(sim::LogicModel& model) {
    // Points into the model's own windows and is never owned here, so it is valid only while the
    // caller holds the model's mutex.
    sim::View* dialog = nullptr;
    // The loop does not stop at a match. A window of the savePatch kind replaces whatever was
    // found before it, while a sheet is taken only as long as nothing has been found, so the
    // dedicated window wins over a sheet in either order.
    for (const auto& w : model.windows()) {
        if (w->kind == QStringLiteral("dialog:savePatch")) dialog = w.get();
        if (!dialog)
            for (const auto& c : w->children())
                if (c->role == QStringLiteral("AXSheet")) dialog = c.get();
    }
    if (!dialog) return QStringLiteral("—");
    QStringList lines;
    // A std::function rather than auto, because the lambda calls itself. Depth 0 is the dialog
    // itself, so a dialog that is a sheet is not announced as a warning; a sheet met deeper is.
    // Views are visited parent first, which keeps the text in the order of the tree.
    std::function<void(const sim::View&, int)> walk = [&](const sim::View& v, int depth) {
        if (v.role == QStringLiteral("AXSheet") && depth > 0) lines.append(QStringLiteral("\nwarning:"));
        // The warning's text gets a line of its own.
        if (v.role == ax::role::kStaticText && !v.text().isEmpty())
            lines.append(depth > 1 ? QStringLiteral("\n") + v.text() + QStringLiteral("\n") : v.text());
        if (v.role == ax::role::kTextField)
            lines.append(QStringLiteral("[ ") + v.text() + QStringLiteral(" ]"));
        // The return sign marks the button whose identifier is defaultButton. A field holding Bass
        // followed by a default button titled Save reads: [ Bass ]  (Save) ⏎.
        if (v.role == ax::role::kButton)
            lines.append(
                QStringLiteral("(") + v.title + QStringLiteral(")") +
                (v.identifier == QStringLiteral("defaultButton") ? QStringLiteral(" ⏎") : QString()));
        for (const auto& c : v.children())
            walk(*c, depth + 1);
    };
    walk(*dialog, 0);
    return lines.join(QStringLiteral("  "));
}

// Answers with shown or hidden because its callers pass the visibility flags of the program's
// decision.
QString ouiNon(bool value) {
    return value ? QStringLiteral("shown") : QStringLiteral("hidden");
}

} // namespace

// Builds the left column of labels, then the right column of controls, then connects to the
// simulation and fills everything once. Widgets get this window as parent and are deleted with it,
// so no pointer needs freeing by hand.
SimulationWindow::SimulationWindow(Simulation& simulation, QWidget* parent)
    : QWidget(parent), m_simulation(simulation) {
    setWindowTitle(QStringLiteral("Logic Pro (simulated) — VelmorTarnly simulation"));
    // Logic's state and the program's on the left, the user's controls on the right: the window fits a
    // laptop's screen without squeezing its rows.
    auto* columns = new QHBoxLayout(this);
    auto* layout = new QVBoxLayout;
    // The stretch of 1 goes to this column alone: extra width is given to the values, and the
    // controls keep their natural width.
    columns->addLayout(layout, 1);

    auto* logicBox = new QGroupBox(QStringLiteral("Simulated Logic Pro"), this);
    auto* logicForm = new QFormLayout(logicBox);
    m_language = addRow(logicForm, QStringLiteral("Language"));
    m_project = addRow(logicForm, QStringLiteral("Project"));
    m_frontWindow = addRow(logicForm, QStringLiteral("Front window"));
    m_windows = addRow(logicForm, QStringLiteral("Windows"));
    m_focus = addRow(logicForm, QStringLiteral("Keyboard focus"));
    m_tracks = addRow(logicForm, QStringLiteral("Tracks (selected in bold)"));
    // refresh marks selected tracks with bold tags, so the format is fixed here instead of being
    // guessed from each text. In return, refresh must escape the track names.
    m_tracks->setTextFormat(Qt::RichText);
    m_track = addRow(logicForm, QStringLiteral("Inspected track"));
    m_commands = addRow(logicForm, QStringLiteral("Last menu commands"));
    m_keys = addRow(logicForm, QStringLiteral("Last keys received"));
    m_events = addRow(logicForm, QStringLiteral("Other events"));
    m_midiSources = addRow(logicForm, QStringLiteral("MIDI sources"));
    m_logicArticulation = addRow(logicForm, QStringLiteral("Articulation of the track"));
    m_midiReceived = addRow(logicForm, QStringLiteral("Last MIDI received"));
    m_plugins = addRow(logicForm, QStringLiteral("Plug-in windows"));
    m_library = addRow(logicForm, QStringLiteral("Library / Browser"));
    m_patchSave = addRow(logicForm, QStringLiteral("Patch save dialog"));
    m_regions = addRow(logicForm, QStringLiteral("Regions of the track"));
    layout->addWidget(logicBox);

    auto* programBox = new QGroupBox(QStringLiteral("VelmorTarnly"), this);
    auto* programForm = new QFormLayout(programBox);
    m_front = addRow(programForm, QStringLiteral("In front"));
    m_passes = addRow(programForm, QStringLiteral("Main-loop passes"));
    m_context = addRow(programForm, QStringLiteral("Detected context"));
    m_haystack = addRow(programForm, QStringLiteral("Focus text read"));
    m_panels = addRow(programForm, QStringLiteral("Floating windows"));
    m_pause = addRow(programForm, QStringLiteral("Automation pause"));
    m_articulation = addRow(programForm, QStringLiteral("Current articulation"));
    m_rack = addRow(programForm, QStringLiteral("Rack"));
    m_delays = addRow(programForm, QStringLiteral("Delays status line"));
    layout->addWidget(programBox);
    layout->addStretch(1);
    // Wide enough that a value wraps to two lines at most.
    for (QGroupBox* box : {logicBox, programBox})
        box->setMinimumWidth(560);
    // From here on the same variable names the right column; what is added to it below no longer
    // goes under the state boxes.
    layout = new QVBoxLayout;
    columns->addLayout(layout);

    auto* buttons = new QGridLayout;
    // The action is a template parameter because each lambda passed has a type of its own. Qt runs
    // the slots of one signal in the order they were connected, so the action has taken effect by
    // the time the gesture is reported; swapping the two connections would reverse that.
    auto button = [&](const QString& title, int row, int column, auto action) {
        auto* b = new QPushButton(title, this);
        connect(b, &QPushButton::clicked, this, action);
        // A press here is a click released in Logic.
        connect(b, &QPushButton::clicked, this, [this] { m_simulation.gesture(); });
        buttons->addWidget(b, row, column);
    };
    button(QStringLiteral("Logic in front"), 0, 0, [this] { m_simulation.logicDevant(); });
    button(QStringLiteral("Finder in front"), 0, 1, [this] { m_simulation.finderDevant(); });
    button(QStringLiteral("VelmorTarnly in front"), 0, 2, [this] { m_simulation.programmeDevant(); });
    button(QStringLiteral("Tracks window"), 1, 0, [this] { m_simulation.fenetre(QStringLiteral("main")); });
    button(QStringLiteral("Piano Roll"), 1, 1, [this] { m_simulation.fenetre(QStringLiteral("pianoRoll")); });
    button(QStringLiteral("Mixer"), 1, 2, [this] { m_simulation.fenetre(QStringLiteral("mixer")); });
    button(QStringLiteral("Start pause"), 2, 0, [this] { m_simulation.pause(true); });
    button(QStringLiteral("End pause"), 2, 1, [this] { m_simulation.pause(false); });
    // The direction is chosen at the click from the window's present state, so the button stays
    // right when Logic was minimised by other means. Without a main window the argument is false,
    // which is the restore side.
    button(QStringLiteral("Minimise / restore Logic"), 2, 2, [this] {
        const sim::Window* main = m_simulation.logic().model().mainWindow();
        m_simulation.minimiserLogic(main && !main->minimized);
    });
    button(QStringLiteral("Remote key switch (MetaGrid)"), 3, 0, [this] { m_simulation.remoteKeySwitch(); });
    button(QStringLiteral("Open a plug-in window"), 3, 1, [this] { m_simulation.openPluginByHand(); });
    button(QStringLiteral("Show / hide the Library"), 4, 0, [this] {
        sim::LogicModel& model = m_simulation.logic().model();
        model.setOn(QStringLiteral("library"), !model.isOn(QStringLiteral("library")));
    });
    button(QStringLiteral("Save the track as a patch"), 4, 1,
           [this] { m_simulation.logic().model().library().saveSheet().open(); });
    button(QStringLiteral("Delays panel"), 3, 2, [this] { m_simulation.showDelaysPanel(); });
    layout->addLayout(buttons);
    addPlayRows(layout);

    // The system's privacy switches, as the user sets them in System Settings.
    auto* permissions = new QHBoxLayout;
    auto* trust = new QCheckBox(QStringLiteral("Accessibility allowed"), this);
    // The box is set before its signal is connected, so that showing the present state does not
    // write it back. The other boxes that start from a read value follow the same order.
    trust->setChecked(ax::isProcessTrusted(false));
    connect(trust, &QCheckBox::toggled, this, [](bool on) { ax::setProcessTrusted(on); });
    auto* capture = new QCheckBox(QStringLiteral("Screen Recording allowed"), this);
    capture->setChecked(ScreenCapture::preflightAccess());
    connect(capture, &QCheckBox::toggled, this, [](bool on) { ScreenCapture::setAccessGranted(on); });
    permissions->addWidget(trust);
    permissions->addWidget(capture);
    permissions->addStretch(1);
    layout->addLayout(permissions);

    // The user's pointer, left button and a second screen, for stealth mode and column moves.
    auto* pointer = new QHBoxLayout;
    auto* x = new QSpinBox(this);
    auto* y = new QSpinBox(this);
    for (QSpinBox* box : {x, y}) {
        // Screens placed left of or above the main one have negative coordinates, and a spin box
        // left at its default range would hold values to 0 to 99.
        box->setRange(-4000, 8000);
        pointer->addWidget(box);
    }
    x->setPrefix(QStringLiteral("x "));
    y->setPrefix(QStringLiteral("y "));
    auto* move = new QPushButton(QStringLiteral("Move the pointer"), this);
    // The boxes are captured as pointers and read at the click, so the point sent is the one shown
    // then. They live as long as this window, which is also the connection's context.
    connect(move, &QPushButton::clicked, this,
            [this, x, y] { m_simulation.movePointer(QPointF(x->value(), y->value())); });
    pointer->addWidget(move);
    auto* pressHere = new QPushButton(QStringLiteral("Press there"), this);
    connect(pressHere, &QPushButton::clicked, this,
            [this, x, y] { m_simulation.pressLeft(QPointF(x->value(), y->value())); });
    pointer->addWidget(pressHere);
    pointer->addStretch(1);
    layout->addLayout(pointer);
    // On a row of their own, so that the pointer's row fits the window's narrowest width.
    auto* states = new QHBoxLayout;
    auto* held = new QCheckBox(QStringLiteral("Left button held"), this);
    // The button stays down until the box is cleared, which lets a drag be played in steps: hold,
    // move the pointer with the row above, release.
    connect(held, &QCheckBox::toggled, this, [this](bool on) { m_simulation.holdLeftButton(on); });
    states->addWidget(held);
    auto* second = new QCheckBox(QStringLiteral("Second screen"), this);
    second->setChecked(m_simulation.secondScreen());
    connect(second, &QCheckBox::toggled, this, [this](bool on) { m_simulation.setSecondScreen(on); });
    states->addWidget(second);
    // Away from Logic's desktop and back.
    auto* desktop = new QPushButton(QStringLiteral("Switch desktop"), this);
    connect(desktop, &QPushButton::clicked, this, [this] { m_simulation.otherDesktop(); });
    states->addWidget(desktop);
    states->addStretch(1);
    layout->addLayout(states);
    layout->addStretch(1);

    // With this window as the receiver, a change signalled from another thread is queued to the
    // window's thread, where the labels may be touched. The explicit call below gives the first
    // values without waiting for a change.
    connect(&m_simulation, &Simulation::changed, this, &SimulationWindow::refresh);
    resize(1140, 620);
    refresh();
}

// Creates the record button, the tempo box, the source field and the key switch row that refresh
// and refreshArticulations use, so it must run once, before the first refresh.
void SimulationWindow::addPlayRows(QVBoxLayout* layout) {
    auto* transport = new QHBoxLayout;
    m_record = new QPushButton(QStringLiteral("● Record"), this);
    m_record->setCheckable(true);
    // Listens to clicked and not to toggled: refresh sets the checked state from the model, which
    // emits toggled but not clicked. With toggled, showing a recording would command one again.
    connect(m_record, &QPushButton::clicked, this, [this](bool on) { m_simulation.record(on); });
    transport->addWidget(m_record);
    m_tempo = new QSpinBox(this);
    m_tempo->setRange(20, 400);
    m_tempo->setSuffix(QStringLiteral(" bpm"));
    // The tempo is sent when the entry is finished, by Return or by leaving the field, so typing
    // 120 does not send the digits along the way. A value set by refresh does not come back
    // through this signal either.
    connect(m_tempo, &QSpinBox::editingFinished, this, [this] { m_simulation.setTempo(m_tempo->value()); });
    transport->addWidget(m_tempo);
    auto* bounce = new QPushButton(QStringLiteral("Bounce the project"), this);
    connect(bounce, &QPushButton::clicked, this, [this] { m_simulation.bounce(); });
    transport->addWidget(bounce);
    transport->addStretch(1);
    layout->addLayout(transport);

    // A small keyboard played from a MIDI source of the user's naming.
    auto* keyboard = new QHBoxLayout;
    keyboard->addWidget(new QLabel(QStringLiteral("MIDI source:"), this));
    m_source = new QLineEdit(QStringLiteral("Keyboard"), this);
    m_source->setMaximumWidth(120);
    keyboard->addWidget(m_source);
    // The white keys of one octave as MIDI note numbers. The two keys named C are twelve semitones
    // apart, 60 and 72.
    const std::pair<const char*, int> keys[] = {{"C", 60}, {"D", 62}, {"E", 64}, {"F", 65},
                                                {"G", 67}, {"A", 69}, {"B", 71}, {"C", 72}};
    for (const auto& [name, note] : keys) {
        auto* key = new QPushButton(QString::fromLatin1(name), this);
        key->setFixedWidth(32);
        // The note is copied into the lambda, since the loop's binding is gone by the time of a
        // click. The source's name is read at the click, so a name typed in the field applies from
        // the next key pressed.
        connect(key, &QPushButton::clicked, this,
                [this, note] { m_simulation.playNote(m_source->text(), note); });
        keyboard->addWidget(key);
    }
    keyboard->addStretch(1);
    layout->addLayout(keyboard);

    // The key switches of the selected track's set.
    m_articulationRow = new QHBoxLayout;
    // The row stays empty here; refreshArticulations fills it and replaces its contents whenever
    // the names change.
    layout->addLayout(m_articulationRow);
}

// Rebuilds the key switch buttons from the names the simulation gives, and remembers those names
// to tell whether the next call has anything to do.
void SimulationWindow::refreshArticulations() {
    const QStringList names = m_simulation.articulations();
    // refresh comes here at every change, and equal names leave the buttons in place instead of
    // destroying them under the pointer. The count matters on the first call: an empty set equals
    // the initially empty list, and without that test the row would never get its label.
    if (names == m_shownArticulations && m_articulationRow->count() > 0) return;
    m_shownArticulations = names;
    // takeAt hands over the item and returns null once the row is empty, which ends the loop.
    // Deleting an item does not delete its widget, so the widget goes first; for the trailing
    // stretch widget() is null and that delete does nothing.
    while (QLayoutItem* item = m_articulationRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_articulationRow->addWidget(new QLabel(QStringLiteral("Key switches:"), this));
    if (names.isEmpty())
        m_articulationRow->addWidget(new QLabel(QStringLiteral("— (no articulation set)"), this));
    for (const QString& name : names) {
        auto* button = new QPushButton(name, this);
        connect(button, &QPushButton::clicked, this,
                [this, name] { m_simulation.playKeySwitch(m_source->text(), name); });
        m_articulationRow->addWidget(button);
    }
    m_articulationRow->addStretch(1);
}

// Adds one titled value to a form and returns the label for refresh to fill. The dash stays until
// a value is written, and the event filter postpones making the text selectable.
QLabel* SimulationWindow::addRow(QFormLayout* form, const QString& title) {
    auto* label = new QLabel(QStringLiteral("—"), this);
    label->setWordWrap(true);
    // A value taller than its row shows its first lines.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->addRow(title + QLatin1Char(':'), label);
    label->installEventFilter(this);
    return label;
}

bool SimulationWindow::eventFilter(QObject* watched, QEvent* event) {
    // A selectable label lays its text out as a document each time it is measured: a value becomes
    // selectable once the pointer first comes over it.
    if (event->type() == QEvent::Enter)
        if (auto* value = qobject_cast<QLabel*>(watched)) {
            // Each label needs the change only once, so the filter takes itself off at the first
            // entry. The event is not consumed: the base class's answer lets it go on to the
            // label.
            value->removeEventFilter(this);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
    return QWidget::eventFilter(watched, event);
}

// The native window handle does not exist yet in the constructor, so the window is tied to the
// simulated Logic's process id here, after the base class has handled the event.
void SimulationWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    OwnApplication::setStandsFor(windowHandle(), m_simulation.logic().pid());
}

void SimulationWindow::closeEvent(QCloseEvent* event) {
    // Closing the simulation ends the program it runs.
    event->accept();
    Application::terminate();
}

// Rewrites every value from the current state and keeps no record of what changed, so it can be
// called at any time after construction. The model comes first, then the key switches, keys and
// MIDI, and last the program.
void SimulationWindow::refresh() {
    sim::SimulatedLogic& logic = m_simulation.logic();
    sim::LogicModel& model = logic.model();
    {
        // Held to the end of this block, including the calls to describeLibrary and describeSave,
        // so that the values belong to one state of the model. Pointers and references taken
        // inside, such as the front window, must not be used after the closing brace.
        std::lock_guard guard(model.mutex());
        m_language->setText(sim::languageCode(model.language()) + (logic.running()
                                                                       ? QStringLiteral(" · running")
                                                                       : QStringLiteral(" · not running")));
        m_project->setText(model.projectName());
        const sim::Window* front = model.focusedWindow();
        m_frontWindow->setText(front ? front->title : QStringLiteral("—"));
        // Hidden windows are left out, minimised ones stay with a mark. A kind may hold a second
        // part after a line break; it is changed on a copy, so that the model keeps its own text.
        QStringList windows;
        for (const auto& w : model.windows())
            if (!w->hidden)
                windows.append(QString(w->kind).replace(QLatin1Char('\n'), QStringLiteral(" — ")) +
                               (w->minimized ? QStringLiteral(" (minimised)") : QString()));
        m_windows->setText(windows.join(QStringLiteral(", ")));
        m_focus->setText(describe(model.focusedView()));
        const sim::TracksArea& area = model.tracks();
        const QList<int> selected = area.selectedNumbers();
        QStringList tracks;
        // Track numbers start at 1, so the count itself is the last valid number.
        for (int number = 1; number <= area.count(); ++number) {
            const sim::Track& t = area.track(number);
            // The level adds two spaces each, and a stack gets an arrow for open or closed. The
            // name is escaped before the bold tags are added: Bass <DI> would otherwise be taken
            // for markup, while escaping afterwards would print the tags.
            QString entry = QString(t.level * 2, QLatin1Char(' ')) + t.name;
            if (t.isStack()) entry += t.open ? QStringLiteral(" ▾") : QStringLiteral(" ▸");
            if (selected.contains(number))
                entry = QStringLiteral("<b>") + entry.toHtmlEscaped() + QStringLiteral("</b>");
            else
                entry = entry.toHtmlEscaped();
            tracks.append(entry);
        }
        m_tracks->setText(tracks.isEmpty() ? QStringLiteral("—") : tracks.join(QStringLiteral(" · ")));
        m_track->setText(selected.isEmpty() ? QStringLiteral("—") : area.track(area.inspectedNumber()).name);
        QStringList commands;
        for (const auto& pressed : model.pressed())
            commands.append(pressed.path.join(QStringLiteral(" ▸ ")));
        m_commands->setText(lastOf(commands, 3));
        m_events->setText(lastOf(model.events(), 3));
        QStringList plugins;
        for (const sim::Window* w : model.pluginWindows().windows()) {
            // Takes all that follows the first line break of the kind as the plug-in's name. That
            // name and the window's title together are the key under which the zoom percentage is
            // asked for.
            const QString plugin = w->kind.section(QLatin1Char('\n'), 1);
            plugins.append(plugin + QStringLiteral(" (") + w->title + QStringLiteral(", ") +
                           QString::number(model.pluginWindows().percent(w->title, plugin)) +
                           QStringLiteral(" %)"));
        }
        m_plugins->setText(plugins.isEmpty() ? QStringLiteral("—") : plugins.join(QStringLiteral(" · ")));
        m_library->setText(describeLibrary(model));
        m_patchSave->setText(describeSave(model));
        // Regions refer to their track by name and not by number, so the inspected track's name is
        // what they are compared with below.
        const QString inspected = selected.isEmpty() ? QString() : area.track(area.inspectedNumber()).name;
        QStringList regions;
        for (const sim::Region& r : model.regions().regions())
            if (r.track == inspected)
                regions.append(r.name + QStringLiteral(" · Delay ") + QString::number(r.delay) +
                               (r.selected ? QStringLiteral(" (selected)") : QString()));
        m_regions->setText(lastOf(regions, 4));
        const bool recording = model.regions().recording();
        m_record->setChecked(recording);
        m_record->setText(recording ? QStringLiteral("■ Stop") : QStringLiteral("● Record"));
        // A box being edited is left alone, or a refresh would overwrite a half-typed tempo. The
        // conversion drops decimals: 120.7 is shown as 120.
        if (!m_tempo->hasFocus()) m_tempo->setValue(int(model.regions().tempo()));
    }
    // Called after the block above, with the model's mutex released.
    refreshArticulations();
    QStringList keys;
    // Only key presses are listed, so a press and its release do not count as two keys. Typed text
    // is shown as it is, and other presses get a label made from key code and modifiers.
    for (const PostedEvent& e : InProcessInput::current().posted()) {
        if (e.type != EventType::keyDown) continue;
        keys.append(e.typed ? QStringLiteral("typed « ") + e.text + QStringLiteral(" »")
                            : KeyLabel::make(e.keyCode, e.flags, e.text));
    }
    // lastOf joins with line breaks; they become two spaces here, so that the five keys share one
    // line.
    m_keys->setText(lastOf(keys, 5).replace(QLatin1Char('\n'), QStringLiteral("  ")));

    MidiSystem& midi = MidiSystem::current();
    QStringList sources;
    for (int i = 0; i < midi.numberOfSources(); ++i)
        sources.append(midi.displayName(midi.source(i)));
    m_midiSources->setText(sources.isEmpty() ? QStringLiteral("—") : sources.join(QStringLiteral(", ")));
    sim::MidiPort& port = logic.midi();
    const QString track = port.selectedTrack();
    const sim::KeySwitchSet set = port.keySwitches(track);
    const QString articulation = port.articulation(track);
    // An empty set name stands for no articulation set. With a set, the parentheses make its name
    // follow in both cases: Legato · set Violins, or — · set Violins before an articulation is
    // known.
    m_logicArticulation->setText(set.name.isEmpty()
                                     ? QStringLiteral("— (no articulation set)")
                                     : (articulation.isEmpty() ? QStringLiteral("—") : articulation) +
                                           QStringLiteral(" · set ") + set.name);
    QStringList received;
    for (const sim::MidiPort::Message& m : port.received())
        received.append(hex(m.bytes) + QStringLiteral(" from ") + m.source);
    m_midiReceived->setText(lastOf(received, 3));

    const auto front = Workspace::current().frontmostApplication();
    m_front->setText(front ? front->localizedName() + QStringLiteral(" [") + front->bundleIdentifier() +
                                 QLatin1Char(']')
                           : QStringLiteral("—"));
    // Without a program this part is skipped, and its labels keep their previous text, at first
    // the dash from addRow. The application in front is written above because it does not depend
    // on the program.
    if (Program* program = m_simulation.program()) {
        const MainLoop& loop = program->delegate().mainLoop();
        m_passes->setText(QString::number(loop.tickCount()) + QStringLiteral(" (") +
                          QString::number(loop.detections()) + QStringLiteral(" context detections)"));
        m_context->setText(m_simulation.contexteDetecte());
        const QString haystack = program->shortcuts().live().haystack();
        m_haystack->setText(haystack.isEmpty() ? QStringLiteral("—") : haystack);
        // These three values are what the main loop decided, not a look at the windows themselves.
        const VisibilityDecision& d = loop.decision();
        m_panels->setText(QStringLiteral("shortcut panel ") + ouiNon(d.panelShown) +
                          QStringLiteral(" · rack ") + ouiNon(d.rackShown) + QStringLiteral(" · library ") +
                          ouiNon(d.libraryShown));
        const Rack& rack = program->rack();
        QStringList names;
        for (const RackSlot& s : rack.rackSlots())
            names.append(s.active ? s.name : s.name + QStringLiteral(" (off)"));
        // Slots switched off stay listed with a mark. A track Violins with an active EQ, an
        // inactive Reverb and no message reads: Violins: EQ, Reverb (off). A message goes on a
        // second line.
        m_rack->setText(
            (rack.trackName().isEmpty() ? QStringLiteral("—") : rack.trackName()) +
            (names.isEmpty() ? QString() : QStringLiteral(": ") + names.join(QStringLiteral(", "))) +
            (rack.message().isEmpty() ? QString() : QStringLiteral("\n") + rack.message()));
        const QString delays = program->delais().message();
        // The batch window's state below the status line, while it has one.
        const MesureLot& lot = program->mesureLot();
        // An empty phase means that there is no batch to report, and the status line then stands
        // alone.
        const QString batch = lot.phase().isEmpty()
                                  ? QString()
                                  : QStringLiteral("\nbatch: ") + lot.phase() +
                                        (lot.occupe() ? QStringLiteral(" (running)") : QString());
        m_delays->setText((delays.isEmpty() ? QStringLiteral("—") : delays) + batch);
        m_pause->setText(loop.entrees().paused ? QStringLiteral("another application drives Logic")
                                               : QStringLiteral("none"));
        // The line grows from the left: the articulation or a dash, its origin if known, the
        // listener's source in every case, and the remote source only when there is one.
        const ArtListener& listener = program->articulations().listener();
        QString current = listener.current().isEmpty() ? QStringLiteral("—") : listener.current();
        if (!listener.origine().isEmpty())
            current += QStringLiteral(" (from ") + listener.origine() + QLatin1Char(')');
        current += QStringLiteral(" · source ") + ArtListener::rawValue(listener.source());
        if (!listener.remoteSource().isEmpty())
            current += QStringLiteral(" · remote ") + listener.remoteSource();
        m_articulation->setText(current);
    }
}

} // namespace vl

#include "moc_SimulationWindow.cpp"
