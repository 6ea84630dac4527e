#pragma once

#include <QString>

#include <optional>

namespace vl {

// Sets the modification time of a file or folder, in seconds since 1970 (fractions kept to the
// nanosecond where the file system allows). Links are not followed. False when the system refused.
bool setModificationTime(const QString& path, double secondsSince1970);

// A file and its modification time, in milliseconds since 1970.
struct DatedFile {
    QString path;
    qint64 modifiedMs = 0;
};
// The entry called `name` in the direct sub-folders of `folder` (hidden ones included, links
// followed) modified last; among equal times the one whose sub-folder comes first by name, case
// ignored. Nothing when no sub-folder holds one. One listing of `folder` and one status read per
// sub-folder.
std::optional<DatedFile> newestInSubfolders(const QString& folder, const QString& name);

} // namespace vl
