#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vl {

class Defaults;

namespace DefaultsDomain {

// Every key and value of the settings file at `path` (another program's user defaults). Empty
// when the file does not exist or cannot be read.
QVariantMap read(const QString& path);

// The keys `defaults` holds now, sorted, written to disk first.
QStringList keys(Defaults& defaults);

// The file of the user defaults of the program named `name` in the preferences folder, as this
// program keeps its own ("<name>.ini").
QString pathOf(const QString& name);

} // namespace DefaultsDomain
} // namespace vl
