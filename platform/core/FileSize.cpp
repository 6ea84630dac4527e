#include "FileSize.h"

#include <QFile>

#include <sys/stat.h>

namespace vl {

qint64 allocatedSize(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    if (!S_ISREG(info.st_mode)) return 0;
    // st_blocks counts 512-byte units whatever the file system's block size.
    return qint64(info.st_blocks) * 512;
}

} // namespace vl
