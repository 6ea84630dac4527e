/*
 * Pushes a file's or folder's pending changes to the disk with fsync, flushing Qt's own buffer
 * first since the kernel cannot see it.
 */
#include "FileSync.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace vl {

bool syncFile(QFileDevice& file) {
    if (!file.isOpen() || !file.flush()) return false;
    const int fd = file.handle();
    return fd >= 0 && ::fsync(fd) == 0;
}

bool syncDirectory(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // The result is kept so that the descriptor is closed on both outcomes.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace vl
