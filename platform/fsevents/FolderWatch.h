#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace vl {

// Event flag bits, with the values of the platform's file-system event streams.
namespace FileEventFlag {
constexpr std::uint32_t itemCreated = 0x100;
constexpr std::uint32_t itemRemoved = 0x200;
constexpr std::uint32_t itemRenamed = 0x800;
constexpr std::uint32_t itemModified = 0x1000;
constexpr std::uint32_t itemIsFile = 0x10000;
constexpr std::uint32_t itemIsDir = 0x20000;
} // namespace FileEventFlag

struct FileEvent {
    QString path;
    std::uint32_t flags = 0;

    bool operator==(const FileEvent&) const = default;
};

// A recursive watch of folders: every folder below the roots is watched, new subfolders as they
// appear (files already inside a new subfolder are reported as created). Events are read on a
// worker thread of its own and handed, one batch per read, to the callback on that thread.
// Destroying the watch stops the thread; no callback runs after the destructor returns.
class FolderWatch final {
public:
    using Callback = std::function<void(const QList<FileEvent>& events)>;
    // Which folders below a root to leave out (hidden ones are left out when asked).
    struct Options {
        bool skipHidden = false;
        std::function<bool(const QString& folder)> skip;
    };

    // Nothing when no root can be watched.
    static std::unique_ptr<FolderWatch> start(const QStringList& roots, Callback callback, Options options);
    static std::unique_ptr<FolderWatch> start(const QStringList& roots, Callback callback) {
        return start(roots, std::move(callback), Options{});
    }
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // How many folders are watched now.
    int folderCount() const;
    // Whether the system's limit on watches was reached (later folders are not watched).
    bool limitReached() const;

    struct Impl;

private:
    explicit FolderWatch(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace vl
