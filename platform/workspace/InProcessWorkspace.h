#pragma once

#include "Workspace.h"
#include "core/Installed.h"

#include <functional>
#include <memory>
#include <vector>

namespace vl {

// The workspace of this process: a registry of the applications that run here (the program
// itself, the simulated Logic, whatever a test launches), their windows, the screens and the
// URLs opened. It is the system's workspace on this platform; tests install a fresh one with
// ScopedWorkspace. Applications are registered by whoever runs them: the sim, tests, the program.
class InProcessWorkspace final : public Workspace {
    Q_OBJECT
public:
    InProcessWorkspace();
    ~InProcessWorkspace() override;

    // The installed workspace, or the process-wide one, which also hands opened URLs to the
    // desktop.
    static InProcessWorkspace& current();

    QList<RunningApplication> runningApplications() const override;
    QList<RunningApplication> runningApplications(const QString& bundleIdentifier) const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    RunningApplication application(std::int32_t pid) const override;
    bool activate(std::int32_t pid) override;
    QList<WindowInfo> windowList(bool onScreenOnly = true) const override;
    // The screens set (an empty list: no screen at all), or else the display's, or else one
    // 1920 × 1080 screen.
    QList<Screen> screens() const override;
    // Records every valid URL, then hands it to the opener if one is set.
    bool openURL(const QUrl& url) override;
    // Records the URL with the location, then hands it to that application's URL handler.
    bool openURL(const QUrl& url, const QString& applicationLocation) override;

    // Registers a running application. `pid` 0 takes a process identifier not used before in
    // this process. The first application becomes frontmost.
    RunningApplication launch(const QString& bundleIdentifier, const QString& localizedName,
                              std::int32_t pid = 0);
    // Where the bundle of a running application lies (RunningApplication::bundleLocation).
    void setBundleLocation(std::int32_t pid, const QString& location);
    // Makes an application bundle known at `location`, as if installed there (applicationLocations).
    void installApplication(const QString& bundleIdentifier, const QString& location);
    QStringList applicationLocations(const QString& bundleIdentifier) const override;
    // Marks the application terminated and drops it from the lists and the window list.
    void terminate(std::int32_t pid);

    // The windows of one application, front to back, as it reports them.
    using WindowSource = std::function<QList<WindowInfo>()>;
    void setWindowSource(std::int32_t pid, WindowSource source);
    // Sets the screens and announces the change.
    void setScreens(const QList<Screen>& screens);
    // Announces that the system woke from sleep.
    void wake() { emit screensWoke(); }
    // The desktop the user is on (0 until set). Moving to another announces the change; the
    // windows of an application placed on another desktop are then off screen.
    int currentDesktop() const;
    void setCurrentDesktop(int desktop);
    // Places the application's windows on one desktop; -1 (the default) shows them on all.
    void placeOnDesktop(std::int32_t pid, int desktop);
    // Follows the desktop's own current desktop (X11's "_NET_CURRENT_DESKTOP" on the root window)
    // from now on. Once, for the process's own workspace; an empty text when it follows, else why
    // it does not.
    QString followSystemDesktops();
    // Announces the display's screen changes and the system's wake-ups (logind's resume, when the
    // system bus has it) from now on. Once, for the process's own workspace.
    void followSystemDisplays();
    // What opening does beyond recording (the process-wide workspace: the desktop's services).
    void setOpener(std::function<bool(const QUrl&)> opener);
    // What an application does with a URL opened with it; none takes nothing.
    using URLHandler = std::function<bool(const QUrl&)>;
    void setURLHandler(std::int32_t pid, URLHandler handler);

    // --- Read-back ---
    // How many times every running application was listed.
    int enumerations() const;
    QList<QUrl> openedURLs() const;
    // The URLs opened with a given application, with that application's location.
    QList<std::pair<QUrl, QString>> openedWithApplication() const;

private:
    friend class RunningApplication;
    std::shared_ptr<RunningApplication::State> stateOf(std::int32_t pid) const;

    std::vector<std::shared_ptr<RunningApplication::State>> m_apps;
    std::vector<std::int32_t> m_activationOrder; // most recent first
    std::vector<std::pair<std::int32_t, WindowSource>> m_windowSources;
    std::vector<std::pair<QString, QString>> m_installed; // bundle identifier, location
    std::vector<std::pair<std::int32_t, URLHandler>> m_urlHandlers;
    QList<std::pair<QUrl, QString>> m_openedWith;
    QList<Screen> m_screens;
    bool m_screensSet = false;
    int m_desktop = 0;
    std::vector<std::pair<std::int32_t, int>> m_desktops; // pid, desktop
    QList<QUrl> m_opened;
    std::function<bool(const QUrl&)> m_opener;
    mutable int m_enumerations = 0;
};

// The process-wide workspace, made on first use, unless a scope installs another.
template <> struct ProcessDefault<InProcessWorkspace> { static InProcessWorkspace& object(); };

inline InProcessWorkspace& InProcessWorkspace::current() {
    return Installed<InProcessWorkspace>::get();
}

// Installs a fresh workspace for the lifetime of this object (tests).
class ScopedWorkspace {
public:
    ScopedWorkspace() = default;
    InProcessWorkspace& workspace() { return m_workspace; }

private:
    InProcessWorkspace m_workspace;
    Installed<InProcessWorkspace>::Scope m_scope{m_workspace};
};

} // namespace vl
