/*
 * Paints a still ring of fixed size with its upper right quarter open.
 */
#include "ProgressRing.h"

#include "Theme.h"

#include <QPainter>

namespace vl {

ProgressRing::ProgressRing(QWidget* parent) : QWidget(parent) {
    setFixedSize(14, 14);
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Color::tbrBlue(), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this
    // starts at the top and runs 270° round to the right.
    p.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), 90 * 16, 270 * 16);
}

} // namespace vl
