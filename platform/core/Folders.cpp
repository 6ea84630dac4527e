#include "Folders.h"

#include <QDir>
#include <QStandardPaths>
#include <utility>

namespace vl {

namespace {
const Folders* g_currentFolders = nullptr;

QString location(QStandardPaths::StandardLocation where, const QString& fallback) {
    const QString path = QStandardPaths::writableLocation(where);
    return path.isEmpty() ? fallback : path;
}
} // namespace

QString Folders::appData() const {
    return QDir(applicationSupport).filePath(QStringLiteral("VelmorTarnly"));
}

QString Folders::developer() const {
    return inHome(QStringLiteral("DEV APP QX/VelmorShortCuts"));
}

QString Folders::userApplications() const {
    return inHome(QStringLiteral("Applications"));
}

QString Folders::systemComponents() const {
    return QDir(systemLibrary).filePath(QStringLiteral("Audio/Plug-Ins/Components"));
}

QString Folders::userComponents() const {
    return inHome(QStringLiteral("Library/Audio/Plug-Ins/Components"));
}

QString Folders::inHome(const QString& relative) const {
    return QDir(home).filePath(relative);
}

Folders Folders::system() {
    Folders f;
    f.home = QDir::homePath();
    f.applicationSupport =
        location(QStandardPaths::GenericDataLocation, f.home + QStringLiteral("/.local/share"));
    f.music = location(QStandardPaths::MusicLocation, f.home + QStringLiteral("/Music"));
    f.desktop = location(QStandardPaths::DesktopLocation, f.home + QStringLiteral("/Desktop"));
    f.preferences = location(QStandardPaths::GenericConfigLocation, f.home + QStringLiteral("/.config"));
    f.temporary = QDir::tempPath();
    f.systemLibrary = QStringLiteral("/Library");
    f.applications = QStringLiteral("/opt");
    return f;
}

Folders Folders::under(const QString& root) {
    const QDir dir(root);
    Folders f;
    f.home = dir.absolutePath();
    f.applicationSupport = dir.filePath(QStringLiteral("Library/Application Support"));
    f.music = dir.filePath(QStringLiteral("Music"));
    f.desktop = dir.filePath(QStringLiteral("Desktop"));
    f.preferences = dir.filePath(QStringLiteral("Library/Preferences"));
    f.temporary = dir.filePath(QStringLiteral("tmp"));
    f.systemLibrary = dir.filePath(QStringLiteral("System Root/Library"));
    f.applications = dir.filePath(QStringLiteral("Applications"));
    return f;
}

const Folders& Folders::current() {
    if (g_currentFolders) return *g_currentFolders;
    static const Folders real = system();
    return real;
}

const Folders* Folders::setCurrent(const Folders* folders) {
    return std::exchange(g_currentFolders, folders);
}

bool ensureFolder(const QString& path) {
    return !path.isEmpty() && QDir().mkpath(path);
}

ScopedFolders::ScopedFolders(const QString& root) : m_folders(Folders::under(root)) {
    ensureFolder(m_folders.temporary);
    m_previous = Folders::setCurrent(&m_folders);
}

ScopedFolders::~ScopedFolders() {
    Folders::setCurrent(m_previous);
}

} // namespace vl
