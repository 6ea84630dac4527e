/*
 * Collects the setup of a simulated application through chained calls and carries it out in build.
 * Most calls append a step that captures its arguments by value, while a few set plain fields such
 * as the name or whether the application starts in front. build creates the SimulatedLogic, runs
 * the steps in the order of the calls, and then writes project data and activates if asked. Order
 * therefore matters between steps that depend on each other, and errors inside a step surface from
 * build, not from the chained call.
 */
#include "LogicBuilder.h"

#include "ComponentBundles.h"
#include "Installations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl::sim {

// The switches are set before the articulation is chosen; with an empty articulation that second
// part is left out.
LogicBuilder& LogicBuilder::keySwitches(const QString& track, const KeySwitchSet& set,
                                        const QString& articulation) {
    m_steps.push_back([track, set, articulation](SimulatedLogic& l) {
        l.midi().setKeySwitches(track, set);
        if (!articulation.isEmpty()) l.midi().setArticulation(track, articulation);
    });
    return *this;
}

// A field rather than a step: build passes it to the constructor, so its place in the chain does
// not matter and the last call wins.
LogicBuilder& LogicBuilder::bundleID(const QString& id) {
    m_bundleID = id;
    return *this;
}

LogicBuilder& LogicBuilder::name(const QString& name) {
    m_name = name;
    return *this;
}

LogicBuilder& LogicBuilder::language(Language language) {
    m_steps.push_back([language](SimulatedLogic& l) { l.model().setLanguage(language); });
    return *this;
}

// Clears the flag that makes build activate the application at the end.
LogicBuilder& LogicBuilder::background() {
    m_frontmost = false;
    return *this;
}

LogicBuilder& LogicBuilder::project(const QString& name) {
    m_steps.push_back([name](SimulatedLogic& l) { l.model().setProjectName(name); });
    return *this;
}

LogicBuilder& LogicBuilder::projectPath(const QString& path) {
    m_steps.push_back([path](SimulatedLogic& l) { l.model().setProjectPath(path); });
    return *this;
}

LogicBuilder& LogicBuilder::saving(ProjectFiles::Save save) {
    m_steps.push_back([save](SimulatedLogic& l) { l.model().projectFiles().setSave(save); });
    return *this;
}

LogicBuilder& LogicBuilder::closing(ProjectFiles::Close close, double delay) {
    m_steps.push_back([close, delay](SimulatedLogic& l) { l.model().projectFiles().setClose(close, delay); });
    return *this;
}

// Writes a file into the project package when the step runs, creating missing folders and
// replacing a file already there.
LogicBuilder& LogicBuilder::packageFile(const QString& relative, const QByteArray& bytes) {
    m_steps.push_back([relative, bytes](SimulatedLogic& l) {
        const QString package = l.model().projectPath();
        // The path is read when the step runs, so the step that gives the project a path has to
        // come earlier in the chain.
        if (package.isEmpty()) throw std::logic_error("no project package for " + relative.toStdString());
        const QString path = QDir(package).filePath(relative);
        QFile file(path);
        // A short write counts as a failure too, so a truncated file does not go unnoticed.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + path.toStdString());
    });
    return *this;
}

// The model takes seconds before percent, the other way round from this call; both are doubles, so
// the compiler would not catch a swap.
LogicBuilder& LogicBuilder::load(double percent, double seconds, double after) {
    m_steps.push_back([=](SimulatedLogic& l) { l.model().load().busyFor(seconds, percent, after); });
    return *this;
}

LogicBuilder& LogicBuilder::deleteWithoutDialog() {
    m_steps.push_back([](SimulatedLogic& l) { l.model().editing().setDeleteAsks(false); });
    return *this;
}

LogicBuilder& LogicBuilder::library(const LibraryOptions& options) {
    m_steps.push_back([options](SimulatedLogic& l) { l.model().library().setOptions(options); });
    return *this;
}

LogicBuilder& LogicBuilder::missedSelections(int count) {
    m_steps.push_back([count](SimulatedLogic& l) { l.model().editing().ignoreSelections(count); });
    return *this;
}

