/*
 * Paints one fixed-height row and turns pointer events into the callbacks of its options. Entering
 * the row can schedule one wake on the Clock; leaving or destroying the row cancels it. A left
 * release goes through clicked(), which chooses between the Shift callback and the plain action.
 * Painting works inwards from both ends, and the label gets the width that remains.
 */
#include "BrowserRow.h"

#include "PatchViewsCommon.h"

#include "logic/ScrollActivity.h"
#include "widgets/Theme.h"

#include "core/Clock.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vl {

using namespace patchviews;

BrowserRow::BrowserRow(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options)) {
    // The tooltip carries the full label, which paintEvent() may have to shorten.
    setToolTip(m_options.label);
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(30);
    setMaximumHeight(30);
}

BrowserRow::~BrowserRow() {
    // The scheduled wake holds a pointer to this row, so it must not outlive it.
    cancelHover();
}

QSize BrowserRow::sizeHint() const {
    return {180, 30};
}

void BrowserRow::cancelHover() {
    if (m_hoverWake) Clock::current().cancel(m_hoverWake);
    // Zero means that no wake is pending.
    m_hoverWake = 0;
}

void BrowserRow::hoverEntered() {
    m_hover = true;
    update();
    // The highlight above still applies in these cases; only the delayed selection is left out.
    if (!m_options.hoverSelect || m_options.selected || ScrollActivity::isScrolling()) return;
    // Entering twice restarts the delay instead of leaving two wakes, of which only the later id
    // would be known.
    cancelHover();
    m_hoverWake = Clock::current().schedule(hoverDelay, [this] {
        // The wake has fired, so its id is dropped before the action runs. Hover and scrolling are
        // tested again because both can change during the delay.
        m_hoverWake = 0;
        if (m_hover && !ScrollActivity::isScrolling() && m_options.action) m_options.action();
    });
}

void BrowserRow::hoverLeft() {
    m_hover = false;
    cancelHover();
    update();
}

void BrowserRow::clicked(Qt::KeyboardModifiers modifiers) {
    // Shift on a row without a Shift callback falls through to the plain action.
    if ((modifiers & Qt::ShiftModifier) && m_options.onShiftClick)
        m_options.onShiftClick();
    else if (m_options.action)
        m_options.action();
}

void BrowserRow::enterEvent(QEnterEvent*) {
    hoverEntered();
}

void BrowserRow::leaveEvent(QEvent*) {
    hoverLeft();
}

void BrowserRow::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the row drops the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        clicked(event->modifiers());
}

void BrowserRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (m_options.selected || m_hover) {
        p.setPen(Qt::NoPen);
        // Selection wins over hover when both apply.
        p.setBrush(m_options.selected ? Color::tbrAccent() : Color::tbrSelect());
        p.drawRoundedRect(area, 6, 6);
    }
    // x moves right and right moves left as parts are placed. In a row 180 wide with a logo and a
    // count 14 wide, x ends at 38 and right at 134, so the label gets 96.
    double x = 9;
    if (m_options.showLogo) {
        const QRectF box(x, (area.height() - 22) / 2, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Color::tbrBg(), 0.6));
        p.drawRoundedRect(box, 5, 5);
        if (!m_options.logo.isNull()) {
            drawFitted(p, m_options.logo, box);
        } else {
            p.setFont(pointFont(9, QFont::Black));
            p.setPen(Color::tbrMuted());
            p.drawText(box, Qt::AlignCenter, initials(m_options.label));
        }
        x += 22 + 7;
    }
    double right = area.width() - 9;
    const QRectF chevron(right - 9, (area.height() - 9) / 2, 9, 9);
    drawSymbol(p, QStringLiteral("chevron.right"), chevron,
               m_options.selected ? Color::tbrText() : withAlpha(Color::tbrMuted(), 0.5));
    right -= 9 + 7;
    if (m_options.count) {
        p.setFont(pointFont(11));
        const QString text = QString::number(*m_options.count);
        const double w = p.fontMetrics().horizontalAdvance(text);
        p.setPen(m_options.selected ? withAlpha(Color::tbrText(), 0.8) : Color::tbrMuted());
        p.drawText(QRectF(right - w, 0, w, area.height()), Qt::AlignVCenter | Qt::AlignRight, text);
        right -= w + 7;
    }
    p.setFont(pointFont(13, m_options.selected ? QFont::DemiBold : QFont::Normal));
    p.setPen(Color::tbrText());
    // In a very narrow row the two ends can cross; the label box then has width zero, not a
    // negative one.
    const QRectF labelBox(x, 0, std::max(0.0, right - x), area.height());
    // Cutting the middle keeps both the start and the end of a long name readable.
    p.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(m_options.label, Qt::ElideMiddle, int(labelBox.width())));
}

} // namespace vl

#include "moc_BrowserRow.cpp"
