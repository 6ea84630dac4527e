/*
 * Draws one patch line and turns the mouse input on it into a click, a drag or a context menu.
 * Painting reads the stored values, the hover flag and the ring's angle, so setValues and
 * setHovered ask for a repaint when they change something. A press clears the drag flag, a long
 * enough move sets it, and the release runs the action only while it is still clear. The ring
 * follows both the busy value and the row's visibility, which setValues and the show and hide
 * events keep in step.
 */
#include "PatchRow.h"

#include "PatchFolderMenu.h"
#include "PatchViewsCommon.h"

#include "widgets/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace vl {

using namespace patchviews;

PatchRow::PatchRow(Values values, QColor color, std::function<void(Qt::KeyboardModifiers)> onClick,
                   QWidget* parent)
    : QWidget(parent), m_values(std::move(values)), m_color(color), m_onClick(std::move(onClick)) {
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(30);
    setMaximumHeight(30);
}

bool PatchRow::setValues(const Values& values) {
    if (values == m_values) return false;
    m_values = values;
    // A row that is busy but hidden keeps its ring still; showEvent starts it once the row
    // appears.
    m_ring.setTurning(m_values.busy && isVisible());
    update();
    return true;
}

void PatchRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_ring.setTurning(m_values.busy);
}

void PatchRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_ring.setTurning(false);
}

void PatchRow::setHovered(bool hovered) {
    if (hovered == m_hover) return;
    m_hover = hovered;
    update();
}

QSize PatchRow::sizeHint() const {
    return {240, 30};
}

void PatchRow::enterEvent(QEnterEvent*) {
    setHovered(true);
}

void PatchRow::leaveEvent(QEvent*) {
    setHovered(false);
}

// The base handler would ignore the press and pass it to the parent. Without that call the row
// keeps the mouse and receives the moves and the release that follow.
void PatchRow::mousePressEvent(QMouseEvent* event) {
    m_pressAt = event->position().toPoint();
    m_dragged = false;
}

void PatchRow::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || m_dragged) return;
    if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Set before exec, which runs its own event loop until the drop: later moves must not start a
    // second drag, and a release after it must not count as a click.
    m_dragged = true;
    auto* drag = new QDrag(this);
    drag->setMimeData(PatchFolderMenu::provider(m_values.patch));
    drag->exec(Qt::CopyAction);
}

void PatchRow::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the row cancels the click, as on a push button.
    if (event->button() == Qt::LeftButton && !m_dragged && rect().contains(event->position().toPoint()) &&
        m_onClick)
        m_onClick(event->modifiers());
}

void PatchRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    fillMenu(menu);
    if (!menu.isEmpty()) menu.exec(event->globalPos());
}

void PatchRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (m_values.picked || m_hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_values.picked ? Color::tbrAccent() : Color::tbrSelect());
        p.drawRoundedRect(area, 6, 6);
    }
    double x = 9;
    const double mid = area.height() / 2;
    if (m_values.picked) {
        drawSymbol(p, QStringLiteral("checkmark.circle.fill"), QRectF(x, mid - 6, 12, 12), Color::tbrText());
        x += 12 + 8;
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(m_color, 0.8));
        p.drawEllipse(QRectF(x, mid - 3, 6, 6));
        x += 6 + 8;
    }
    // The right edge moves left past each symbol drawn. In a row 240 wide it starts at 231; a busy
    // ring takes 219 to 231 and leaves 215, so an unpicked row's name, which starts at 23, has 192
    // points.
    double right = area.width() - 9;
    if (m_values.busy) {
        RingMotion::paint(p, QRectF(right - 12, mid - 6, 12, 12), Color::tbrMuted(), m_ring.angle());
        right -= 12 + 4;
    } else if (showsAdd()) {
        drawSymbol(p, QStringLiteral("plus.rectangle"), QRectF(right - 14, mid - 7, 14, 14), m_color);
        right -= 14 + 4;
    }
    p.setFont(pointFont(13, QFont::Medium));
    p.setPen(Color::tbrText());
    const QFontMetrics nameMetrics = p.fontMetrics();
    const double available = std::max(0.0, right - x);
    const QString name = nameMetrics.elidedText(m_values.patch.name, Qt::ElideRight, int(available));
    p.drawText(QRectF(x, 0, available, area.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (m_values.showBank) {
        // The bank follows the name as elided, 8 points on. A name that fills its space leaves a
        // room of zero, never a negative width.
        const double after = x + nameMetrics.horizontalAdvance(name) + 8;
        p.setFont(pointFont(11));
        p.setPen(Color::tbrMuted());
        const double room = std::max(0.0, right - after);
        p.drawText(QRectF(after, 0, room, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(m_values.patch.bank, Qt::ElideRight, int(room)));
    }
}

} // namespace vl

#include "moc_PatchRow.cpp"
