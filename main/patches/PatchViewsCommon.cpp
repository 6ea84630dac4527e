/*
 * Small drawing helpers for the patch views, with one widget built on them. The free functions
 * keep no state, and the two that paint save the painter before changing it and restore it
 * afterwards, so a caller's pen, brush and hints survive. SymbolView stores just a name and a
 * colour. It hands both to drawSymbol at each paint, so a change shows at the next repaint.
 */
#include "PatchViewsCommon.h"

#include <QPainterPath>

namespace vl::patchviews {

QFont pointFont(double points, QFont::Weight weight) {
    QFont f;
    // Rounds to the nearest whole pixel and never goes below 1, since Qt rejects a pixel size of
    // zero or less: 12.5 gives 13, 0.2 gives 1.
    f.setPixelSize(std::max(1, int(points + 0.5)));
    f.setWeight(weight);
    return f;
}

QColor withAlpha(QColor color, double alpha) {
    // Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with
    // `alpha` 0.5 ends at 0.25.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QString initials(const QString& text) {
    // A text of one character gives that one, and an empty text gives an empty string.
    return text.left(2).toUpper();
}

void drawFitted(QPainter& p, const QImage& image, const QRectF& box) {
    if (image.isNull() || box.isEmpty()) return;
    // The image also grows to fill a larger box. A 200 by 100 image in a 50 by 50 box becomes 50
    // by 25, with 12.5 left free above and below.
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    p.restore();
}

void drawSymbol(QPainter& p, const QString& name, const QRectF& box, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = box.adjusted(1, 1, -1, -1);
    // The stroke follows the symbol's size down to a floor of 1.2: a box 16 wide leaves 14 after
    // the inset and a stroke of about 1.56, while a box 10 wide would give 0.89 and gets 1.2.
    QPen pen(color, std::max(1.2, r.width() / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (name == QLatin1String("checkmark.circle.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(r);
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.28, r.top() + r.height() * 0.52);
        tick.lineTo(r.left() + r.width() * 0.44, r.top() + r.height() * 0.68);
        tick.lineTo(r.left() + r.width() * 0.74, r.top() + r.height() * 0.34);
        // The tick must stand out from the disc, so a light fill gets a near-black tick and a
        // darker one a white tick.
        p.setPen(QPen(color.lightnessF() > 0.6 ? QColor(30, 30, 34) : Qt::white, pen.widthF()));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else if (name == QLatin1String("chevron.right")) {
        p.setPen(pen);
        const QPointF c = r.center();
        const double h = r.height() * 0.35;
        p.drawPolyline(
            QPolygonF{{c.x() - h / 2, c.y() - h}, {c.x() + h / 2, c.y()}, {c.x() - h / 2, c.y() + h}});
    } else if (name == QLatin1String("plus.rectangle")) {
        p.setPen(pen);
        p.drawRoundedRect(r.adjusted(0, r.height() * 0.12, 0, -r.height() * 0.12), 2, 2);
        const QPointF c = r.center();
        const double h = r.height() * 0.22;
        p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    } else if (name == QLatin1String("magnifyingglass")) {
        p.setPen(pen);
        const QRectF lens(r.topLeft(), r.size() * 0.68);
        p.drawEllipse(lens);
        // The handle starts 0.36 of the lens's width right and down from its centre, about 0.51
        // along the diagonal, so just outside the rim at 0.5.
        p.drawLine(lens.center() + QPointF(lens.width() * 0.36, lens.height() * 0.36), r.bottomRight());
    } else if (name == QLatin1String("hand.draw.fill")) {
        p.setPen(pen);
        QPainterPath wave;
        wave.moveTo(r.left(), r.center().y());
        wave.cubicTo(r.left() + r.width() * 0.3, r.top(), r.left() + r.width() * 0.6, r.bottom(), r.right(),
                     r.center().y());
        p.drawPath(wave);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(r.right() - 1, r.center().y()), r.width() * 0.12, r.width() * 0.12);
    } else if (name == QLatin1String("folder.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath folder;
        folder.addRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.22, r.width(), r.height() * 0.66), 2,
                              2);
        folder.addRoundedRect(
            QRectF(r.left(), r.top() + r.height() * 0.1, r.width() * 0.42, r.height() * 0.3), 2, 2);
        // Body and tab overlap, and a path's default odd-even fill would leave that overlap as a
        // hole. Simplifying merges them into one outline first.
        p.drawPath(folder.simplified());
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(
            r.adjusted(r.width() * 0.15, r.height() * 0.15, -r.width() * 0.15, -r.height() * 0.15), 3, 3);
    }
    p.restore();
}

SymbolView::SymbolView(const QString& name, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_name(name), m_color(color) {
    setFixedSize(size, size);
}

void SymbolView::set(const QString& name, const QColor& color) {
    m_name = name;
    m_color = color;
    // Only schedules a repaint; the event loop paints later, so several calls in a row can share
    // one.
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawSymbol(p, m_name, QRectF(rect()), m_color);
}

} // namespace vl::patchviews
