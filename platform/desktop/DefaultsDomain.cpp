/*
 * Reads INI settings files through short-lived QSettings objects and builds the path of a named
 * program's file in the current preferences folder.
 */
#include "DefaultsDomain.h"

#include "core/Defaults.h"
#include "core/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vl::DefaultsDomain {

QVariantMap read(const QString& path) {
    QVariantMap map;
    if (!QFileInfo(path).isFile()) return map;
    QSettings settings(path, QSettings::IniFormat);
    // A file that fails to parse gives an empty map, not the part read so far.
    if (settings.status() != QSettings::NoError) return map;
    for (const QString& key : settings.allKeys())
        map.insert(key, settings.value(key));
    return map;
}

QStringList keys(Defaults& defaults) {
    // The second QSettings below reads the file at the same path, so pending changes must reach it
    // first.
    defaults.sync();
    QSettings settings(defaults.path(), QSettings::IniFormat);
    QStringList list = settings.allKeys();
    list.sort();
    return list;
}

QString pathOf(const QString& name) {
    return QDir(Folders::current().preferences).filePath(name + QStringLiteral(".ini"));
}

} // namespace vl::DefaultsDomain
