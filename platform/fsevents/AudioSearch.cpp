#include "AudioSearch.h"

#include <QMimeDatabase>

namespace vl {

bool AudioSearch::isAudio(const QString& path) {
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.name().startsWith(QLatin1String("audio/"));
}

QStringList AudioSearch::userFolders(const QString& home) {
    QStringList folders;
    for (const char* name : {"Desktop", "Documents", "Downloads", "Music"})
        folders << home + QLatin1Char('/') + QLatin1String(name);
    return folders;
}

std::unique_ptr<AudioSearch> AudioSearch::start(const QStringList& folders, Callback callback,
                                                std::function<bool(const QString& folder)> skip) {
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
    FolderWatch::Options options;
    options.skipHidden = true;
    options.skip = std::move(skip);
    auto watch = FolderWatch::start(folders, std::move(onEvents), std::move(options));
    if (!watch) return nullptr;
    return std::unique_ptr<AudioSearch>(new AudioSearch(std::move(watch)));
}

} // namespace vl
