/*
 * Writes a small application bundle to disk: an information dictionary and patch packages under
 * the factory root. The paths derive from the location given at construction, and nothing is
 * cached, so later calls simply write again.
 */
#include "AppBundle.h"

#include "core/Folders.h"
#include "core/Plist.h"

#include <QDir>
#include <QFile>

namespace vl::sim {

AppBundle::AppBundle(const QString& location, const QString& version) : m_location(location) {
    ensureFolder(factoryRoot());
    setVersion(version);
}

QString AppBundle::factoryRoot() const {
    return QDir(m_location).filePath(patchesFolder);
}

// Builds the dictionary from scratch, so an empty version drops the key that an earlier call
// wrote.
bool AppBundle::setVersion(const QString& version) const {
    PlistValue::Dictionary info{{QStringLiteral("CFBundleIdentifier"), PlistValue("com.apple.logic10")}};
    if (!version.isEmpty()) info[QStringLiteral("CFBundleVersion")] = PlistValue(version);
    return writePlistFile(QDir(m_location).filePath(QStringLiteral("Contents/Info.plist")), PlistValue(info),
                          PlistFormat::Xml);
}

QString AppBundle::addFactoryPatch(const QString& relative, bool alchemy) const {
    const QString package = QDir(factoryRoot()).filePath(relative);
    ensureFolder(package);
    QFile root(QDir(package).filePath(QStringLiteral("#Root.cst")));
    if (root.open(QIODevice::WriteOnly)) {
        // A channel strip's settings hold the engine's name among binary data.
        QByteArray bytes(64, '\0');
        // The literal macro keeps the embedded zero bytes, which a plain C string would end at:
        // the Alchemy entry adds 11 bytes, the ES2 one 7.
        bytes += alchemy ? QByteArrayLiteral("AU\0Alchemy\0") : QByteArrayLiteral("AU\0ES2\0");
        bytes += QByteArray(32, '\x7f');
        root.write(bytes);
    }
    return package;
}

} // namespace vl::sim
