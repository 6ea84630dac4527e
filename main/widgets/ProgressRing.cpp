/*
 * Draws an open ring and turns it by a timer that advances the angle and asks the view to repaint.
 * Show and hide events start and stop that timer, and painting reads the current angle.
 */
#include "ProgressRing.h"

#include "Theme.h"

#include <QPainter>
#include <QTimerEvent>

namespace vl {

RingMotion::RingMotion(QWidget* view) : m_view(view) {}

void RingMotion::setTurning(bool turning) {
    // Starting an active timer again would begin its interval anew and delay the next step.
    if (turning == m_timer.isActive()) return;
    if (turning)
        m_timer.start(stepMilliseconds, Qt::CoarseTimer, this);
    else
        m_timer.stop();
}

void RingMotion::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId()) return QObject::timerEvent(event);
    // Wraps from 330 to 0, so twelve steps of 83 ms make a turn in about a second.
    m_angle = (m_angle + stepDegrees) % 360;
    m_view->update();
}

void RingMotion::paint(QPainter& painter, const QRectF& box, const QColor& colour, int angle) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt's angles run anticlockwise in sixteenths of a degree.
    painter.drawArc(box, (90 - angle) * 16, 270 * 16);
    painter.restore();
}

ProgressRing::ProgressRing(QWidget* parent, QColor colour)
    : QWidget(parent), m_colour(colour.isValid() ? colour : Color::tbrBlue()) {
    setFixedSize(14, 14);
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Half of the 2-pixel pen falls outside the box, so the inset keeps the stroke within the
    // widget.
    RingMotion::paint(p, QRectF(rect()).adjusted(2, 2, -2, -2), m_colour, m_motion.angle());
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_motion.setTurning(true);
}

void ProgressRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_motion.setTurning(false);
}

} // namespace vl

#include "moc_ProgressRing.cpp"
