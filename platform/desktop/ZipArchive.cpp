#include "ZipArchive.h"

#include <QProcess>

namespace vl::ZipArchive {

bool zipFolder(const QString& folder, const QString& name, const QString& zipPath) {
    QProcess zip;
    zip.setWorkingDirectory(folder);
    // -X leaves out the owner and time extras, so that the archive holds only the files.
    zip.start(QStringLiteral("zip"),
              {QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("-X"), zipPath, name});
    if (!zip.waitForStarted()) return false;
    zip.waitForFinished(-1);
    return zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

} // namespace vl::ZipArchive
