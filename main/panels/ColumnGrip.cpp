/*
 * Draws the grip at the top of a column and turns a press on it into a move of the whole window.
 * The grip does the painting, hover and lock handling, while the drag area laid over it takes the
 * mouse. A press first marks the column layout as dragging, then tries the system's window drag
 * and otherwise follows the mouse by hand. Both ways finish in the layout's `dragEnded`, which
 * leads to the flag being cleared.
 */
#include "ColumnGrip.h"

#include "ColumnLayout.h"
#include "PanelStyle.h"
#include "core/Defaults.h"
#include "desktop/FloatingPanel.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace vl {

DragArea::DragArea(ColumnLayout& layout, QWidget* parent) : QWidget(parent), m_layout(layout) {}

void DragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Set before the window can move, since the layout ignores moves made with neither this flag
    // nor the left button down.
    m_layout.setDragging(true);
    auto* panel = qobject_cast<FloatingPanel*>(window());
    if (panel && panel->startMove()) {
        // The system's drag runs on its own; the layout's checks see the button come up.
        m_layout.dragEnded(panel);
        return;
    }
    // Reached when the window is no FloatingPanel or the system drag did not start.
    m_following = true;
    m_pressGlobal = event->globalPosition();
    m_pressWindow = window()->pos();
}

void DragArea::mouseMoveEvent(QMouseEvent* event) {
    if (!m_following) return;
    // Measured from the press, so rounding does not add up: pressed at x 100 with the window at
    // 20, a mouse at 130 puts the window at 50.
    window()->move(m_pressWindow + (event->globalPosition() - m_pressGlobal).toPoint());
}

void DragArea::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_following || event->button() != Qt::LeftButton) return;
    m_following = false;
    m_layout.dragEnded(window());
}

ColumnGrip::ColumnGrip(ColumnLayout& layout, QWidget* parent)
    : QWidget(parent), m_area(new DragArea(layout, this)) {
    setFixedHeight(height);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::OpenHandCursor);
    setToolTip(vl::tr("Drag to move this column · lock it from the menu bar icon"));
    // Listening to the settings store means the grip follows the lock wherever it was changed.
    connect(&Defaults::current(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String("layoutLocked")) followLock();
    });
    followLock();
}

void ColumnGrip::followLock() {
    const bool locked = ColumnLayout::locked();
    setFixedHeight(locked ? 0 : height);
    setVisible(!locked);
}

void ColumnGrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_area->setGeometry(rect());
}

void ColumnGrip::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_hover = true;
    update();
}

void ColumnGrip::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hover = false;
    update();
}

void ColumnGrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), PanelStyle::faded(Qt::white, m_hover ? 0.1 : 0.04));
    const QColor ink = m_hover ? Color::tbrText() : Color::tbrMuted();
    const QFont symbol = Symbols::font(10);
    const QFont text = PanelStyle::font(10, QFont::DemiBold);
    const QString glyph = Symbols::glyph(QStringLiteral("line.3.horizontal"));
    const QString label = vl::tr("Move");
    const int glyphW = QFontMetrics(symbol).horizontalAdvance(glyph);
    const int labelW = QFontMetrics(text).horizontalAdvance(label);
    const int spacing = 5;
    // Centres glyph, gap and label as one block: with a width of 200, a glyph of 12 and a label of
    // 30, x is (200 - 12 - 5 - 30) / 2 = 76 and the label starts at 93.
    int x = (width() - glyphW - spacing - labelW) / 2;
    p.setPen(ink);
    p.setFont(symbol);
    p.drawText(QRect(x, 0, glyphW, height), Qt::AlignCenter, glyph);
    x += glyphW + spacing;
    p.setFont(text);
    p.drawText(QRect(x, 0, labelW, height), Qt::AlignCenter, label);
}

} // namespace vl

#include "moc_ColumnGrip.cpp"
