#pragma once

#include "library/LibPlugin.h"

#include "ax/Element.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vl::MenuLeaves {

// Appends every item of `menu` without submenu (role "AXMenuItem", a title) as a leaf with its
// path of titles and child positions; submenus are entered down to depth 4, deeper ones dropped.
void leaves(const ax::Element& menu, const QStringList& path, const QList<int>& idx, int depth,
            QList<MenuLeaf>& into);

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
