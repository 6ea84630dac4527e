/*
 * Copies a byte range between two open files through their descriptors. copyRange asks the kernel
 * to move the bytes and, if that call fails, hands what is left to readAndWrite, which goes
 * through a buffer and writeAll. The source offset travels with the remaining length, so the
 * fallback goes on exactly where the kernel stopped.
 */
#include "FileCopy.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <unistd.h>

namespace vl {

namespace {

bool writeAll(int fd, const char* data, qint64 length) {
    while (length > 0) {
        // A write may take fewer bytes than asked, so the loop goes on from the first unwritten
        // one.
        const ssize_t n = ::write(fd, data, size_t(length));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= n;
    }
    return true;
}

bool readAndWrite(int in, off_t offset, int out, qint64 length) {
    std::vector<char> block(std::size_t(1) << 20);
    while (length > 0) {
        const ssize_t n =
            ::pread(in, block.data(), size_t(std::min<qint64>(length, qint64(block.size()))), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !writeAll(out, block.data(), n)) return false;
        offset += n;
        length -= n;
    }
    return true;
}

} // namespace

bool copyRange(QFileDevice& from, qint64 offset, QFileDevice& to, qint64 length) {
    // Bytes still in Qt's buffer must reach the descriptor first, or they would land after the
    // copied range.
    if (!to.flush()) return false;
    const int in = from.handle();
    const int out = to.handle();
    if (in < 0 || out < 0 || offset < 0 || length < 0) return false;
    off_t at = off_t(offset);
    while (length > 0) {
        const ssize_t n = ::copy_file_range(in, &at, out, nullptr, size_t(length), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return readAndWrite(in, at, out, length); // not between these files
        if (n == 0) return false;                            // `from` ended
        length -= n;
    }
    return true;
}

} // namespace vl
