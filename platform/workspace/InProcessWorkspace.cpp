/*
 * Keeps a registry of running applications, their windows, the screens and opened URLs. The
 * registry and the handles it gives out share one State per application, so a handle sees
 * termination at once. A single recursive lock guards the data, while signals, window sources, URL
 * handlers and the opener run after a method has released its own hold, so they can call back in.
 * An application must be launched before it can be activated or terminated, and activation order
 * decides both the frontmost application and the order of the window list.
 */
#include "InProcessWorkspace.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace vl {

// Shared by m_apps and the handles, so it lives as long as its last owner. The pid is set before
// the state is shared and does not change afterwards, which lets processIdentifier read it without
// the lock; the other fields need the lock.
struct RunningApplication::State {
    InProcessWorkspace* workspace = nullptr;
    std::int32_t pid = 0;
    QString bundleIdentifier;
    QString localizedName;
    QString bundleLocation;
    bool terminated = false;
};

namespace {
// One lock for every workspace and application handle: handles may outlive their workspace.
std::recursive_mutex& workspaceLock() {
    // Recursive because isActive holds it while frontmostApplication takes it again on the same
    // thread; a plain mutex would deadlock there.
    static std::recursive_mutex lock;
    return lock;
}
} // namespace

InProcessWorkspace& ProcessDefault<InProcessWorkspace>::object() {
    // Allocated once and never deleted, so its destructor does not run at exit. A workspace
    // constructed directly has no opener until setOpener is called, and its openURL then only
    // records.
    static InProcessWorkspace* workspace = [] {
        auto* w = new InProcessWorkspace;
        w->setOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
        return w;
    }();
    return *workspace;
}

std::int32_t RunningApplication::processIdentifier() const {
    return m_state ? m_state->pid : 0;
}

QString RunningApplication::bundleIdentifier() const {
    if (!m_state) return {};
    std::lock_guard guard(workspaceLock());
    return m_state->bundleIdentifier;
}

QString RunningApplication::localizedName() const {
    if (!m_state) return {};
    std::lock_guard guard(workspaceLock());
    return m_state->localizedName;
}

QString RunningApplication::bundleLocation() const {
    if (!m_state) return {};
    std::lock_guard guard(workspaceLock());
    return m_state->bundleLocation;
}

bool RunningApplication::isTerminated() const {
    if (!m_state) return true;
    std::lock_guard guard(workspaceLock());
    return m_state->terminated;
}

bool RunningApplication::isActive() const {
    if (!m_state) return false;
    std::lock_guard guard(workspaceLock());
    if (!m_state->workspace || m_state->terminated) return false;
    auto front = m_state->workspace->frontmostApplication();
    return front && *front == *this;
}

bool RunningApplication::activate() const {
    if (!m_state) return false;
    InProcessWorkspace* workspace = nullptr;
    {
        // Only the workspace pointer is fetched under the lock. Holding on during the call below
        // would keep the recursive lock taken while applicationActivated is emitted.
        std::lock_guard guard(workspaceLock());
        if (m_state->terminated) return false;
        workspace = m_state->workspace;
    }
    return workspace && workspace->activate(m_state->pid);
}

InProcessWorkspace::InProcessWorkspace() = default;

InProcessWorkspace::~InProcessWorkspace() {
    // Handles outlive the workspace only as terminated applications.
    std::lock_guard guard(workspaceLock());
    for (auto& app : m_apps) {
        app->terminated = true;
        app->workspace = nullptr;
    }
}

QList<RunningApplication> InProcessWorkspace::runningApplications() const {
    std::lock_guard guard(workspaceLock());
    ++m_enumerations;
    QList<RunningApplication> list;
    for (const auto& app : m_apps)
        if (!app->terminated) list.append(RunningApplication(app));
    return list;
}

QList<RunningApplication> InProcessWorkspace::runningApplications(const QString& bundleIdentifier) const {
    std::lock_guard guard(workspaceLock());
    QList<RunningApplication> list;
    for (const auto& app : m_apps)
        if (!app->terminated && app->bundleIdentifier == bundleIdentifier)
            list.append(RunningApplication(app));
    return list;
}

std::optional<RunningApplication> InProcessWorkspace::frontmostApplication() const {
    std::lock_guard guard(workspaceLock());
    for (std::int32_t pid : m_activationOrder)
        if (auto state = stateOf(pid); state && !state->terminated) return RunningApplication(state);
    return std::nullopt;
}

RunningApplication InProcessWorkspace::application(std::int32_t pid) const {
    std::lock_guard guard(workspaceLock());
    return RunningApplication(stateOf(pid));
}

int InProcessWorkspace::enumerations() const {
    std::lock_guard guard(workspaceLock());
    return m_enumerations;
}

// Takes no lock itself: callers must already hold workspaceLock. The result is null for an
// unregistered pid, which includes a terminated one, since terminate removes it from m_apps.
std::shared_ptr<RunningApplication::State> InProcessWorkspace::stateOf(std::int32_t pid) const {
    for (const auto& app : m_apps)
        if (app->pid == pid) return app;
    return nullptr;
}

