/*
 * Finds newly arrived audio files by one of two routes, chosen once in start(). If the file index
 * is available, a Poller thread queries it at a fixed interval and filters out what it has already
 * handed over; otherwise a FolderWatch delivers events that are filtered down to arrived audio
 * files. Both routes pass non-empty batches to the same callback on a worker thread, and
 * destroying the search ends that thread.
 */
#include "AudioSearch.h"

#include "core/Clock.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vl {

bool AudioSearch::isAudio(const QString& path) {
    static const QMimeDatabase database;
    // Matching by extension alone never opens the file, so one that is still being written is
    // judged the same way.
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.name().startsWith(QLatin1String("audio/"));
}

QStringList AudioSearch::userFolders(const QString& home) {
    QStringList folders;
    for (const char* name : {"Desktop", "Documents", "Downloads", "Music"})
        folders << home + QLatin1Char('/') + QLatin1String(name);
    return folders;
}

QString AudioSearch::indexQuery(const QDateTime& since) {
    return QStringLiteral("SELECT ?url ?modified WHERE { "
                          "?file a nfo:FileDataObject ; nie:url ?url ; nfo:fileLastModified ?modified ; "
                          "nie:interpretedAs ?content . ?content a nfo:Audio . "
                          "FILTER (?modified >= \"%1\"^^xsd:dateTime) }")
        .arg(since.toUTC().toString(Qt::ISODate));
}

// Asks the index on a thread of its own until stopped; each file is handed over once per time
// it was written.
struct AudioSearch::Poller {
    // The index is held by reference and must outlive the poller. The thread starts in the body,
    // once all members are initialised, because run() uses them at once.
    Poller(FileIndex& index, Callback callback, std::function<bool(const QString&)> skip, double interval)
        : index(index), callback(std::move(callback)), skip(std::move(skip)), interval(interval),
          // Written times have whole seconds: a file written in the second of the start counts.
          since(QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000), QTimeZone::utc())
                    .addSecs(-1)) {
        thread = std::thread([this] { run(); });
    }
    ~Poller() {
        {
            std::lock_guard guard(lock);
            // Set under the lock, so that the change cannot fall between the worker's test of the
            // flag and its going to sleep, which would lose the wake-up.
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void run() {
        for (;;) {
            // The first question is asked at once and without the lock. The destructor's join()
            // therefore waits for a running query or callback to finish.
            poll();
            std::unique_lock guard(lock);
            if (changed.wait_for(guard, std::chrono::duration<double>(interval), [this] { return stopping; }))
                return;
        }
    }

    void poll() {
        // `since` never advances, so each answer repeats the earlier rows and `seen` sorts them
        // out.
        const auto rows = index.query(indexQuery(since));
        if (!rows) return;
        QStringList paths;
        for (const QStringList& row : *rows) {
            const QUrl url(row.value(0));
            if (!url.isLocalFile()) continue;
            const QString path = url.toLocalFile();
            // The time is part of the key: a file written again gets a new key and is handed over
            // again.
            const QString key = path + u'|' + row.value(1);
            if (seen.contains(key) || !isAudio(path) || paths.contains(path)) continue;
            // Only the file's direct folder is tested here, not the folders above it.
            if (skip && skip(QFileInfo(path).path())) continue;
            seen.insert(key);
            paths << path;
        }
        if (!paths.isEmpty()) callback(paths);
    }

    FileIndex& index;
    Callback callback;
    std::function<bool(const QString&)> skip;
    double interval;
    QDateTime since;
    QSet<QString> seen;
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    std::thread thread;
};

// Defined here because deleting the Poller needs its complete type.
AudioSearch::~AudioSearch() = default;

std::unique_ptr<AudioSearch> AudioSearch::start(const QStringList& folders, Callback callback,
                                                Options options) {
    std::unique_ptr<AudioSearch> search(new AudioSearch);
    if (options.index && options.index->available()) {
        search->m_poller = std::make_unique<Poller>(*options.index, std::move(callback),
                                                    std::move(options.skip), options.interval);
        return search;
    }
    auto onEvents = [callback = std::move(callback)](const QList<FileEvent>& events) {
        QStringList paths;
        for (const FileEvent& e : events) {
            const bool arrived = e.flags & (FileEventFlag::itemCreated | FileEventFlag::itemRenamed);
            if ((e.flags & FileEventFlag::itemIsFile) && arrived && !(e.flags & FileEventFlag::itemRemoved) &&
                isAudio(e.path) && !paths.contains(e.path))
                paths << e.path;
        }
        if (!paths.isEmpty()) callback(paths);
    };
    FolderWatch::Options watchOptions;
    watchOptions.skipHidden = true;
    watchOptions.skip = std::move(options.skip);
    search->m_watch = FolderWatch::start(folders, std::move(onEvents), std::move(watchOptions));
    if (!search->m_watch) return nullptr;
    return search;
}

} // namespace vl