LogicBuilder& LogicBuilder::bundleLocation(const QString& location) {
    m_steps.push_back([location](SimulatedLogic& l) { l.setBundleLocation(location); });
    return *this;
}

LogicBuilder& LogicBuilder::disabled(const QString& command) {
    m_steps.push_back([command](SimulatedLogic& l) {
        // A mistyped command stops build here with its name. The command has to exist when the
        // step runs, so one added through the builder must be added earlier.
        if (!l.model().item(command)) throw std::invalid_argument("no command " + command.toStdString());
        l.model().setEnabled(command, false);
    });
    return *this;
}

// Hides the command instead of greying it out as disabled does. LogicAccessibility leaves hidden
// items out of its index, so their nodes cannot be resolved.
LogicBuilder& LogicBuilder::missing(const QString& command) {
    m_steps.push_back([command](SimulatedLogic& l) {
        if (!l.model().item(command)) throw std::invalid_argument("no command " + command.toStdString());
        l.model().setHidden(command, true);
    });
    return *this;
}

LogicBuilder& LogicBuilder::on(const QString& toggle) {
    m_steps.push_back([toggle](SimulatedLogic& l) { l.model().setOn(toggle, true); });
    return *this;
}

LogicBuilder& LogicBuilder::title(const QString& command, const QString& title) {
    m_steps.push_back([command, title](SimulatedLogic& l) { l.model().setTitle(command, title); });
    return *this;
}

LogicBuilder& LogicBuilder::command(const QStringList& path, const QString& id, const QString& key) {
    m_steps.push_back([path, id, key](SimulatedLogic& l) { l.model().addCommand(path, id, key); });
    return *this;
}

LogicBuilder& LogicBuilder::recentProjects(int count) {
    m_steps.push_back([count](SimulatedLogic& l) { l.model().addRecentProjects(count); });
    return *this;
}

// Sets the scene first, then shows it in one of two ways: in a window of its own, or within the
// main window by switching on the inspector, library and editor.
LogicBuilder& LogicBuilder::pianoRoll(const PianoRollScene& scene, bool ownWindow) {
    m_steps.push_back([scene, ownWindow](SimulatedLogic& l) {
        l.model().pianoRoll().setScene(scene);
        if (ownWindow) {
            l.model().openWindow(QStringLiteral("pianoRoll"));
            return;
        }
        for (const char* toggle : {"inspector", "library", "editor"})
            l.model().setOn(QString::fromLatin1(toggle), true);
    });
    return *this;
}

LogicBuilder& LogicBuilder::window(const QString& kind) {
    m_steps.push_back([kind](SimulatedLogic& l) { l.model().openWindow(kind); });
    return *this;
}

// Adds a field to the window that has the focus when the step runs and moves the focus into it.
// Without such a window the step throws, so steps that open or focus one belong before it.
LogicBuilder& LogicBuilder::focusedField(const QString& value, const QString& description,
                                         const QString& role) {
    m_steps.push_back([value, description, role](SimulatedLogic& l) {
        LogicModel& m = l.model();
        // This step changes the view tree directly, so it takes the model lock itself.
        std::lock_guard guard(m.mutex());
        Window* w = m.focusedWindow();
        if (!w) throw std::logic_error("no window to hold the field");
        // The field goes into the first layout area found, or straight into the window if it has
        // none.
        View* area = w->findFirst([](const View& v) { return v.role == ax::role::kLayoutArea; });
        View& parent = area ? *area : *w;
        auto field = std::make_unique<View>(role, QString(), description);
        field->value = value;
        // Frames are not relative to the parent, so its origin is added: a parent at 100, 50 puts
        // the field at 110, 60.
        field->frame = QRectF(parent.frame.x() + 10, parent.frame.y() + 10, 200, 22);
        // Ownership moves to the parent here; the returned reference is what can still be used to
        // set the focus.
        View& added = parent.add(std::move(field));
        m.touch();
        m.setFocus(&added);
    });
    return *this;
}

