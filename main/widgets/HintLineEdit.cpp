/*
 * Draws a hint of its own into an empty field once the base class has painted the field itself.
 * The hint is kept apart from QLineEdit's placeholder, so that fontToFit() can shrink it before an
 * ellipsis cuts it.
 */
#include "HintLineEdit.h"

#include "ElidedLine.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace vl {

HintLineEdit::HintLineEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

void HintLineEdit::setHint(const QString& hint) {
    m_hint = hint;
    // Painted text cannot be read by assistive tools, so they get the hint as a description.
    setAccessibleDescription(hint);
    update();
}

void HintLineEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || m_hint.isEmpty()) return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Where the line edit draws its text, less its own margin of 2 on each side.
    const QRect area = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins())
                           .adjusted(2, 0, -2, 0);
    // In a 12 pt field the smallest size tried is 9.5, the last half-point step above the limit of
    // 9.
    const QFont shown = fontToFit(font(), m_hint, area.width(), 0.75);
    QPainter p(this);
    p.setFont(shown);
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(shown).elidedText(m_hint, Qt::ElideRight, area.width()));
}

} // namespace vl

#include "moc_HintLineEdit.cpp"
