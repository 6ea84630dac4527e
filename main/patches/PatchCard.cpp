/*
 * Paints one patch as a fixed-size card and turns a left click into a creation request to the
 * library. The card stores no creation state of its own: on the library's busyChanged signal it
 * compares names again, switches the ring on or off and repaints. Show and hide events drive the
 * ring too, so a hidden card does not animate.
 */
#include "PatchCard.h"

#include "PatchLib.h"
#include "PatchPaletteState.h"
#include "PatchViewsCommon.h"

#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace vl {

using namespace patchviews;

PatchCard::PatchCard(TarnlyPatch patch, QColor color, PatchLib& plib, QWidget* parent)
    : QWidget(parent), m_patch(std::move(patch)), m_color(color), m_plib(plib) {
    setAttribute(Qt::WA_Hover);
    setFixedSize(PatchPaletteState::cardW, 64);
    setToolTip(vl::tr("Click: new track with “%@” (%@ › %@)", m_patch.name, m_patch.vendor, m_patch.bank));
    // The visibility test matters because the signal also reaches hidden cards; one that becomes
    // busy while hidden gets its ring from showEvent.
    connect(&m_plib, &PatchLib::busyChanged, this, [this] {
        m_ring.setTurning(busy() && isVisible());
        update();
    });
}

// The match is by name, so two cards whose patches share a name are both busy. The empty-name test
// keeps a nameless patch from matching the library's empty busy name, which means that nothing is
// being created.
bool PatchCard::busy() const {
    return !m_patch.name.isEmpty() && m_plib.busy() == m_patch.name;
}

void PatchCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_ring.setTurning(busy());
}

void PatchCard::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_ring.setTurning(false);
}

QSize PatchCard::sizeHint() const {
    return {PatchPaletteState::cardW, 64};
}

// Returns early on an unchanged state, so repeated calls cause no extra repaint.
void PatchCard::setHovered(bool hovered) {
    if (hovered == m_hover) return;
    m_hover = hovered;
    update();
}

void PatchCard::click() {
    m_plib.create(m_patch);
}

void PatchCard::enterEvent(QEnterEvent*) {
    setHovered(true);
}

void PatchCard::leaveEvent(QEvent*) {
    setHovered(false);
}

// The release must still lie inside the card, so dragging off before letting go cancels the click.
void PatchCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click();
}

void PatchCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(m_hover ? Color::tbrSelect() : withAlpha(Color::tbrButton(), 0.7));
    p.drawRoundedRect(area, 10, 10);
    if (m_hover) {
        p.setPen(QPen(withAlpha(m_color, 0.8), 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset is half the 1.5 pen width, which keeps the whole stroke inside the widget, and
        // the radius shrinks with it from 10 to 9.25.
        p.drawRoundedRect(area.adjusted(0.75, 0.75, -0.75, -0.75), 9.25, 9.25);
    }
    const QRectF box(9, (area.height() - 40) / 2, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(m_color, 0.14));
    p.drawRoundedRect(box, 9, 9);
    const QImage logo = m_plib.logo(m_patch.vendor);
    if (!logo.isNull()) {
        drawFitted(p, logo, box.adjusted(4, 4, -4, -4));
    } else {
        p.setFont(pointFont(14, QFont::Black));
        p.setPen(m_color);
        p.drawText(box, Qt::AlignCenter, initials(m_patch.vendor));
    }
    // Right limit of the text. A busy card gives up 22 more points, 12 for the ring and 10 for the
    // gap, so long names elide earlier.
    double right = area.width() - 9;
    if (busy()) {
        RingMotion::paint(p, QRectF(right - 12, area.height() / 2 - 6, 12, 12), Color::tbrMuted(),
                          m_ring.angle());
        right -= 12 + 10;
    }
    const double x = box.right() + 10;
    const double width = std::max(0.0, right - x);
    struct Line {
        QString text;
        QFont font;
        QColor color;
    };
    const Line lines[] = {
        {m_patch.name, pointFont(13, QFont::DemiBold), Color::tbrText()},
        {m_patch.bank, pointFont(10.5), Color::tbrMuted()},
        {m_patch.vendor, pointFont(10), withAlpha(Color::tbrMuted(), 0.8)},
    };
    double height = 0;
    for (const Line& line : lines)
        height += QFontMetricsF(line.font).height();
    // The 4 stands for the two gaps of 2 between three lines, which centres the block vertically.
    double y = (area.height() - height - 4) / 2;
    for (const Line& line : lines) {
        p.setFont(line.font);
        p.setPen(line.color);
        const double h = QFontMetricsF(line.font).height();
        p.drawText(QRectF(x, y, width, h), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(line.text, Qt::ElideRight, int(width)));
        y += h + 2;
    }
}

} // namespace vl

#include "moc_PatchCard.cpp"
