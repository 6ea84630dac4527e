#pragma once

#include "library/LibPlugin.h"

#include <QString>

#include <functional>
#include <optional>

class QMenu;

namespace vl {

class Library;

// What a drawer tile's menu asks of the parts it does not own; an unset hook leaves its item out.
struct TileMenuHooks {
    // Fills the "Add to Folder" submenu.
    std::function<void(const LibPlugin&, QMenu&)> folderMenu;
    // Inserts, captures and removes the plug-in to make its picture.
    std::function<void(const LibPlugin&)> refreshThumb;
    std::function<void(const LibPlugin&)> chooseThumb;
    std::function<void(const LibPlugin&)> removeThumb;
};

namespace TileMenu {

// The entry of the folder `folderId` that names the plug-in, folded; the plug-in's name when none
// does or there is no such folder.
QString folderEntry(const QString& folderId, const QString& name);
// Moves the plug-in to `category`: its own category removes the override.
void moveTo(Library& lib, const LibPlugin& plugin, const QString& category);

// The thumbnail items of a plug-in's menu, titled `refresh`, `choose` and `remove` (translated), each
// offered only where its hook is set.
struct ThumbnailTitles {
    const char* refresh;
    const char* choose;
    const char* remove;
};
void addThumbnailItems(QMenu& menu, const LibPlugin& plugin, const TileMenuHooks& hooks,
                       ThumbnailTitles titles);

// The tile's menu, built from the library's current state; `openCat` is the drawer's key (a
// plug-in folder's key adds its ordering items).
void fill(QMenu& menu, Library& lib, const LibPlugin& plugin, const std::optional<QString>& openCat,
          const TileMenuHooks& hooks);

} // namespace TileMenu
} // namespace vl
