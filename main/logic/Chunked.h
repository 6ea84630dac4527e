#pragma once

#include <QList>

namespace vl {

// `values` cut into consecutive pieces of `n` (positive; the last one shorter); none for an empty list.
template <typename List> QList<List> chunked(const List& values, qsizetype n) {
    QList<List> out;
    for (qsizetype i = 0; i < values.size(); i += n)
        out.append(values.mid(i, n));
    return out;
}

} // namespace vl
