#pragma once

#include <QRectF>
#include <QString>

namespace vl::KontaktLecture {

// One recognised text line of a captured window.
struct Ligne {
    // The best candidate's text as recognised: nothing trimmed.
    QString text;
    // Normalised to the picture: x and y from 0 to 1, origin at the bottom left, y growing
    // upwards; `box.y()` is the bottom edge.
    QRectF box;
    // Mean grey level (0 black, 1 white) of the strip just left of the line; -1 when unmeasured.
    double fond = -1;
};

} // namespace vl::KontaktLecture