RunningApplication InProcessWorkspace::launch(const QString& bundleIdentifier, const QString& localizedName,
                                              std::int32_t pid) {
    RunningApplication result;
    {
        std::lock_guard guard(workspaceLock());
        if (pid == 0) {
            // Unique in the process, across workspaces: Accessibility providers register by pid.
            // Never this process's own identifier, which would make the stand-in pass for us.
            static std::atomic<std::int32_t> next{4000};
            pid = next++;
            // If this process has pid 4007, the draw that returns 4007 is thrown away and 4008 is
            // used.
            if (pid == std::int32_t(QCoreApplication::applicationPid())) pid = next++;
        } else if (auto old = stateOf(pid)) {
            // A process identifier is reused only after its application ended.
            old->terminated = true;
            // Once out of the registry, the old state survives only through handles, which now
            // report it terminated, and stateOf finds just the new one. Dropping the pid from the
            // activation order keeps it from being listed twice after the push below.
            std::erase(m_apps, old);
            std::erase(m_activationOrder, pid);
        }
        auto state = std::make_shared<RunningApplication::State>();
        state->workspace = this;
        state->pid = pid;
        state->bundleIdentifier = bundleIdentifier;
        state->localizedName = localizedName;
        m_apps.push_back(state);
        // A launched application comes after the frontmost one until activated.
        m_activationOrder.push_back(pid);
        result = RunningApplication(state);
    }
    emit applicationLaunched(result);
    return result;
}

void InProcessWorkspace::setBundleLocation(std::int32_t pid, const QString& location) {
    std::lock_guard guard(workspaceLock());
    if (auto state = stateOf(pid)) state->bundleLocation = location;
}

void InProcessWorkspace::installApplication(const QString& bundleIdentifier, const QString& location) {
    std::lock_guard guard(workspaceLock());
    for (const auto& [id, path] : m_installed)
        if (id == bundleIdentifier && path == location) return;
    m_installed.emplace_back(bundleIdentifier, location);
}

QStringList InProcessWorkspace::applicationLocations(const QString& bundleIdentifier) const {
    std::lock_guard guard(workspaceLock());
    QStringList result;
    for (const auto& [id, path] : m_installed)
        if (id == bundleIdentifier) result.append(path);
    return result;
}

void InProcessWorkspace::terminate(std::int32_t pid) {
    RunningApplication app;
    {
        std::lock_guard guard(workspaceLock());
        auto state = stateOf(pid);
        if (!state || state->terminated) return;
        state->terminated = true;
        // The local shared pointer keeps the state alive after it leaves m_apps, so the signal can
        // still carry the application's name and identifiers. A second terminate for the same pid
        // finds nothing and emits nothing.
        std::erase(m_apps, state);
        std::erase(m_activationOrder, pid);
        std::erase_if(m_windowSources, [&](const auto& entry) { return entry.first == pid; });
        std::erase_if(m_urlHandlers, [&](const auto& entry) { return entry.first == pid; });
        app = RunningApplication(state);
    }
    emit applicationTerminated(app);
}

bool InProcessWorkspace::activate(std::int32_t pid) {
    RunningApplication app;
    {
        std::lock_guard guard(workspaceLock());
        auto state = stateOf(pid);
        if (!state || state->terminated) return false;
        // Must be read before the reorder: activating the application already in front succeeds
        // without a signal. With the order 10, 20, 30, activating 30 gives 30, 10, 20 and emits
        // applicationActivated.
        const bool already = !m_activationOrder.empty() && m_activationOrder.front() == pid;
        std::erase(m_activationOrder, pid);
        m_activationOrder.insert(m_activationOrder.begin(), pid);
        if (already) return true;
        app = RunningApplication(state);
    }
    emit applicationActivated(app);
    return true;
}

void InProcessWorkspace::setWindowSource(std::int32_t pid, WindowSource source) {
    std::lock_guard guard(workspaceLock());
    // There is one source per pid: a new one replaces the old, and an empty function just removes
    // it.
    std::erase_if(m_windowSources, [&](const auto& entry) { return entry.first == pid; });
    if (source) m_windowSources.emplace_back(pid, std::move(source));
}

