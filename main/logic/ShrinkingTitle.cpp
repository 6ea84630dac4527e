/*
 * Draws a single line of text that shrinks to the width it is given and is elided if still too
 * long. Layout sees a fixed height and a full-size width hint; the fitting happens at paint time.
 */
#include "ShrinkingTitle.h"

#include "Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vl {

ShrinkingTitle::ShrinkingTitle(QString text, QFont font, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_font(std::move(font)) {
    // Ignored lets a layout make the title narrower than its hint, which is what gives the
    // shrinking something to do.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(20);
    setFixedHeight(static_cast<int>(std::ceil(QFontMetricsF(m_font).height())));
}

QSize ShrinkingTitle::sizeHint() const {
    return {static_cast<int>(std::ceil(QFontMetricsF(m_font).horizontalAdvance(m_text))), height()};
}

void ShrinkingTitle::paintEvent(QPaintEvent*) {
    QFont font = m_font;
    const double full = m_font.pointSizeF();
    // A 20 pt font is tried at 20, 19.5 and so on down to 12.5, staying above 12. If none fits,
    // the last size tried is kept and the text is elided.
    for (double size = full; size > full * 0.6; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(m_text) <= width()) break;
    }
    QPainter p(this);
    p.setFont(font);
    p.setPen(Color::tbrText());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, width()));
}

} // namespace vl
