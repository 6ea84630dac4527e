/*
 * Replaces files through `QSaveFile`, which leaves the old contents in place until the commit, and
 * skips the write when the file already matches.
 */
#include "AtomicWrite.h"

#include <QFile>
#include <QSaveFile>

namespace vl {

bool writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool fileHolds(const QString& path, const QByteArray& bytes) {
    QFile current(path);
    // Comparing sizes first avoids reading a file whose length already differs.
    return current.open(QIODevice::ReadOnly) && current.size() == bytes.size() && current.readAll() == bytes;
}

bool writeAtomicallyIfChanged(const QString& path, const QByteArray& bytes) {
    return fileHolds(path, bytes) || writeAtomically(path, bytes);
}

} // namespace vl
