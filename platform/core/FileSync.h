#pragma once

#include <QFileDevice>
#include <QString>

namespace vl {

// Durability of atomic replacements: the new file's bytes, then the folder entry that names it,
// reach the disk before the caller goes on. Both are best effort: false when the system refused.

// Flushes `file`'s buffer and syncs its data to the disk. False for a closed device.
bool syncFile(QFileDevice& file);
// Syncs the folder itself, so that a rename inside it survives a crash.
bool syncDirectory(const QString& path);

} // namespace vl
