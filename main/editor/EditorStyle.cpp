/*
 * Builds the small widgets the editor's views are assembled from, with their fonts and colours
 * already set, and paints the rounded box that serves as row, panel or dividing line. Fonts and
 * icons come from PanelStyle and colours from the theme. A label or symbol button carries its
 * colour in its own style sheet, which wins over the window-wide one returned by `sheet`. Box
 * takes nothing from either: it draws itself from its fill and outline, and runs its handler on a
 * left click.
 */
#include "EditorStyle.h"

#include "panels/PanelStyle.h"
#include "widgets/AccentRoom.h"
#include "widgets/Theme.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace vl::EditorStyle {

QLabel* text(const QString& value, double size, const QColor& color, QWidget* parent, bool bold, bool wrap) {
    auto* label = new QLabel(value, parent);
    // Names typed by the user are shown through here. In Qt's automatic mode a value such as
    // `<b>x</b>` would be rendered as markup instead of being shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(PanelStyle::font(size, bold ? QFont::Bold : QFont::Normal));
    // The alpha goes along as #AARRGGBB; a plain `name()` would drop it and draw a translucent
    // colour opaque.
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    label->setWordWrap(wrap);
    roomForAccents(label);
    return label;
}

QLabel* caption(const QString& value, QWidget* parent) {
    return text(value, 10, Color::tbrMuted(), parent, true);
}

QLineEdit* field(const QString& placeholder, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setFont(PanelStyle::font(13));
    return edit;
}

QPushButton* button(const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setFont(PanelStyle::font(12));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QToolButton* symbolButton(const QString& name, const QString& toolTip, const QColor& color, QWidget* parent,
                          double size) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(PanelStyle::symbolIcon(name, size, color));
    // Size 13 gives int(18.2), so an icon of 18 by 18.
    b->setIconSize(QSize(int(size * 1.4), int(size * 1.4)));
    b->setToolTip(toolTip);
    // The menu indicator is collapsed, or a button given a menu would show Qt's small arrow beside
    // its symbol.
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"
                                    "QToolButton::menu-indicator { image: none; width: 0px; }"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString sheet() {
    // The seven colours fill %1 to %7 by position in the single `arg` call, so a new colour is
    // appended there, not inserted.
    return QStringLiteral(
               "QWidget { color: %1; }"
               "QLineEdit { background: %2; border: 1px solid %3; border-radius: 5px; padding: 3px 6px;"
               " selection-background-color: %4; }"
               "QPushButton { background: %5; border: 1px solid %3; border-radius: 5px; padding: 3px 10px; }"
               "QPushButton:hover { background: %4; }"
               "QPushButton:disabled { color: %6; background: %2; }"
               "QPushButton:checked { background: %7; color: white; }"
               "QScrollArea { background: transparent; border: none; }"
               "QScrollArea > QWidget > QWidget { background: transparent; }"
               "QToolTip { background: %2; color: %1; border: 1px solid %3; }"
               "QMenu { background: %2; border: 1px solid %3; }"
               "QMenu::item:selected { background: %4; }"
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; }"
               "QScrollBar::handle:vertical { background: %3; border-radius: 4px; min-height: 24px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0px; }"
               "QScrollBar::handle:horizontal { background: %3; border-radius: 4px; min-width: 24px; }"
               "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }"
               "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; "
               "}")
        .arg(Color::tbrText().name(), Color::tbrPanel().name(), Color::tbrLine().name(),
             Color::tbrSelect().name(), Color::tbrButton().name(), Color::tbrMuted().name(),
             Color::tbrAccent().name());
}

Box::Box(const QColor& fill, double radius, QWidget* parent, const QColor& outline)
    : QFrame(parent), m_fill(fill), m_outline(outline), m_radius(radius) {}

void Box::setFill(const QColor& fill) {
    if (m_fill == fill) return;
    m_fill = fill;
    update();
}

void Box::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side: the outline of a box 100 wide runs from 0.5 to 99.5, so a
    // 1-pixel pen is not cut at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An invalid colour means "do not draw": a default QColor as fill leaves the outline alone,
    // and the reverse.
    p.setPen(m_outline.isValid() ? QPen(m_outline, 1) : Qt::NoPen);
    p.setBrush(m_fill.isValid() ? QBrush(m_fill) : Qt::NoBrush);
    p.drawRoundedRect(r, m_radius, m_radius);
}

void Box::mouseReleaseEvent(QMouseEvent* event) {
    // A press released outside the box does nothing, as with a push button.
    if (m_onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The handler may rebuild the view that holds this box.
        const auto onClick = m_onClick;
        // The box and its `m_onClick` may be gone once this returns, hence the call through the
        // copy and the immediate return without touching a member.
        onClick();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace vl::EditorStyle

#include "moc_EditorStyle.cpp"
