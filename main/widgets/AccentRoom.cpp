#include "AccentRoom.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace vl {

int accentOverflow(const QFont& font) {
    const QFontMetricsF metrics(font);
    // The accents that rise highest over the capitals of the three languages.
    const double rise = -metrics.tightBoundingRect(QStringLiteral("ÉÈÊÔÂÎÓÁÍÚÑ")).top();
    // A label as tall as the font, rounded up, centres the line: its baseline sits this low.
    const double baseline = (std::ceil(metrics.height()) - metrics.height()) / 2 + metrics.ascent();
    return std::max(0, int(std::ceil(rise - baseline - 0.01)));
}

void roomForAccents(QLabel* label) {
    const int room = accentOverflow(label->font());
    if (room == 0) return;
    QMargins margins = label->contentsMargins();
    margins.setTop(margins.top() + room);
    label->setContentsMargins(margins);
}

} // namespace vl
