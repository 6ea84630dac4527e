#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <cstddef>

namespace vl {

// A regular file read through a read-only memory map: never copied, never read ahead, so a
// reader only pays for the pages it touches. Anything but a regular file (a FIFO, a device, a
// folder) is refused without blocking. An empty file maps to nothing and counts as not open,
// with no error.
class MappedFile final {
public:
    explicit MappedFile(const QString& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool isOpen() const { return m_bytes != nullptr; }
    QByteArrayView bytes() const { return QByteArrayView(static_cast<const char*>(m_bytes), m_size); }
    // Why the file is not open: OpenError (missing, unreadable or not a regular file), ReadError
    // (its status could not be read), ResourceError (it could not be mapped); NoError when open or
    // empty.
    QFileDevice::FileError error() const { return m_error; }
    void close();

private:
    void* m_bytes = nullptr;
    qsizetype m_size = 0;
    QFileDevice::FileError m_error = QFileDevice::NoError;
};

} // namespace vl
