#pragma once

#include <QString>

namespace vl {

// Sets the modification time of a file or folder, in seconds since 1970 (fractions kept to the
// nanosecond where the file system allows). Links are not followed. False when the system refused.
bool setModificationTime(const QString& path, double secondsSince1970);

} // namespace vl
