#pragma once

#include "library/LibPlugin.h"

#include "desktop/OpenPanel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

class Library;
class Rack;

// Plug-in pictures from the user's own image files: one file for one plug-in, or a folder of
// files matched to the library's plug-ins by name. Main thread; the panels are modal.
namespace ThumbFiles {

// The file patterns the single-file panel offers: PNG, JPEG, TIFF and HEIC.
QStringList chooseFilters();
// The extensions an imported folder's files are taken by, lower case.
QStringList importExtensions();

// Every image file under `folder`, its subfolders included (linked folders are not entered), in
// the file system's order; none when the folder cannot be listed.
QStringList images(const QString& folder);

// The image, among those with `imageKeys`, that pictures the plug-in whose name has `pluginKey`:
// the first equal key, else the first key of at least 4 characters that contains or is contained in
// it; none for a plug-in key of fewer than 3 characters.
std::optional<qsizetype> match(const QString& pluginKey, const QStringList& imageKeys);

// The panel asking for the plug-in's image, and the one asking for a folder of images.
OpenRequest chooseRequest(const QString& plugin);
OpenRequest importRequest();

// Asks for one image and stores it as the plug-in's picture; a cancelled panel or an image that
// does not load changes nothing.
void chooseThumb(Library& library, const LibPlugin& plugin, Rack& rack);
// Asks for a folder and stores every image that matches a plug-in of the list as its picture, then
// says in the library's message how many were imported.
void importThumbs(Library& library, Rack& rack);
// The import of `folder` without a panel.
void importFolder(Library& library, Rack& rack, const QString& folder);

} // namespace ThumbFiles
} // namespace vl