LogicBuilder& LogicBuilder::latency(double seconds, const QString& key) {
    m_steps.push_back([seconds, key](SimulatedLogic& l) { l.faults().setLatency(seconds, key); });
    return *this;
}

LogicBuilder& LogicBuilder::track(const Track& track) {
    m_steps.push_back([track](SimulatedLogic& l) { l.model().tracks().addTrack(track); });
    return *this;
}

// Fills a Track and hands it to the overload above, leaving the other members at their defaults.
LogicBuilder& LogicBuilder::track(const QString& name, TrackKind kind, int level) {
    Track t;
    t.name = name;
    t.kind = kind;
    t.level = level;
    return track(t);
}

// Appends numbered tracks: a count of 3 with the stem "Audio" gives "Audio 1" to "Audio 3".
// Numbering starts at 1 for a further call as well, and a count of 0 adds none.
LogicBuilder& LogicBuilder::tracks(int count, const QString& stem) {
    m_steps.push_back([count, stem](SimulatedLogic& l) {
        // Works on a copy of the present tracks and sets the whole list once, which keeps those
        // added by earlier steps.
        std::vector<Track> list = l.model().tracks().tracks();
        for (int i = 1; i <= count; ++i) {
            Track t;
            t.name = QStringLiteral("%1 %2").arg(stem).arg(i);
            list.push_back(t);
        }
        l.model().tracks().setTracks(std::move(list));
    });
    return *this;
}

// Appends the stack's own track and its subtracks right behind it. With the name "Strings", 2
// subtracks and level 1 this gives "Strings" on level 1, then "Strings 1" and "Strings 2" on level
// 2.
LogicBuilder& LogicBuilder::stack(const QString& name, int subtracks, bool open, TrackKind kind, int level) {
    m_steps.push_back([=](SimulatedLogic& l) {
        std::vector<Track> list = l.model().tracks().tracks();
        Track s;
        s.name = name;
        s.kind = kind;
        s.level = level;
        s.open = open;
        list.push_back(s);
        for (int i = 1; i <= subtracks; ++i) {
            Track t;
            t.name = QStringLiteral("%1 %2").arg(name).arg(i);
            // The deeper level and the place behind the stack are what tie a subtrack to it; kind
            // applies to the stack's track alone.
            t.level = level + 1;
            list.push_back(t);
        }
        l.model().tracks().setTracks(std::move(list));
    });
    return *this;
}

// The change is applied to the options as they stand when the step runs, so several calls add up
// instead of resetting one another.
LogicBuilder& LogicBuilder::trackOptions(std::function<void(TracksOptions&)> change) {
    m_steps.push_back([change = std::move(change)](SimulatedLogic& l) {
        TracksOptions options = l.model().tracks().options();
        change(options);
        l.model().tracks().setOptions(options);
    });
    return *this;
}

LogicBuilder& LogicBuilder::wheelSign(double sign) {
    return trackOptions([sign](TracksOptions& o) { o.wheelSign = sign; });
}

// Refers to tracks by number, so it belongs after the steps that add them.
LogicBuilder& LogicBuilder::selected(const QList<int>& numbers) {
    m_steps.push_back([numbers](SimulatedLogic& l) { l.model().tracks().setSelection(numbers); });
    return *this;
}

LogicBuilder& LogicBuilder::scrolledTo(int number) {
    m_steps.push_back([number](SimulatedLogic& l) { l.model().tracks().scrollTo(number); });
    return *this;
}

LogicBuilder& LogicBuilder::outputs(const QList<OutputStrip>& outputs, const QString& inspectorOutput) {
    m_steps.push_back([outputs, inspectorOutput](SimulatedLogic& l) {
        l.model().strips().setOutputs(outputs);
        l.model().strips().setInspectorOutput(inspectorOutput);
    });
    return *this;
}

LogicBuilder& LogicBuilder::otherStrips(const QStringList& names) {
    m_steps.push_back([names](SimulatedLogic& l) { l.model().strips().setOtherStrips(names); });
    return *this;
}

LogicBuilder& LogicBuilder::inspector(const InspectorOptions& options) {
    m_steps.push_back([options](SimulatedLogic& l) { l.model().strips().setInspectorOptions(options); });
    return *this;
}

