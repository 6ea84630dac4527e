#include "AccentRoom.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace vl {

int accentOverflow(const QFont& font) {
    // Measuring the accents lays out their glyphs: done once per font (as resolved, so that a font
    // registered later is measured anew), on the widgets' thread.
    static QHash<QString, int> known;
    const QString key = font.key() + u'|' + QFontInfo(font).family();
    if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
    const QFontMetricsF metrics(font);
    // The accents that rise highest over the capitals of the three languages.
    const double rise = -metrics.tightBoundingRect(QStringLiteral("ÉÈÊÔÂÎÓÁÍÚÑ")).top();
    // A label as tall as the font, rounded up, centres the line: its baseline sits this low.
    const double baseline = (std::ceil(metrics.height()) - metrics.height()) / 2 + metrics.ascent();
    const int overflow = std::max(0, int(std::ceil(rise - baseline - 0.01)));
    known.insert(key, overflow);
    return overflow;
}

void roomForAccents(QLabel* label) {
    const int room = accentOverflow(label->font());
    if (room == 0) return;
    QMargins margins = label->contentsMargins();
    margins.setTop(margins.top() + room);
    label->setContentsMargins(margins);
}

} // namespace vl
