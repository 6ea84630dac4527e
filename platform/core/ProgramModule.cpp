/*
 * Finds a function by name in a shared library that is opened on first request, keeping the handle
 * in a process-wide table for later lookups.
 */
#include "ProgramModule.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>

#include <mutex>

namespace vl {

void* programModuleEntry(const QString& name, const char* entry, QString* failure) {
    static std::mutex lock;
    static QHash<QString, void*> loaded;
    // Held through the search and load, so threads asking for the same module at once open it only
    // once.
    const std::lock_guard guard(lock);
    void* handle = loaded.value(name);
    if (!handle) {
        const QString file = QStringLiteral("lib%1.so").arg(name);
        // The executable's folder, also before the application object exists.
        const QStringList folders{
            QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2),
            QStringLiteral(VL_MODULE_DIR)};
        QString tried;
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(file);
            if (!QFileInfo::exists(path)) continue;
            // RTLD_NOW makes unresolved functions fail here, where the next folder can still be
            // tried, rather than at a later call.
            handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (handle) break;
            tried = QString::fromLocal8Bit(dlerror());
        }
        // A failure is not remembered: the next call searches the folders again.
        if (!handle) {
            if (failure) *failure = tried.isEmpty() ? file + QStringLiteral(" not found") : tried;
            return nullptr;
        }
        loaded.insert(name, handle);
    }
    void* address = dlsym(handle, entry);
    if (!address && failure) *failure = QStringLiteral("%1 has no %2").arg(name, QString::fromLatin1(entry));
    return address;
}

} // namespace vl