QList<WindowInfo> InProcessWorkspace::windowList(bool onScreenOnly) const {
    std::vector<std::pair<std::int32_t, WindowSource>> sources;
    std::vector<std::int32_t> order;
    std::vector<std::pair<std::int32_t, int>> desktops;
    int current = 0;
    {
        std::lock_guard guard(workspaceLock());
        sources = m_windowSources;
        order = m_activationOrder;
        desktops = m_desktops;
        current = m_desktop;
    }
    // An application without a placement is never elsewhere. With current desktop 0, a pid placed
    // on 1 is elsewhere and one placed on 0 is not.
    auto elsewhere = [&](std::int32_t pid) {
        for (const auto& [owner, desktop] : desktops)
            if (owner == pid) return desktop >= 0 && desktop != current;
        return false;
    };
    // Lower ranks come first. With activation order 20, 10 and sources registered for 10, 30, 20,
    // the ranks are 1, 2, 0, so the windows of 20 lead, followed by those of 10 and 30. Pids
    // missing from the order share the last rank, and the stable sort keeps them in registration
    // order.
    auto rank = [&](std::int32_t pid) {
        auto it = std::find(order.begin(), order.end(), pid);
        return it == order.end() ? order.size() : std::size_t(it - order.begin());
    };
    std::stable_sort(sources.begin(), sources.end(),
                     [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    QList<WindowInfo> list;
    // Sources are called unlocked: they may read the workspace themselves.
    for (const auto& [pid, source] : sources) {
        const bool away = elsewhere(pid);
        for (WindowInfo info : source()) {
            // The registered pid overrides whatever owner the source filled in. Being elsewhere
            // only clears onScreen, so such windows still appear when onScreenOnly is false.
            info.ownerPid = pid;
            if (away) info.onScreen = false;
            if (!onScreenOnly || info.onScreen) list.append(info);
        }
    }
    return list;
}

QList<Screen> InProcessWorkspace::screens() const {
    {
        std::lock_guard guard(workspaceLock());
        if (m_screensSet) return m_screens;
    }
    QList<Screen> list;
    // QScreen data is read only when the application object is a GUI one. With a plain
    // QCoreApplication, or none, the fallback below applies: 1920 × 1080 with the top 25 points
    // unavailable, which leaves a height of 1055.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* s : QGuiApplication::screens())
            list.append(
                {s->name(), QRectF(s->geometry()), QRectF(s->availableGeometry()), s->devicePixelRatio()});
    }
    if (list.isEmpty())
        list.append({QStringLiteral("Main"), QRectF(0, 0, 1920, 1080), QRectF(0, 25, 1920, 1055), 1.0});
    return list;
}

int InProcessWorkspace::currentDesktop() const {
    std::lock_guard guard(workspaceLock());
    return m_desktop;
}

void InProcessWorkspace::setCurrentDesktop(int desktop) {
    {
        std::lock_guard guard(workspaceLock());
        if (desktop == m_desktop) return;
        m_desktop = desktop;
    }
    emit activeSpaceChanged();
}

void InProcessWorkspace::placeOnDesktop(std::int32_t pid, int desktop) {
    std::lock_guard guard(workspaceLock());
    // Removing first keeps one entry per pid; a negative desktop then adds none, which windowList
    // treats as shown on every desktop.
    std::erase_if(m_desktops, [pid](const auto& entry) { return entry.first == pid; });
    if (desktop >= 0) m_desktops.emplace_back(pid, desktop);
}

void InProcessWorkspace::setScreens(const QList<Screen>& screens) {
    {
        std::lock_guard guard(workspaceLock());
        m_screens = screens;
        m_screensSet = true;
    }
    emit screensChanged();
}

bool InProcessWorkspace::openURL(const QUrl& url) {
    std::function<bool(const QUrl&)> opener;
    {
        std::lock_guard guard(workspaceLock());
        if (!url.isValid()) return false;
        m_opened.append(url);
        opener = m_opener;
    }
    // The opener is a copy called outside the lock, so it may use the workspace or replace itself.
    // With no opener, a valid URL counts as opened.
    return opener ? opener(url) : true;
}

bool InProcessWorkspace::openURL(const QUrl& url, const QString& applicationLocation) {
    URLHandler handler;
    {
        std::lock_guard guard(workspaceLock());
        // An empty location must be refused, since an application whose bundle location was never
        // set has an empty one and would match.
        if (!url.isValid() || applicationLocation.isEmpty()) return false;
        std::shared_ptr<RunningApplication::State> app;
        // The loop does not stop at a match: when several live applications share the location,
        // the one launched last is used.
        for (const auto& a : m_apps)
            if (!a->terminated && a->bundleLocation == applicationLocation) app = a;
        if (!app) return false;
        m_openedWith.append({url, applicationLocation});
        for (const auto& [pid, h] : m_urlHandlers)
            if (pid == app->pid) handler = h;
    }
    return handler ? handler(url) : false;
}

void InProcessWorkspace::setURLHandler(std::int32_t pid, URLHandler handler) {
    std::lock_guard guard(workspaceLock());
    std::erase_if(m_urlHandlers, [pid](const auto& entry) { return entry.first == pid; });
    if (handler) m_urlHandlers.emplace_back(pid, std::move(handler));
}

QList<std::pair<QUrl, QString>> InProcessWorkspace::openedWithApplication() const {
    std::lock_guard guard(workspaceLock());
    return m_openedWith;
}

QList<QUrl> InProcessWorkspace::openedURLs() const {
    std::lock_guard guard(workspaceLock());
    return m_opened;
}

void InProcessWorkspace::setOpener(std::function<bool(const QUrl&)> opener) {
    std::lock_guard guard(workspaceLock());
    m_opener = std::move(opener);
}

} // namespace vl

#include "moc_InProcessWorkspace.cpp"
