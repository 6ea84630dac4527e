#pragma once

#include "library/LibPlugin.h"

#include "ax/Element.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl::MenuLeaves {

// Appends every item of `menu` without submenu (role "AXMenuItem", a title) as a leaf with its
// path of titles and child positions; submenus are entered down to depth 4, deeper ones dropped.
void leaves(const ax::Element& menu, const QStringList& path, const QList<int>& idx, int depth,
            QList<MenuLeaf>& into);

// A walk down a plug-in's menu path.
struct Walk {
    // The item to press; null when the walk failed.
    ax::Element item;
    // The child position found at each level, and how many were found at their remembered place.
    QList<int> positions;
    int direct = 0;
    // The log line of the level that failed (empty when none did, or the format submenu was empty).
    QString failure;
};
// Walks `path` from `menu`: each level's child at its remembered position when its title matches
// (titles folded), else the first child whose title matches; at the end, the format submenu's
// stereo item, else its first, or the item itself without submenu.
Walk walk(const ax::Element& menu, const QStringList& path, const std::optional<QList<int>>& remembered);

// The plug-in a leaf path stands for: the last title, or the one before it when the path holds
// three titles or more and the last is a channel format.
QString leafName(const QStringList& path);

// A channel-format title that names the stereo variant, in Logic's three languages.
bool isStereo(const QString& title);

// The library's entries of a menu reading: one per category and name, in order of first
// appearance, the stereo variant's path preferred; paths of one title and "…" items skipped.
QList<LibPlugin> build(const QList<MenuLeaf>& leaves);

// The survey text of a reading: header, count, empty line, then at most 4000 leaf paths.
QString survey(const QList<MenuLeaf>& leaves, const QString& date);

} // namespace vl::MenuLeaves
