#pragma once

#include "SimulatedLogic.h"

#include <functional>
#include <memory>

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
                               const QString& role = QStringLiteral("AXTextField"));
    LogicBuilder& latency(double seconds, const QString& key = {});
    // Anything else, applied last.
    LogicBuilder& with(std::function<void(LogicModel&)> step);

    std::unique_ptr<SimulatedLogic> build() const;

private:
    QString m_bundleID = SimulatedLogic::defaultBundleID;
    QString m_name = QStringLiteral("Logic Pro");
    bool m_frontmost = true;
    std::vector<std::function<void(SimulatedLogic&)>> m_steps;
};

} // namespace vl::sim
