#pragma once

#include "ProcessObjects.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "library/Library.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace vl::bench {

// A home of its own with the program's process-wide objects and an empty library, made once for the benchmark
// program; each benchmark gives the library its plug-ins.
class LibraryHome {
public:
    static LibraryHome& shared() {
        static LibraryHome home;
        return home;
    }
    Library& lib() { return *m_lib; }

private:
    LibraryHome()
        : m_folders(m_root.path()), m_defaults(QDir(m_root.path()).filePath(QStringLiteral("defaults.ini"))) {
        LibraryOptions options;
        options.registry = &m_objects.components;
        options.bundledPlugins = QDir(m_root.path()).filePath(QStringLiteral("none.json"));
        m_lib = std::make_unique<Library>(options);
    }

    QTemporaryDir m_root;
    ScopedFolders m_folders;
    ScopedDefaults m_defaults;
    // The program's process-wide objects, over this home.
    ProcessObjects m_objects;
    std::unique_ptr<Library> m_lib;
};

} // namespace vl::bench
