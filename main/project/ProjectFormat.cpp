/*
 * Locates the first chunk by its tag near the beginning, else at a fixed offset.
 */
#include "ProjectFormat.h"

namespace vl::format {

qint64 firstChunk(QByteArrayView file) {
    const QByteArrayView window = file.first(qMin<qint64>(file.size(), songWindow));
    // The length is explicit because the tag array has no closing NUL.
    const qsizetype i = window.indexOf(QByteArrayView(tagSong, 4));
    return i >= 0 ? i : defaultFirstChunk;
}

} // namespace vl::format
