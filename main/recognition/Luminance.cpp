/*
 * Reduces a captured picture to one grey byte per pixel, then averages a narrow strip of those
 * bytes beside a recognised line.
 */
#include "Luminance.h"

#include <algorithm>

namespace vl::KontaktLecture {

std::optional<Luminance> Luminance::from(const QImage& image) {
    if (image.isNull() || image.width() == 0 || image.height() == 0) return std::nullopt;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull()) return std::nullopt;
    Luminance out{grey.width(), grey.height(), QByteArray(qsizetype(grey.width()) * grey.height(), '\0')};
    // Copied row by row because QImage pads its scan lines to four bytes, while px is packed and
    // indexed as row * l + col.
    for (int row = 0; row < out.h; ++row)
        std::copy_n(grey.constScanLine(row), out.l, out.px.data() + qsizetype(row) * out.l);
    return out;
}

double Luminance::aGauche(const QRectF& box) const {
    const int x1 = int((box.x() - 0.002) * l);
    const int width = int(std::max(4.0, l * 0.006));
    const int x0 = std::max(0, x1 - width);
    const double midY = box.y() + box.height() / 2;
    // Box heights count up from the bottom and rows down from the top: a middle at 0.75 in 1000
    // rows gives row 250.
    const int yc = int((1 - midY) * h);
    const int half = int(std::max(1.0, box.height() * h * 0.25));
    if (x1 <= x0 || yc - half < 0 || yc + half >= h) return -1;
    long long sum = 0;
    long long count = 0;
    for (int row = yc - half; row <= yc + half; ++row)
        for (int col = x0; col < x1; ++col) {
            sum += static_cast<unsigned char>(px[qsizetype(row) * l + col]);
            ++count;
        }
    return count ? double(sum) / count / 255 : -1;
}

} // namespace vl::KontaktLecture
