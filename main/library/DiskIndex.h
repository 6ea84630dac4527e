#pragma once

#include "LibPlugin.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vl::DiskIndex {

// The component folders: the system's, then the user's.
QStringList componentDirs();
// The folders of installed but switched-off components ("Désactivés"), system then user.
QStringList disabledDirs();

// The effect Audio Units ("aufx", "aumf") of the bundles directly in the component folders, once
// per maker and name (the first place met wins), with the maker (or "Autres") as category and an
// empty path; sorted by maker, then name, lower-cased, character by character.
QList<LibPlugin> diskPlugins();
// The simplified names of every component declared by the bundles under `folders`, at any depth,
// whatever its type.
QSet<QString> componentNames(const QStringList& folders);
// Simplified plug-in name → maker, from the component folders' declarations (the first one wins).
QHash<QString, QString> makerMap();
// The bundles of the component folders that declare `simpleName`, in folder and listing order.
QStringList componentsDeclaring(const QString& simpleName);

// What merging the disk entries into the list gives.
struct Merge {
    QList<LibPlugin> plugins;
    // Entries appended from disk.
    int appended = 0;
    // Disk names not known before, as read from disk (none at the very first indexing).
    QStringList newNames;
    // The folded names of every plug-in ever seen on disk, to store.
    QStringList known;
    // An entry was given a known category again, or became a channel strip.
    bool retyped = false;
};

// Appends the disk entries whose folded name the list lacks (categories from `typeOf`), records
// the known names (`known` absent: first indexing), then gives every entry with a category outside
// the default ones `typeOf` of its name and turns into channel strips the names that guess so,
// unless the user chose their category.
Merge merge(QList<LibPlugin> plugins, const QList<LibPlugin>& disk, const std::optional<QStringList>& known,
            const std::function<QString(const QString&)>& typeOf, const QHash<QString, QString>& catOverride);

// The status line announcing `count` new plug-ins.
QString newPluginsMessage(qsizetype count);

} // namespace vl::DiskIndex
