#pragma once

#include "RunningApplication.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace vl {

// One entry of the window list, front to back.
struct WindowInfo {
    std::uint32_t number = 0;
    std::int32_t ownerPid = 0;
    QString ownerName;
    QString name;
    int layer = 0;
    bool onScreen = true;
    // Screen coordinates, origin at the top left of the main screen.
    QRectF bounds;
    double alpha = 1.0;
};

struct Screen {
    QString name;
    QRectF frame;
    // The frame less the menu bar and the Dock.
    QRectF visibleFrame;
    double scale = 1.0;
};

// Running applications, the frontmost one, the window list, screens and opening URLs.
// `current()` is the one the program uses; tests install a fresh one with ScopedWorkspace.
// Applications are registered by whoever runs them here: the sim, tests, the program itself.
class Workspace final : public QObject {
    Q_OBJECT
public:
    Workspace();
    ~Workspace() override;

    static Workspace& current();
    static void setCurrent(Workspace* workspace);
    // The workspace installed with setCurrent, or null for the system one.
    static Workspace* installed();

    // Every application that has not terminated, in launch order.
    QList<RunningApplication> runningApplications() const;
    // Those with `bundleIdentifier`, in launch order.
    QList<RunningApplication> runningApplications(const QString& bundleIdentifier) const;
    std::optional<RunningApplication> frontmostApplication() const;
    // The application of `pid`, or a null one.
    RunningApplication application(std::int32_t pid) const;
    // How many times the running applications were listed (diagnostics, tests).
    int enumerations() const;

    // Registers a running application. `pid` 0 takes a process identifier not used before in
    // this process. The first application becomes frontmost.
    RunningApplication launch(const QString& bundleIdentifier, const QString& localizedName,
                              std::int32_t pid = 0);
    // Marks the application terminated and drops it from the lists and the window list.
    void terminate(std::int32_t pid);
    // Makes the application frontmost. False when it does not run.
    bool activate(std::int32_t pid);

    // The windows of one application, front to back, as it reports them.
    using WindowSource = std::function<QList<WindowInfo>()>;
    void setWindowSource(std::int32_t pid, WindowSource source);
    // The window list: the frontmost application's windows first, then the others by most recent
    // activation. With `onScreenOnly`, windows that are not on screen are left out.
    QList<WindowInfo> windowList(bool onScreenOnly = true) const;

    QList<Screen> screens() const;
    void setScreens(const QList<Screen>& screens);

    // Opens a URL with its default application. Every URL is recorded; the system workspace
    // also hands it to the desktop.
    bool openURL(const QUrl& url);
    QList<QUrl> openedURLs() const;
    // What opening does beyond recording (the system workspace: the desktop's services).
    void setOpener(std::function<bool(const QUrl&)> opener);

signals:
    void applicationLaunched(vl::RunningApplication application);
    void applicationTerminated(vl::RunningApplication application);
    void applicationActivated(vl::RunningApplication application);

private:
    friend class RunningApplication;
    std::shared_ptr<RunningApplication::State> stateOf(std::int32_t pid) const;

    std::vector<std::shared_ptr<RunningApplication::State>> m_apps;
    std::vector<std::int32_t> m_activationOrder; // most recent first
    std::vector<std::pair<std::int32_t, WindowSource>> m_windowSources;
    QList<Screen> m_screens;
    QList<QUrl> m_opened;
    std::function<bool(const QUrl&)> m_opener;
    mutable int m_enumerations = 0;
};

// Installs a fresh workspace for the lifetime of this object (tests).
class ScopedWorkspace {
public:
    ScopedWorkspace();
    ~ScopedWorkspace();
    Workspace& workspace() { return m_workspace; }
    ScopedWorkspace(const ScopedWorkspace&) = delete;
    ScopedWorkspace& operator=(const ScopedWorkspace&) = delete;

private:
    Workspace m_workspace;
    Workspace* m_previous;
};

} // namespace vl
