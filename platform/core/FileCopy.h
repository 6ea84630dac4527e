#pragma once

#include <QFileDevice>

namespace vl {

// Appends `length` bytes of `from`, read at `offset`, at the current position of `to`, inside the
// kernel where the file systems allow it (no copy through this process), else by reading and
// writing. `to`'s buffer is flushed first. False on a read or write error, or when `from` ends
// before `length` bytes.
bool copyRange(QFileDevice& from, qint64 offset, QFileDevice& to, qint64 length);

} // namespace vl
