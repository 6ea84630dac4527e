#pragma once

#include <QString>

namespace vl::ZipArchive {

// Zips the folder `name` of `folder` into `zipPath` with the "zip" command, the folder itself as
// the archive's top entry; waits for it. False when the command cannot be started or fails.
bool zipFolder(const QString& folder, const QString& name, const QString& zipPath);

} // namespace vl::ZipArchive
