#pragma once

#include "ax/Element.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

// One plug-in of the library: its name as Logic's insert menu or its Audio Unit component gives
// it, its category, and the titles of Logic's insert menu down to its own item (empty for a
// plug-in known only from disk).
struct LibPlugin {
    QString name;
    QString category;
    QStringList path;

    // The menu path joined by " ▸ ", or "disque ▸ " and the name for a disk-only plug-in: the key of
    // the library's automatic state (hidden automatically, menu positions, brands).
    QString id() const;

    bool operator==(const LibPlugin&) const = default;
};

size_t qHash(const LibPlugin& plugin, size_t seed = 0);

// One leaf item of Logic's insert menu: its titles from the top, the position of each item among
// the children of its menu, and the item itself.
struct MenuLeaf {
    QStringList path;
    QList<int> idx;
    ax::Element el;
};

// The format of the plug-in list cache and of the list of Logic's own plug-ins: a JSON array of
// objects with "name" (string), "category" (string) and "path" (array of strings).
namespace PluginList {

// Strict: the whole list or nothing. Invalid UTF-8, any element that is not an object or lacks one
// of the three keys or has one of another type makes the list unreadable; other keys are ignored.
std::optional<QList<LibPlugin>> decode(QByteArrayView json);
// Compact, keys in the order name, category, path.
QByteArray encode(const QList<LibPlugin>& plugins);

} // namespace PluginList
} // namespace vl
