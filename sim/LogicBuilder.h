#pragma once

#include "PianoRoll.h"

#include "SimulatedLogic.h"
#include "audio/ComponentRegistry.h"
#include "ax/Attributes.h"

#include <functional>
#include <memory>
#include <optional>

namespace vl::sim {

// Sets up a simulated Logic in a few lines:
//   auto logic = LogicBuilder().language(Language::fr).disabled("edit.undo").build();
// Commands are named by their stable names ("view.mixer"); see data/LogicMenus.txt.
class LogicBuilder {
public:
    LogicBuilder& bundleID(const QString& id);
    LogicBuilder& name(const QString& name);
    LogicBuilder& language(Language language);
    // Launched without becoming the frontmost application.
    LogicBuilder& background();
    LogicBuilder& project(const QString& name);
    // The open project's package folder, shown as the main window's "AXDocument" (names an
    // unnamed project after the package).
    LogicBuilder& projectPath(const QString& path);
    // A file inside the open project's package (`relative` to it), written when built; needs
    // `projectPath` first.
    LogicBuilder& packageFile(const QString& relative, const QByteArray& bytes);
    // The bundle of the running Logic (see AppBundle), written by whoever builds it.
    LogicBuilder& bundleLocation(const QString& location);
    // A bundle written at `location` whose short version string is `version` (none: no such key),
    // as the running Logic's bundle.
    LogicBuilder& version(const QString& location, const std::optional<QString>& version);

    // How File ▸ Save and File ▸ Close Project behave (quick save and closing at once by default).
    LogicBuilder& saving(ProjectFiles::Save save);
    LogicBuilder& closing(ProjectFiles::Close close, double delay = 0);
    // File ▸ Save writes the project data from the tracks as they are then.
    LogicBuilder& savesTracks();
    // The package holds the project data of the tracks as built (names, levels, instruments with
    // their patch, SINE title and Kontakt state, sets, regions), and File ▸ Save rewrites it from
    // them. Needs `projectPath`.
    LogicBuilder& projectData();

    LogicBuilder& disabled(const QString& command);
    // The item (and all below it) is missing from Logic's menus.
    LogicBuilder& missing(const QString& command);
    LogicBuilder& on(const QString& toggle);
    LogicBuilder& title(const QString& command, const QString& title);
    // An extra command at `path`, creating menus on the way.
    LogicBuilder& command(const QStringList& path, const QString& id = {}, const QString& key = {});
    // Adds `count` recent projects: a catalogue of about `count` more commands.
    LogicBuilder& recentProjects(int count);

    LogicBuilder& window(const QString& kind);
    // A text field with the keyboard focus in the front window.
    LogicBuilder& focusedField(const QString& value, const QString& description = {},
                               const QString& role = ax::role::kTextField);
    LogicBuilder& latency(double seconds, const QString& key = {});
    // Logic's processor load in percent of one core: `percent` for `seconds` after the build
    // (instruments loading), then `after`.
    LogicBuilder& load(double percent, double seconds = 1e9, double after = 2);

    // ---- Tracks (numbered in the order added, from 1) ----
    LogicBuilder& track(const Track& track);
    LogicBuilder& track(const QString& name, TrackKind kind = TrackKind::instrument, int level = 0);
    // `count` instrument tracks named "<stem> 1" … "<stem> <count>" (numbered within the call).
    LogicBuilder& tracks(int count, const QString& stem = QStringLiteral("Audio"));
    // A Track Stack with `subtracks` instrument tracks inside it, named "<name> 1"….
    LogicBuilder& stack(const QString& name, int subtracks, bool open = false,
                        TrackKind kind = TrackKind::folderStack, int level = 0);
    LogicBuilder& trackOptions(std::function<void(TracksOptions&)> change);
    LogicBuilder& wheelSign(double sign);
    // The selected tracks (by number), the last one being the one clicked last.
    LogicBuilder& selected(const QList<int>& numbers);
    // Scrolls the track list so that `number` is its first visible header.
    LogicBuilder& scrolledTo(int number);
    // Track deletion goes ahead without Logic's dialog.
    LogicBuilder& deleteWithoutDialog();
    // The next `count` selections of a single track are missed.
    LogicBuilder& missedSelections(int count);
    // A Piano Roll showing `scene`: its own window, or the main window's editor area (with the
    // inspector and the Library shown beside it).
    LogicBuilder& pianoRoll(const PianoRollScene& scene, bool ownWindow = true);
    // The component manager in which the machine's system effects are registered (by default the
    // installed one, if any; none to leave every registry alone).
    LogicBuilder& components(ComponentRegistry* registry);
    // The articulation set whose key switches Logic applies to `track` when it is selected, and the
    // articulation selected on it (Logic joins the current MIDI system).
    LogicBuilder& keySwitches(const QString& track, const KeySwitchSet& set,
                              const QString& articulation = {});

    // ---- Strips and plug-in windows ----
    // The project's outputs with their effects; the inspector shows `inspectorOutput` (else the
    // first) beside the selected track.
    LogicBuilder& outputs(const QList<OutputStrip>& outputs, const QString& inspectorOutput = {});
    // Mixer strips that are neither tracks nor outputs.
    LogicBuilder& otherStrips(const QStringList& names);
    LogicBuilder& inspector(const InspectorOptions& options);
    LogicBuilder& pluginLook(const QString& plugin, const PluginLook& look);
    // How the empty effect slots and their insert menu look and behave; the menu also lists the
    // effects of the component bundles in `bundleFolders`, read as the menu is set up.
    LogicBuilder& insertMenu(const InsertMenuOptions& options, const QStringList& bundleFolders = {});

    // How the Library and the Browser behave (Logic 13's layout among them).
    LogicBuilder& library(const LibraryOptions& options);
    // ---- Regions and the inspector's sections ----
    LogicBuilder& inspectorScene(const InspectorScene& scene);
    // A region on the inspected track, selected unless `select` is false.
    LogicBuilder& region(const QString& name, int delay = 0, bool select = true);
    // Logic's articulation set of a track, shown in the inspector.
    LogicBuilder& trackSet(const QString& track, const QString& set);
    // The articulations stored with that set in the project (see savesTracks).
    LogicBuilder& trackArticulations(const QString& track, const QStringList& names);
    LogicBuilder& tempo(double bpm);

    // Anything else, applied last.
    LogicBuilder& with(std::function<void(LogicModel&)> step);

    std::unique_ptr<SimulatedLogic> build() const;

private:
    QString m_bundleID = SimulatedLogic::defaultBundleID;
    QString m_name = QStringLiteral("Logic Pro");
    bool m_frontmost = true;
    bool m_projectData = false;
    ComponentRegistry* m_components = nullptr;
    bool m_componentsGiven = false;
    std::vector<std::function<void(SimulatedLogic&)>> m_steps;
};

} // namespace vl::sim
