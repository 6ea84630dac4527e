#pragma once

#include <QByteArray>
#include <QString>

namespace vl::test {

// A file with these bytes, creating its folders; throws when it cannot be written.
void ecrire(const QString& chemin, const QByteArray& octets);
QByteArray contenu(const QString& chemin);
// Sets the modification time, seconds since 1970.
void dater(const QString& chemin, double secondes);

} // namespace vl::test
