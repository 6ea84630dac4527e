#pragma once

#include "FileIndex.h"
#include "FolderWatch.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

namespace vl {

// Audio files created after the search started. Where the desktop's file index answers, it is
// asked every few seconds, everywhere it indexes; otherwise the given folders are watched, and
// below them (hidden folders and those `skip` names left out). Paths are handed, one batch at a
// time, to the callback on a worker thread of the search. Stopped when destroyed; no callback runs
// after the destructor returns.
class AudioSearch final {
public:
    using Callback = std::function<void(const QStringList& paths)>;

    struct Options {
        std::function<bool(const QString& folder)> skip;
        // The index to ask first; none: the folders are watched.
        FileIndex* index = &FileIndex::desktop();
        // Seconds between two questions to the index.
        double interval = 2.0;
    };

    // Nothing when there is no index and none of the folders can be watched.
    static std::unique_ptr<AudioSearch> start(const QStringList& folders, Callback callback, Options options);
    static std::unique_ptr<AudioSearch> start(const QStringList& folders, Callback callback,
                                              std::function<bool(const QString& folder)> skip = {}) {
        Options options;
        options.skip = std::move(skip);
        return start(folders, std::move(callback), std::move(options));
    }
    ~AudioSearch();
    AudioSearch(const AudioSearch&) = delete;
    AudioSearch& operator=(const AudioSearch&) = delete;

    // The user's folders searched by default: Desktop, Documents, Downloads and Music of `home`.
    static QStringList userFolders(const QString& home);

    // Whether `path` names an audio file, by its extension's type.
    static bool isAudio(const QString& path);

    // The index's question: audio files written at or after `since`, with their address and the
    // time they were written.
    static QString indexQuery(const QDateTime& since);

    // Whether the index is asked (rather than folders watched).
    bool usesIndex() const { return m_poller != nullptr; }
    int folderCount() const { return m_watch ? m_watch->folderCount() : 0; }

    struct Poller;

private:
    AudioSearch() = default;
    std::unique_ptr<FolderWatch> m_watch;
    std::unique_ptr<Poller> m_poller;
};

} // namespace vl
