#pragma once

#include "LogicAccessibility.h"
#include "LogicModel.h"
#include "MidiPort.h"
#include "PluginPictures.h"

#include "input/InProcessInput.h"
#include "workspace/InProcessWorkspace.h"
#include "workspace/RunningApplication.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace vl::sim {

// The simulated Logic running here: registered with the workspace under Logic's bundle
// identifier, answering Accessibility requests for its process, receiving posted keys, typing and
// clicks while it is frontmost, and listing its windows in the window list.
class SimulatedLogic final : public EventSink {
public:
    static inline const QString defaultBundleID = QStringLiteral("com.apple.logic10");
    // Where its application bundle lies, as the workspace reports it.
    static inline const QString defaultLocation = QStringLiteral("/Applications/Logic Pro X.app");

    explicit SimulatedLogic(const QString& bundleID = defaultBundleID,
                            const QString& name = QStringLiteral("Logic Pro"));
    ~SimulatedLogic() override;
    SimulatedLogic(const SimulatedLogic&) = delete;
    SimulatedLogic& operator=(const SimulatedLogic&) = delete;

    LogicModel& model() { return m_model; }
    Faults& faults() { return m_model.faults(); }
    LogicAccessibility& accessibility() { return *m_accessibility; }
    RunningApplication application() const { return m_app; }
    ax::Pid pid() const { return m_pid; }
    bool running() const;

    // Logic as a client of the current MIDI system, made on first use; gone when Logic quits.
    MidiPort& midi();

    bool activate();
    // Where the running Logic's bundle lies (the workspace's bundle location of its application).
    void setBundleLocation(const QString& location);
    // Quits: leaves the workspace and stops answering.
    void quit();

    // Convenience for tests: the path of a command in the current language, and the commands
    // pressed so far.
    QStringList path(const QString& command) const { return m_model.pathOf(command); }
    QStringList pressed() const { return m_model.pressedCommands(); }

    // The user's own hands, not posted events: a click at a screen point, or a key typed while
    // Logic is in front. Logic takes the press and the release, and the user's event feed reports
    // them as it reports real input.
    void userClick(QPointF position);
    void userKey(std::uint16_t keyCode, std::uint64_t flags = 0);

    // Posted events (from the input layer).
    void keyEvent(const KeyEvent& event) override;
    void mouseEvent(const MouseEvent& event) override;
    void scrollEvent(const ScrollEvent& event) override;
    void typeText(const QString& text) override;
    void typeTextToProcess(std::int32_t pid, const QString& text) override;

private:
    bool frontmost() const;

    struct Press {
        QPointF at;
        std::uint64_t flags = 0;
        int clickCount = 1;
        ax::NodeId view = 0;
    };

    LogicModel m_model;
    // The workspace it runs in, whichever is current later.
    QPointer<InProcessWorkspace> m_workspace;
    RunningApplication m_app;
    ax::Pid m_pid = 0;
    std::shared_ptr<LogicAccessibility> m_accessibility;
    std::unique_ptr<MidiPort> m_midi;
    std::shared_ptr<PluginPictures> m_pictures;
    // A press on a view that can be dragged, until its release.
    std::optional<Press> m_press;
};

} // namespace vl::sim
