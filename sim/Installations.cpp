#include "Installations.h"

#include "ProjectDataWriter.h"

#include "core/Plist.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>

namespace vl::sim {

bool writeBundle(const QString& path, const std::optional<QString>& version) {
    const QDir bundle(path);
    if (!QDir().mkpath(bundle.filePath(QStringLiteral("Contents")))) return false;
    PlistValue::Dictionary info{
        {QStringLiteral("CFBundleName"), QDir(path).dirName().section(QLatin1Char('.'), 0, 0)}};
    if (version) info[QStringLiteral("CFBundleShortVersionString")] = *version;
    // A home laid out by an earlier run already holds it. A file of the simulated machine: written
    // without the sync to disk that the program's own files get.
    return writeFileIfChanged(bundle.filePath(QStringLiteral("Contents/Info.plist")),
                              writePlist(PlistValue(std::move(info)), PlistFormat::Xml));
}

QString installLogic(InProcessWorkspace& workspace, const QString& folder, const QString& fileName,
                     const std::optional<QString>& version) {
    const QString path = QDir(folder).filePath(fileName);
    writeBundle(path, version);
    workspace.installApplication(QStringLiteral("com.apple.logic10"), path);
    return path;
}

QString installComponent(const QString& folder, const QString& name, const std::optional<QString>& version) {
    const QString path = QDir(folder).filePath(name);
    writeBundle(path, version);
    return path;
}

} // namespace vl::sim
