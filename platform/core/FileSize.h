#pragma once

#include <QString>

namespace vl {

// The bytes the file system has allocated to a regular file (its block count), without following
// a final symbolic link. 0 for links, folders, other kinds of item and items that cannot be read.
qint64 allocatedSize(const QString& path);

} // namespace vl
