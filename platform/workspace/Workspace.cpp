#include "Workspace.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <atomic>

namespace vl {

struct RunningApplication::State {
    Workspace* workspace = nullptr;
    std::int32_t pid = 0;
    QString bundleIdentifier;
    QString localizedName;
    bool terminated = false;
};

namespace {
Workspace* g_current = nullptr;

// One lock for every workspace and application handle: handles may outlive their workspace.
std::recursive_mutex& workspaceLock() {
    static std::recursive_mutex lock;
    return lock;
}

Workspace& systemWorkspace() {
    static Workspace* workspace = [] {
        auto* w = new Workspace;
        w->setOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
        return w;
    }();
    return *workspace;
}
} // namespace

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
    Workspace* workspace = nullptr;
    {
        std::lock_guard guard(workspaceLock());
        if (m_state->terminated) return false;
        workspace = m_state->workspace;
    }
    return workspace && workspace->activate(m_state->pid);
}

Workspace::Workspace() = default;

Workspace::~Workspace() {
    // Handles outlive the workspace only as terminated applications.
    std::lock_guard guard(workspaceLock());
    for (auto& app : m_apps) {
        app->terminated = true;
        app->workspace = nullptr;
    }
}

Workspace& Workspace::current() {
    return g_current ? *g_current : systemWorkspace();
}

void Workspace::setCurrent(Workspace* workspace) {
    g_current = workspace;
}

Workspace* Workspace::installed() {
    return g_current;
}

QList<RunningApplication> Workspace::runningApplications() const {
    std::lock_guard guard(workspaceLock());
    ++m_enumerations;
    QList<RunningApplication> list;
    for (const auto& app : m_apps)
        if (!app->terminated) list.append(RunningApplication(app));
    return list;
}

QList<RunningApplication> Workspace::runningApplications(const QString& bundleIdentifier) const {
    std::lock_guard guard(workspaceLock());
    QList<RunningApplication> list;
    for (const auto& app : m_apps)
        if (!app->terminated && app->bundleIdentifier == bundleIdentifier)
            list.append(RunningApplication(app));
    return list;
}

std::optional<RunningApplication> Workspace::frontmostApplication() const {
    std::lock_guard guard(workspaceLock());
    for (std::int32_t pid : m_activationOrder)
        if (auto state = stateOf(pid); state && !state->terminated) return RunningApplication(state);
    return std::nullopt;
}

RunningApplication Workspace::application(std::int32_t pid) const {
    std::lock_guard guard(workspaceLock());
    return RunningApplication(stateOf(pid));
}

int Workspace::enumerations() const {
    std::lock_guard guard(workspaceLock());
    return m_enumerations;
}

std::shared_ptr<RunningApplication::State> Workspace::stateOf(std::int32_t pid) const {
    for (const auto& app : m_apps)
        if (app->pid == pid) return app;
    return nullptr;
}

RunningApplication Workspace::launch(const QString& bundleIdentifier, const QString& localizedName,
                                     std::int32_t pid) {
    RunningApplication result;
    {
        std::lock_guard guard(workspaceLock());
        if (pid == 0) {
            // Unique in the process, across workspaces: Accessibility providers register by pid.
            static std::atomic<std::int32_t> next{4000};
            pid = next++;
        } else if (auto old = stateOf(pid)) {
            // A process identifier is reused only after its application ended.
            old->terminated = true;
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

void Workspace::terminate(std::int32_t pid) {
    RunningApplication app;
    {
        std::lock_guard guard(workspaceLock());
        auto state = stateOf(pid);
        if (!state || state->terminated) return;
        state->terminated = true;
        std::erase(m_apps, state);
        std::erase(m_activationOrder, pid);
        std::erase_if(m_windowSources, [&](const auto& entry) { return entry.first == pid; });
        app = RunningApplication(state);
    }
    emit applicationTerminated(app);
}

bool Workspace::activate(std::int32_t pid) {
    RunningApplication app;
    {
        std::lock_guard guard(workspaceLock());
        auto state = stateOf(pid);
        if (!state || state->terminated) return false;
        const bool already = !m_activationOrder.empty() && m_activationOrder.front() == pid;
        std::erase(m_activationOrder, pid);
        m_activationOrder.insert(m_activationOrder.begin(), pid);
        if (already) return true;
        app = RunningApplication(state);
    }
    emit applicationActivated(app);
    return true;
}

void Workspace::setWindowSource(std::int32_t pid, WindowSource source) {
    std::lock_guard guard(workspaceLock());
    std::erase_if(m_windowSources, [&](const auto& entry) { return entry.first == pid; });
    if (source) m_windowSources.emplace_back(pid, std::move(source));
}

QList<WindowInfo> Workspace::windowList(bool onScreenOnly) const {
    std::vector<std::pair<std::int32_t, WindowSource>> sources;
    std::vector<std::int32_t> order;
    {
        std::lock_guard guard(workspaceLock());
        sources = m_windowSources;
        order = m_activationOrder;
    }
    auto rank = [&](std::int32_t pid) {
        auto it = std::find(order.begin(), order.end(), pid);
        return it == order.end() ? order.size() : std::size_t(it - order.begin());
    };
    std::stable_sort(sources.begin(), sources.end(),
                     [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    QList<WindowInfo> list;
    // Sources are called unlocked: they may read the workspace themselves.
    for (const auto& [pid, source] : sources) {
        for (WindowInfo info : source()) {
            info.ownerPid = pid;
            if (!onScreenOnly || info.onScreen) list.append(info);
        }
    }
    return list;
}

QList<Screen> Workspace::screens() const {
    {
        std::lock_guard guard(workspaceLock());
        if (!m_screens.isEmpty()) return m_screens;
    }
    QList<Screen> list;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* s : QGuiApplication::screens())
            list.append(
                {s->name(), QRectF(s->geometry()), QRectF(s->availableGeometry()), s->devicePixelRatio()});
    }
    if (list.isEmpty())
        list.append({QStringLiteral("Main"), QRectF(0, 0, 1920, 1080), QRectF(0, 25, 1920, 1055), 1.0});
    return list;
}

void Workspace::setScreens(const QList<Screen>& screens) {
    std::lock_guard guard(workspaceLock());
    m_screens = screens;
}

bool Workspace::openURL(const QUrl& url) {
    std::function<bool(const QUrl&)> opener;
    {
        std::lock_guard guard(workspaceLock());
        if (!url.isValid()) return false;
        m_opened.append(url);
        opener = m_opener;
    }
    return opener ? opener(url) : true;
}

QList<QUrl> Workspace::openedURLs() const {
    std::lock_guard guard(workspaceLock());
    return m_opened;
}

void Workspace::setOpener(std::function<bool(const QUrl&)> opener) {
    std::lock_guard guard(workspaceLock());
    m_opener = std::move(opener);
}

ScopedWorkspace::ScopedWorkspace() : m_previous(Workspace::installed()) {
    Workspace::setCurrent(&m_workspace);
}

ScopedWorkspace::~ScopedWorkspace() {
    Workspace::setCurrent(m_previous);
}

} // namespace vl
