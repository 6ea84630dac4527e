#pragma once

#include "recognition/Ligne.h"

#include <QList>
#include <QString>

namespace vl::test {

// A recognised line placed as the readers measure it: left edge and top distance (from the top of
// the picture), in picture fractions.
inline KontaktLecture::Ligne line(const char* text, double left, double topDistance, double width = 0.2,
                                  double height = 0.03, double fond = -1) {
    return {QString::fromUtf8(text), QRectF(left, 1 - topDistance - height, width, height), fond};
}

} // namespace vl::test
