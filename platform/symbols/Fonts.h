#pragma once

#include <QString>
#include <QStringList>

namespace vl::Fonts {

// The folders searched for font files by name: the system's font folders.
QStringList searchFolders();

// Makes the font file named `name` (".ttf" or ".otf", in `folders` or below) available to this
// process. Returns the family it registers, or empty when there is no such file or it does not
// load. Registering the same file twice registers it once. The folders are read at their first
// search of the run: a file added to them later is not found.
QString registerNamed(const QString& name, const QStringList& folders = searchFolders());

} // namespace vl::Fonts
