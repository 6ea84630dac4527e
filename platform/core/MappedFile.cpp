#include "MappedFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

MappedFile::MappedFile(const QString& path) {
    // Non-blocking, so that opening a FIFO returns at once; the type is checked on the open file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = QFileDevice::OpenError;
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        m_error = QFileDevice::ReadError;
    } else if (!S_ISREG(status.st_mode)) {
        m_error = QFileDevice::OpenError;
    } else if (status.st_size > 0) {
        void* bytes = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes == MAP_FAILED) {
            m_error = QFileDevice::ResourceError;
        } else {
            m_bytes = bytes;
            m_size = qsizetype(status.st_size);
        }
    }
    // The map holds its own reference to the file.
    ::close(fd);
}

MappedFile::~MappedFile() {
    close();
}

void MappedFile::close() {
    if (m_bytes) ::munmap(m_bytes, size_t(m_size));
    m_bytes = nullptr;
    m_size = 0;
}

} // namespace vl
