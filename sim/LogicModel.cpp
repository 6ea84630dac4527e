/*
 * Keeps the project's names, path, language, revision and event log, and ties the parts together.
 * A setter stores its value under one recursive mutex and then has the parts that show it redo
 * their labels; track, rename and toggle changes come back through the callbacks set in the
 * constructor.
 */
#include "LogicModel.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vl::sim {

// Members are initialised in the order the header declares them, whatever the order here:
// `m_strips` dereferences `m_tracks`, so `m_tracks` must stay declared before it.
LogicModel::LogicModel()
    : m_menus(*this), m_focus(*this), m_windows(*this), m_tracks(std::make_unique<TracksArea>(*this)),
      m_strips(std::make_unique<ChannelStrips>(*this, *m_tracks)), m_mainWindow(*this), m_dialogs(*this),
      m_renaming(*this), m_keys(*this), m_pointer(*this), m_load(*this), m_editing(*this),
      m_projectFiles(*this) {
    // The strips and the inspector's track section follow the selection.
    m_tracks->onStripsChanged = [this] {
        m_strips->refresh();
        m_regions.refresh();
    };
    // What Logic keeps of a track (its regions, its articulation set, its key switches) stays with it
    // across a rename.
    m_tracks->onRenamed = [this](const QString& from, const QString& to) {
        m_regions.renameTrack(from, to);
        if (onTrackRenamed) onTrackRenamed(from, to);
    };
    m_menus.onToggled = [this] { m_mainWindow.syncPanels(); };
    m_tracks->onHeaderMenu = [this](int number) { m_library.openHeaderMenu(number); };
    m_tracks->headerMenuRefused = [this] { return m_library.options().headerMenuRefused; };
    // `create()` reaches back into the regions, Piano Roll, tracks and focus, which are all
    // constructed before this body runs.
    m_windows.push(m_mainWindow.create());
}

std::uint64_t LogicModel::revision() const {
    std::lock_guard guard(m_mutex);
    return m_revision;
}

// May be called with the lock already held, as `syncPanels` does: the mutex lets the same thread
// in again.
void LogicModel::touch() {
    std::lock_guard guard(m_mutex);
    ++m_revision;
}

Language LogicModel::language() const {
    std::lock_guard guard(m_mutex);
    return m_language;
}

void LogicModel::setLanguage(Language language) {
    std::lock_guard guard(m_mutex);
    // Stored before the relabelling below, so that a part asking for `language()` meanwhile gets
    // the new one.
    m_language = language;
    m_windows.retitle();
    m_tracks->relabel();
    m_strips->refresh();
    m_regions.refresh();
}

QString LogicModel::projectName() const {
    std::lock_guard guard(m_mutex);
    // The placeholder is worked out on each read and never stored, so it follows the language and
    // `setProjectPath` can still tell that the project is unnamed.
    return m_projectName.isEmpty() ? localized(m_language, "Untitled", "Sans titre", "Sin título")
                                   : m_projectName;
}

void LogicModel::setProjectName(const QString& name) {
    std::lock_guard guard(m_mutex);
    m_projectName = name;
    m_windows.retitle();
}

QString LogicModel::projectPath() const {
    std::lock_guard guard(m_mutex);
    return m_projectPath;
}

void LogicModel::setProjectPath(const QString& path) {
    std::lock_guard guard(m_mutex);
    // An empty path is kept empty, since `QDir` would turn it into the current folder. Cleaning
    // also drops a trailing slash, without which `fileName()` below would be empty.
    m_projectPath = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
    if (m_projectName.isEmpty() && !m_projectPath.isEmpty()) {
        QString name = QFileInfo(m_projectPath).fileName();
        // The suffix has 7 characters: "/tmp/Song.logicx/" names the project "Song".
        if (name.endsWith(QStringLiteral(".logicx"))) name.chop(7);
        m_projectName = name;
        m_windows.retitle();
    }
}

QString LogicModel::documentURL() const {
    std::lock_guard guard(m_mutex);
    // Without this return, no project would yield "/" instead of an empty string.
    if (m_projectPath.isEmpty()) return {};
    // A package is a folder: its URL ends with a slash.
    QString url = QUrl::fromLocalFile(m_projectPath).toString(QUrl::FullyEncoded);
    if (!url.endsWith(u'/')) url += u'/';
    return url;
}

QString LogicModel::selectedTrackName() const {
    std::lock_guard guard(m_mutex);
    return m_selectedTrackName;
}

void LogicModel::setSelectedTrackName(const QString& name) {
    std::lock_guard guard(m_mutex);
    m_selectedTrackName = name;
}

QStringList LogicModel::events() const {
    std::lock_guard guard(m_mutex);
    return m_events;
}

void LogicModel::note(const QString& event) {
    std::lock_guard guard(m_mutex);
    m_events.append(event);
}

} // namespace vl::sim