// Options are set before the bundles are added from the folders.
LogicBuilder& LogicBuilder::insertMenu(const InsertMenuOptions& options, const QStringList& bundleFolders) {
    m_steps.push_back([options, bundleFolders](SimulatedLogic& logic) {
        logic.model().insertMenu().setOptions(options);
        logic.model().insertMenu().addBundles(bundleFolders);
    });
    return *this;
}

LogicBuilder& LogicBuilder::pluginLook(const QString& plugin, const PluginLook& look) {
    m_steps.push_back([plugin, look](SimulatedLogic& l) { l.model().pluginWindows().setLook(plugin, look); });
    return *this;
}

// Unlike the queued steps, this writes the bundle at once and throws from the call itself if that
// fails. Just the use of the location waits for build.
LogicBuilder& LogicBuilder::version(const QString& location, const std::optional<QString>& version) {
    if (!writeBundle(location, version)) throw std::runtime_error("cannot write " + location.toStdString());
    return bundleLocation(location);
}

LogicBuilder& LogicBuilder::inspectorScene(const InspectorScene& scene) {
    m_steps.push_back([scene](SimulatedLogic& l) { l.model().regions().setScene(scene); });
    return *this;
}

LogicBuilder& LogicBuilder::region(const QString& name, int delay, bool select) {
    m_steps.push_back([=](SimulatedLogic& l) { l.model().regions().addRegion(name, {}, delay, select); });
    return *this;
}

LogicBuilder& LogicBuilder::trackSet(const QString& track, const QString& set) {
    m_steps.push_back([=](SimulatedLogic& l) { l.model().regions().setTrackSet(track, set); });
    return *this;
}

LogicBuilder& LogicBuilder::trackArticulations(const QString& track, const QStringList& names) {
    m_steps.push_back([=](SimulatedLogic& l) { l.model().projectFiles().setArticulations(track, names); });
    return *this;
}

LogicBuilder& LogicBuilder::savesTracks() {
    m_steps.push_back([](SimulatedLogic& l) { l.model().projectFiles().setWritesTracks(true); });
    return *this;
}

// Turns on the writing of tracks like savesTracks and also has build write them once at the end,
// so the data is there before a first save.
LogicBuilder& LogicBuilder::projectData() {
    m_projectData = true;
    return savesTracks();
}

LogicBuilder& LogicBuilder::tempo(double bpm) {
    m_steps.push_back([bpm](SimulatedLogic& l) { l.model().regions().setTempo(bpm); });
    return *this;
}

// Runs a custom step in its place among the others, so it sees what earlier calls set up and later
// ones can still change it.
LogicBuilder& LogicBuilder::with(std::function<void(LogicModel&)> step) {
    m_steps.push_back([step = std::move(step)](SimulatedLogic& l) { step(l.model()); });
    return *this;
}

// Remembers that a registry was given, apart from the pointer itself: passing null means that no
// effects are registered, while not calling this lets build look for the installed registry.
LogicBuilder& LogicBuilder::components(ComponentRegistry* registry) {
    m_components = registry;
    m_componentsGiven = true;
    return *this;
}

// Leaves the builder unchanged, so a second call runs the same steps on a new object, including
// those that write files. The caller owns the result; if a step throws, the half-built object is
// destroyed.
std::unique_ptr<SimulatedLogic> LogicBuilder::build() const {
    // Effects are registered before the application is created, so they are in the registry by the
    // time the steps run.
    if (ComponentRegistry* registry = m_componentsGiven ? m_components : Installed<ComponentRegistry>::find())
        registerSystemEffects(*registry);
    auto logic = std::make_unique<SimulatedLogic>(m_bundleID, m_name);
    for (const auto& step : m_steps)
        step(*logic);
    // After every step, so that the file holds the tracks, sets and regions as built.
    if (m_projectData) logic->model().projectFiles().writeTracks();
    // Activation comes last, when windows, tracks and project data are in place.
    if (m_frontmost) logic->activate();
    return logic;
}

} // namespace vl::sim
