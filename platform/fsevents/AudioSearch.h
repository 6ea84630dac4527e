#pragma once

#include "FolderWatch.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace vl {

// Audio files created after the search started, in the given folders and below them (hidden
// folders and those `skip` names left out). Paths are handed, one batch per read, to the callback
// on the watch's worker thread. Stopped when destroyed.
class AudioSearch final {
public:
    using Callback = std::function<void(const QStringList& paths)>;

    // Nothing when none of the folders can be watched.
    static std::unique_ptr<AudioSearch> start(const QStringList& folders, Callback callback,
                                              std::function<bool(const QString& folder)> skip = {});

    // The user's folders searched by default: Desktop, Documents, Downloads and Music of `home`.
    static QStringList userFolders(const QString& home);

    // Whether `path` names an audio file, by its extension's type.
    static bool isAudio(const QString& path);

    int folderCount() const { return m_watch->folderCount(); }

private:
    explicit AudioSearch(std::unique_ptr<FolderWatch> watch) : m_watch(std::move(watch)) {}
    std::unique_ptr<FolderWatch> m_watch;
};

} // namespace vl
