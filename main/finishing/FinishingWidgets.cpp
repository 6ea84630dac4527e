/*
 * Draws the finishing windows' symbols with painter shapes and builds their text labels. Symbol
 * coordinates are fractions of the drawing square's side, so one set of numbers serves any size.
 */
#include "FinishingWidgets.h"

#include "widgets/AccentRoom.h"
#include "widgets/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vl {

SymbolView::SymbolView(Symbol symbol, const QColor& colour, int size, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_colour(colour) {
    // A fixed square lets `paintEvent` use the width as the unit for both axes.
    setFixedSize(size, size);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel is left free on each side for antialiased edges: a size of 20 gives a side `s` of
    // 18.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double s = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    QPen trait(QColor(20, 20, 20), s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (m_symbol) {
    case Symbol::checkmarkCircleFill: {
        p.drawEllipse(r);
        p.setPen(trait);
        QPainterPath check;
        check.moveTo(r.left() + s * 0.28, r.top() + s * 0.52);
        check.lineTo(r.left() + s * 0.44, r.top() + s * 0.68);
        check.lineTo(r.left() + s * 0.72, r.top() + s * 0.34);
        // A path is filled even when open, so the brush is cleared to leave a bare stroke.
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
        break;
    }
    case Symbol::exclamationmarkTriangleFill: {
        QPainterPath triangle;
        triangle.moveTo(r.center().x(), r.top() + s * 0.06);
        triangle.lineTo(r.right(), r.bottom() - s * 0.06);
        triangle.lineTo(r.left(), r.bottom() - s * 0.06);
        triangle.closeSubpath();
        // Outlining in the fill colour rounds the corners. Half the pen, 0.04 of the side, falls
        // outside the path.
        p.setPen(QPen(m_colour, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(triangle);
        p.setPen(trait);
        p.drawLine(QPointF(r.center().x(), r.top() + s * 0.36), QPointF(r.center().x(), r.top() + s * 0.64));
        // With a round cap, a point becomes a dot as wide as the pen.
        p.drawPoint(QPointF(r.center().x(), r.top() + s * 0.80));
        break;
    }
    case Symbol::handRaisedFill: {
        // Four fingers and a thumb over a rounded palm.
        const double w = s * 0.13;
        // Top edges of the fingers, as fractions of the side. All are 0.55 long, so they end
        // between 0.61 and 0.75, hidden in the palm that starts at 0.45.
        const double tops[] = {0.18, 0.06, 0.08, 0.20};
        for (int i = 0; i < 4; ++i) {
            // A step of 0.15 against a width of 0.13 leaves a thin gap. The last finger ends at
            // 0.82, level with the palm's right edge.
            const double x = r.left() + s * (0.24 + i * 0.15);
            p.drawRoundedRect(QRectF(x, r.top() + s * tops[i], w, s * 0.55), w / 2, w / 2);
        }
        p.drawRoundedRect(QRectF(r.left() + s * 0.22, r.top() + s * 0.45, s * 0.6, s * 0.5), s * 0.2,
                          s * 0.2);
        p.save();
        // Moving the origin to the palm's left edge makes the rotation pivot there; the thumb
        // reaches 0.04 past the pivot so that it joins the palm.
        p.translate(r.left() + s * 0.22, r.top() + s * 0.62);
        p.rotate(-40);
        p.drawRoundedRect(QRectF(-s * 0.3, -w / 2, s * 0.34, w), w / 2, w / 2);
        p.restore();
        break;
    }
    }
}

Spinner::Spinner(QWidget* parent) : ProgressRing(parent, Color::tbrMuted()) {}

// Without a parent, the caller owns the label until a layout or widget adopts it. The size is
// rounded to whole pixels, so 12.5 becomes 13.
QLabel* texte(const QString& text, double size, int weight, const QColor& colour, bool wrap,
              QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(qRound(size));
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    roomForAccents(label);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setWordWrap(wrap);
    // Plain text keeps names containing tags or angle brackets from being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace vl

#include "moc_FinishingWidgets.cpp"
