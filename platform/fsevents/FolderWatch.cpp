/*
 * Watches folder trees through inotify, which covers one folder per watch, by adding a watch for
 * each folder found. start() adds the roots and what lies below them, then launches a worker that
 * sleeps in poll() until events or the stop signal come. The worker turns each inotify event into
 * a FileEvent, adds watches for folders that appear, and hands the batch to the callback. The map
 * from watch descriptor to path is shared with folderCount() and guarded by a mutex.
 */
#include "FolderWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vl {

Q_LOGGING_CATEGORY(lcFolderWatch, "vl.fsevents", QtInfoMsg)

namespace {

// IN_ONLYDIR makes the call fail if the path is no longer a folder by the time it is added.
constexpr std::uint32_t kMask = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY | IN_DELETE |
                                IN_MOVED_FROM | IN_DELETE_SELF | IN_ONLYDIR;

// Logged once per process: the limit is the system's, shared by every watch.
std::once_flag g_limitLogged;

} // namespace

struct FolderWatch::Impl {
    Callback callback;
    Options options;
    int fd = -1;
    int stopFd = -1;
    std::thread worker;
    mutable std::mutex mutex;
    // Keyed by watch descriptor, since an inotify event names only the descriptor and the entry
    // within that folder.
    QHash<int, QString> folders;
    std::atomic<bool> limit{false};

    // The worker is woken through stopFd and joined before the descriptors are closed, as it polls
    // and reads them until it returns.
    ~Impl() {
        if (worker.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(stopFd, &one, sizeof one);
            worker.join();
        }
        if (fd >= 0) ::close(fd);
        if (stopFd >= 0) ::close(stopFd);
    }

    bool skipped(const QString& folder) const {
        // Tests only the last part of the path. Roots are not put to this test, so a hidden root
        // is still watched.
        if (options.skipHidden && QFileInfo(folder).fileName().startsWith(QLatin1Char('.'))) return true;
        return options.skip && options.skip(folder);
    }

    // Watches `folder` and every folder below it. With `found`, files already there are added as
    // created (they appeared with the folder, before its watch existed).
    bool add(const QString& folder, QList<FileEvent>* found) {
        if (limit) return false;
        // The watch is set before the folder is listed, so that nothing created in between is
        // missed. A file may thus be reported twice, from the listing and from its own event.
        const int wd = ::inotify_add_watch(fd, QFile::encodeName(folder).constData(), kMask);
        if (wd < 0) {
            if (errno == ENOSPC) {
                // From here on add() refuses every folder; the watches already set go on working.
                limit = true;
                std::call_once(g_limitLogged, [] {
                    qCWarning(lcFolderWatch)
                        << "limite système des surveillances atteinte : dossiers suivants non "
                           "surveillés";
                });
            }
            return false;
        }
        {
            std::lock_guard lock(mutex);
            // inotify returns the same descriptor for a folder it already watches, so adding a
            // folder again after a rename within the tree replaces its old path.
            folders.insert(wd, folder);
        }
        const QDir dir(folder);
        // Symbolic links are left out, so a link to a parent folder cannot make the recursion
        // endless.
        const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot |
                                                        QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir()) {
                if (!skipped(entry.filePath())) add(entry.filePath(), found);
            } else if (found) {
                found->append({entry.filePath(), FileEventFlag::itemCreated | FileEventFlag::itemIsFile});
            }
        }
        return true;
    }

    void run() {
        alignas(inotify_event) char buffer[64 * 1024];
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The stop signal is tested first; file events still waiting are then dropped.
            if (fds[1].revents) return;
            const ssize_t length = ::read(fd, buffer, sizeof buffer);
            if (length <= 0) {
                if (length < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                return;
            }
            QList<FileEvent> events;
            for (ssize_t at = 0; at < length;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events vary in size: the 16-byte header is followed by `len` bytes of padded
                // name, so a len of 16 moves on by 32.
                at += ssize_t(sizeof(inotify_event) + e->len);
                handle(*e, events);
            }
            if (!events.isEmpty()) callback(events);
        }
    }

    void handle(const inotify_event& e, QList<FileEvent>& events) {
        QString folder;
        {
            // The lock is released before add() below, which takes the same non-recursive mutex.
            std::lock_guard lock(mutex);
            if (e.mask & (IN_IGNORED | IN_DELETE_SELF)) {
                folders.remove(e.wd);
                return;
            }
            folder = folders.value(e.wd);
        }
        // An empty folder means an unknown descriptor; a len of 0 means the event concerns the
        // watched folder itself and names no entry.
        if (folder.isEmpty() || e.len == 0) return;
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(e.name);
        const bool isDir = e.mask & IN_ISDIR;
        std::uint32_t flags = isDir ? FileEventFlag::itemIsDir : FileEventFlag::itemIsFile;
        if (e.mask & IN_CREATE) flags |= FileEventFlag::itemCreated;
        // Both sides of a move count as renamed: a file moved in gets 0x10000 | 0x800 = 0x10800.
        if (e.mask & (IN_MOVED_TO | IN_MOVED_FROM)) flags |= FileEventFlag::itemRenamed;
        if (e.mask & (IN_MODIFY | IN_CLOSE_WRITE)) flags |= FileEventFlag::itemModified;
        if (e.mask & IN_DELETE) flags |= FileEventFlag::itemRemoved;
        // The folder's own event goes in before those of the files add() finds inside it.
        events.append({path, flags});
        if (isDir && (e.mask & (IN_CREATE | IN_MOVED_TO)) && !skipped(path)) add(path, &events);
    }
};

FolderWatch::FolderWatch(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

FolderWatch::~FolderWatch() = default;

std::unique_ptr<FolderWatch> FolderWatch::start(const QStringList& roots, Callback callback,
                                                Options options) {
    auto impl = std::make_unique<Impl>();
    impl->callback = std::move(callback);
    impl->options = std::move(options);
    impl->fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    impl->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl->fd < 0 || impl->stopFd < 0) return nullptr;
    bool any = false;
    for (const QString& root : roots) {
        if (QFileInfo(root).isDir() && impl->add(QDir::cleanPath(root), nullptr)) any = true;
    }
    if (!any) return nullptr;
    Impl* raw = impl.get();
    // The thread keeps a raw pointer, which stays valid when the unique_ptr is moved into the
    // FolderWatch.
    impl->worker = std::thread([raw] { raw->run(); });
    return std::unique_ptr<FolderWatch>(new FolderWatch(std::move(impl)));
}

int FolderWatch::folderCount() const {
    std::lock_guard lock(m_impl->mutex);
    return int(m_impl->folders.size());
}

bool FolderWatch::limitReached() const {
    return m_impl->limit;
}

} // namespace vl
