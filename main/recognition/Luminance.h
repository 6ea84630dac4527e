#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <optional>

namespace vl::KontaktLecture {

// An 8-bit grey copy of a captured picture: `l` × `h` bytes, top row first, 0 black to 255 white.
struct Luminance {
    int l = 0;
    int h = 0;
    QByteArray px;

    // Nothing for an empty picture.
    static std::optional<Luminance> from(const QImage& image);

    // The mean grey (0 to 1) of the strip just left of a line's normalised box (origin bottom
    // left); -1 when the strip would leave the picture.
    double aGauche(const QRectF& box) const;
};

} // namespace vl::KontaktLecture
