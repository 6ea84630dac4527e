#pragma once

#include <QList>

namespace vl {

// The elements in consecutive runs of `n` (positive), the last run shorter when the count is not a
// multiple of `n`; no runs for an empty list.
template <typename T> QList<QList<T>> chunked(const QList<T>& items, qsizetype n) {
    QList<QList<T>> runs;
    for (qsizetype i = 0; i < items.size(); i += n)
        runs.append(items.mid(i, n));
    return runs;
}

} // namespace vl
