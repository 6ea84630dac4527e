#include "FileTimes.h"

#include <QFile>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

namespace vl {

bool setModificationTime(const QString& path, double secondsSince1970) {
    if (!std::isfinite(secondsSince1970)) return false;
    const double whole = std::floor(secondsSince1970);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // access time unchanged
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>(std::lround((secondsSince1970 - whole) * 1e9));
    if (times[1].tv_nsec >= 1'000'000'000L) {
        times[1].tv_sec += 1;
        times[1].tv_nsec -= 1'000'000'000L;
    }
    const QByteArray name = QFile::encodeName(path);
    return ::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace vl
