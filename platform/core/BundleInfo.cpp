/*
 * Reads a bundle's property list from the first of two candidate paths that is a file, and takes
 * the short version string from it.
 */
#include "BundleInfo.h"

#include <QDir>
#include <QFileInfo>

namespace vl {

std::optional<PlistValue::Dictionary> bundleInfo(const QString& bundlePath) {
    const QDir bundle(bundlePath);
    for (const QString& relative : {QStringLiteral("Contents/Info.plist"), QStringLiteral("Info.plist")}) {
        const QString path = bundle.filePath(relative);
        if (!QFileInfo(path).isFile()) continue;
        const std::optional<PlistValue> info = readPlistFile(path);
        if (info && info->isDictionary()) return info->toDictionary();
        // The first file found decides: an unreadable or non-dictionary list under "Contents" ends
        // the search without trying the one at the top.
        return std::nullopt;
    }
    return std::nullopt;
}

QString bundleShortVersion(const QString& bundlePath) {
    const auto info = bundleInfo(bundlePath);
    if (!info) return QStringLiteral("?");
    const auto found = info->find(QStringLiteral("CFBundleShortVersionString"));
    if (found == info->end() || !found->second.isString()) return QStringLiteral("?");
    return found->second.toString();
}

} // namespace vl
