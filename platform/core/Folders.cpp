/*
 * Builds the set of folders the program works in, either from the system's standard locations or
 * laid out under one root. The accessors derive further paths from the stored ones, so a set built
 * under a root keeps them below it too. Building a set creates nothing on disk; ScopedFolders
 * makes just the temporary folder, and other folders need ensureFolder before a write.
 */
#include "Folders.h"

#include <QDir>
#include <QStandardPaths>

namespace vl {

namespace {
// Qt gives an empty path when it cannot determine a location; the fallback keeps the field from
// being empty.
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
    // Kept apart from the user's "Library" under the same root, so that systemComponents() and
    // userComponents() stay different folders.
    f.systemLibrary = dir.filePath(QStringLiteral("System Root/Library"));
    f.applications = dir.filePath(QStringLiteral("Applications"));
    return f;
}

Folders& ProcessDefault<Folders>::object() {
    // Built at the first call and kept until the program ends, so references to it stay valid;
    // later changes to the environment are not seen.
    static Folders real = Folders::system();
    return real;
}

bool ensureFolder(const QString& path) {
    // mkpath also succeeds when the folder already exists.
    return !path.isEmpty() && QDir().mkpath(path);
}

ScopedFolders::ScopedFolders(const QString& root) : m_folders(Folders::under(root)) {
    ensureFolder(m_folders.temporary);
}

} // namespace vl
