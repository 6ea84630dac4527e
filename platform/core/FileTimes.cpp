/*
 * Sets a modification time with nanosecond fields, and finds the most recently modified entry of a
 * given name one level below a folder. The search keeps one best candidate while it lists the
 * folder, and builds the full path only at the end.
 */
#include "FileTimes.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

bool setModificationTime(const QString& path, double secondsSince1970) {
    if (!std::isfinite(secondsSince1970)) return false;
    // Rounding down keeps the fraction positive before 1970 too: -0.25 becomes -1 s and
    // 750,000,000 ns.
    const double whole = std::floor(secondsSince1970);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // access time unchanged
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>(std::lround((secondsSince1970 - whole) * 1e9));
    // Rounding can fill a whole second, as 0.9999999999 does, and utimensat refuses a nanosecond
    // field that large, so it is carried over.
    if (times[1].tv_nsec >= 1'000'000'000L) {
        times[1].tv_sec += 1;
        times[1].tv_nsec -= 1'000'000'000L;
    }
    const QByteArray name = QFile::encodeName(path);
    return ::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<DatedFile> newestInSubfolders(const QString& folder, const QString& name) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    DIR* listing = ::fdopendir(fd);
    // On success the listing owns the descriptor and closedir closes it; only here must it be
    // closed by hand.
    if (!listing) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray leaf = '/' + QFile::encodeName(name);
    QByteArray best;
    qint64 bestMs = 0;
    QByteArray relative;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        relative = QByteArray(entry->d_name);
        relative += leaf;
        struct stat status {};
        // Resolved against the open folder. A plain file in the listing fails here as well, so no
        // separate folder check is needed.
        if (::fstatat(fd, relative.constData(), &status, 0) != 0) continue;
        const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
        if (!best.isEmpty() && ms < bestMs) continue;
        if (!best.isEmpty() && ms == bestMs &&
            QString::compare(QFile::decodeName(entry->d_name),
                             QFile::decodeName(best.first(best.size() - leaf.size())),
                             Qt::CaseInsensitive) >= 0)
            continue;
        best = relative;
        bestMs = ms;
    }
    ::closedir(listing);
    if (best.isEmpty()) return std::nullopt;
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
    return DatedFile{path + QFile::decodeName(best), bestMs};
}

} // namespace vl
