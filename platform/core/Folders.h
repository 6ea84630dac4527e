#pragma once

#include "Installed.h"

#include <QString>

namespace vl {

// The folders the program reads and writes. The real ones come from QStandardPaths; a test
// installs a set rooted in a temporary folder so that nothing touches the real home.
struct Folders {
    QString home;
    // The parent of the programs' data folders (macOS's "Application Support").
    QString applicationSupport;
    QString music;
    QString desktop;
    // Where the user defaults live.
    QString preferences;
    QString temporary;
    // The system's own Library folder ("/Library"), read only.
    QString systemLibrary;
    // Where applications are installed for every user (macOS's "/Applications"; "/opt" here).
    QString applications;

    // The program's own data folder, "VelmorTarnly" under Application Support.
    QString appData() const;
    // The developer folder "DEV APP QX/VelmorShortCuts" in the home folder (it may not exist).
    QString developer() const;
    // The user's own applications folder, "Applications" in the home folder.
    QString userApplications() const;
    // The system-wide and the user's Audio Unit component folders.
    QString systemComponents() const;
    QString userComponents() const;
    // `relative` under the home folder.
    QString inHome(const QString& relative) const;

    static Folders system();
    // Every folder under `root`, laid out like a home folder.
    static Folders under(const QString& root);

    // The installed folders, else the system's.
    static const Folders& current();
};

// The system's folders, unless a scope installs others.
template <> struct ProcessDefault<Folders> { static Folders& object(); };

inline const Folders& Folders::current() {
    return Installed<Folders>::get();
}

// Creates `path` with its parents when missing. False when it cannot.
bool ensureFolder(const QString& path);

// The folders under `root` for the lifetime of this object; the folders current before it come back
// when it goes.
class ScopedFolders {
public:
    explicit ScopedFolders(const QString& root);
    const Folders& folders() const { return m_folders; }

private:
    Folders m_folders;
    Installed<Folders>::Scope m_scope{m_folders};
};

} // namespace vl
