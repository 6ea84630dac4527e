#pragma once

#include <QByteArrayView>

namespace vl {

// The first occurrence of `needle` in `haystack`, or -1 (0 for an empty needle): the same answer
// as QByteArrayView::indexOf, vectorised where the processor allows, fast enough to run over every
// plug-in state of a large project.
qsizetype findBytes(QByteArrayView haystack, QByteArrayView needle);

} // namespace vl
