/*
 * Small file helpers for the tests: writing and dating throw on failure, so a broken setup stops
 * the test at once.
 */
#include "TestFiles.h"

#include "TestEnv.h"

#include "sim/ProjectDataWriter.h"

#include <QDateTime>
#include <QFile>

#include <stdexcept>

namespace vl::test {

void ecrire(const QString& chemin, const QByteArray& octets) {
    if (!sim::writeFile(chemin, octets)) throw std::runtime_error("cannot write " + chemin.toStdString());
}

// A file that cannot be opened gives an empty array, just like an empty file.
QByteArray contenu(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void dater(const QString& chemin, double secondes) {
    if (!test::setModified(chemin, QDateTime::fromMSecsSinceEpoch(qint64(secondes * 1000))))
        throw std::runtime_error("cannot date " + chemin.toStdString());
}

} // namespace vl::test
