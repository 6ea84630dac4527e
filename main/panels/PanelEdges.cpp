/*
 * Turns mouse drags on a panel's edges into moves and width changes. A ResizeEdge records the
 * starting point in begin, and dragTo works out the width from there and writes it to Live, which
 * may be null. EdgeGrip draws the bar and keeps a ResizeEdge stretched over itself.
 */
#include "PanelEdges.h"

#include "PanelGeometry.h"
#include "PanelStyle.h"
#include "desktop/FloatingPanel.h"
#include "shortcuts/Live.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace vl {

DragHandle::DragHandle(QWidget* parent) : QWidget(parent) {}

void DragHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (auto* panel = qobject_cast<FloatingPanel*>(window())) panel->startMove();
}

ResizeEdge::ResizeEdge(Live* live, bool left, QWidget* parent) : QWidget(parent), m_live(live), m_left(left) {
    setCursor(Qt::SizeHorCursor);
}

void ResizeEdge::begin(double x) {
    m_startX = x;
    m_startW = m_live ? m_live->width() : Live::defaultWidth;
    const auto* panel = qobject_cast<FloatingPanel*>(window());
    // The right edge as it was at the start, which a left-edge drag holds fixed.
    m_startMaxX = panel ? panel->frame().x() + panel->frame().width() : 0;
}

void ResizeEdge::dragTo(double x) {
    // Measured from the start of the drag rather than the last move, so rounding and the width
    // limits do not build up an error.
    const double width = PanelGeometry::resizedWidth(m_startW, x - m_startX, m_left);
    // With the right edge at 1000, dragging 40 left from a width of 300 gives 340 and x = 660. A
    // right-edge drag leaves the frame alone and only writes the width.
    if (m_left) {
        if (auto* panel = qobject_cast<FloatingPanel*>(window()))
            panel->setFrame(PanelGeometry::leftEdgeFrame(panel->frame(), width, m_startMaxX));
    }
    if (m_live) m_live->setWidth(width);
}

void ResizeEdge::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) begin(event->globalPosition().x());
}

void ResizeEdge::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) dragTo(event->globalPosition().x());
}

EdgeGrip::EdgeGrip(Live* live, bool left, QWidget* parent)
    : QWidget(parent), m_edge(new ResizeEdge(live, left, this)) {
    setToolTip(vl::tr("Tirer pour élargir ou rétrécir"));
    setFixedWidth(width);
}

void EdgeGrip::resizeEvent(QResizeEvent*) {
    m_edge->setGeometry(rect());
}

void EdgeGrip::paintEvent(QPaintEvent*) {
    // Drawn under the edge, which stays invisible and takes the clicks.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar((width - 3) / 2.0, (height() - 30) / 2.0, 3, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(PanelStyle::faded(Color::tbrMuted(), 0.55));
    p.drawRoundedRect(bar, 1.5, 1.5);
}

} // namespace vl

#include "moc_PanelEdges.cpp"
