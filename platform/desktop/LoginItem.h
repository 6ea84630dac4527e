#pragma once

#include <QString>
#include <QStringList>

namespace vl::LoginItem {

// The program as a login item: an XDG autostart entry in the user's configuration folder.
enum class Status { notRegistered, enabled };

// "autostart/velmortarnly.desktop" in the preferences folder.
QString entryPath();

// Enabled when the entry exists and neither hides nor disables itself.
Status status();

// Writes the entry that starts `program` (this executable when empty) at login. False when it
// cannot be written or the program's path cannot be written into an entry.
bool registerApp(const QString& program = {}, const QStringList& arguments = {});
// Removes the entry. False when it exists and cannot be removed.
bool unregisterApp();

// The Exec value of a desktop entry for `program` and `arguments`, every argument quoted and
// escaped; empty when one of them holds a character an entry cannot carry (a line break).
QString execLine(const QString& program, const QStringList& arguments);

} // namespace vl::LoginItem
