/*
 * Fits a text into a width in two stages, first by a smaller font, then by an ellipsis. The free
 * functions measure and cut, and can be used alone; ElidedLine holds the text and its settings and
 * runs fontToFit(), then elidedAfter(), at each paint, so what is shown follows the current width
 * and nothing cut is stored.
 */
#include "ElidedLine.h"

#include "Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vl {

QFont fontToFit(const QFont& font, const QString& text, double width, double smallestScale) {
    QFont shown = font;
    const double full = font.pointSizeF();
    if (full <= 0) return shown;
    // From 12 pt with a scale of 0.6 the sizes tried are 12, 11.5 and so on to 7.5, since 7 is
    // below the limit of 7.2. When none fits, the last one tried is returned; a scale of 1 skips
    // the loop and leaves the font as it is.
    for (double size = full; size > full * smallestScale; size -= 0.5) {
        shown.setPointSizeF(size);
        if (QFontMetricsF(shown).horizontalAdvance(text) <= width) break;
    }
    return shown;
}

QStringList twoLines(const QString& text, const QFontMetricsF& metrics, double width) {
    if (metrics.horizontalAdvance(text) <= width) return {text};
    qsizetype best = -1;
    double widest = 0;
    // Every space is tried and the one broken at is dropped. With letters of equal width, "one two
    // three four" gives longer lines of 14, 10 and 13, so it breaks after "two".
    for (qsizetype at = text.indexOf(u' '); at >= 0; at = text.indexOf(u' ', at + 1)) {
        const double w =
            std::max(metrics.horizontalAdvance(text.left(at)), metrics.horizontalAdvance(text.mid(at + 1)));
        // Strictly less, so that of equal breaks the first one stays.
        if (best < 0 || w < widest) {
            best = at;
            widest = w;
        }
    }
    if (best < 0) return {metrics.elidedText(text, Qt::ElideRight, width)};
    return {metrics.elidedText(text.left(best), Qt::ElideRight, width),
            metrics.elidedText(text.mid(best + 1), Qt::ElideRight, width)};
}

QString elidedAfter(const QString& text, qsizetype kept, const QFontMetricsF& metrics, double width,
                    Qt::TextElideMode mode) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString head = text.left(kept);
    // With a width of 100 and a kept start of 60, the rest is cut to 40.
    const double left = width - metrics.horizontalAdvance(head);
    const QString tail = left > 0 ? metrics.elidedText(text.mid(kept), mode, left) : QString();
    // Qt gives an empty text where not even the ellipsis fits.
    if (kept <= 0 || tail.isEmpty()) return metrics.elidedText(text, kept > 0 ? Qt::ElideRight : mode, width);
    return head + tail;
}

ElidedLine::ElidedLine(QString text, const QFont& font, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)) {
    setFont(font);
    // Ignored lets a layout make the line narrower than its text, which is what sets off the
    // shrinking and cutting.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

ElidedLine* ElidedLine::shrinkingTitle(QString text, const QFont& font, QWidget* parent) {
    auto* title = new ElidedLine(std::move(text), font, parent);
    title->setSmallestScale(0.6);
    title->setColour(Color::tbrText());
    title->setMinimumWidth(20);
    return title;
}

void ElidedLine::setText(const QString& text) {
    if (m_text == text) return;
    m_text = text;
    // The size hint depends on the text, so the layout must be told; the setters below leave the
    // hint alone and only repaint.
    updateGeometry();
    update();
}

void ElidedLine::setElideMode(Qt::TextElideMode mode) {
    m_mode = mode;
    update();
}

void ElidedLine::setKeptStart(qsizetype length) {
    m_kept = length;
    update();
}

void ElidedLine::setSmallestScale(double scale) {
    m_smallest = scale;
    update();
}

void ElidedLine::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

// Rounded up, so that a line given its hint has room for the whole text at full size.
QSize ElidedLine::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
            static_cast<int>(std::ceil(metrics.height()))};
}

QSize ElidedLine::minimumSizeHint() const {
    return {1, sizeHint().height()};
}

// A 12 pt font with a scale of 0.6 is measured at 7.2 pt; a pixel-sized font is measured as it is.
int ElidedLine::smallestWidth() const {
    QFont smallest = font();
    if (smallest.pointSizeF() > 0) smallest.setPointSizeF(smallest.pointSizeF() * m_smallest);
    return static_cast<int>(std::ceil(QFontMetricsF(smallest).horizontalAdvance(m_text)));
}

void ElidedLine::changeEvent(QEvent* event) {
    // The hints are measured with the font, so a new font needs a new layout.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

void ElidedLine::paintEvent(QPaintEvent*) {
    const QFont shown = fontToFit(font(), m_text, width(), m_smallest);
    QPainter p(this);
    p.setFont(shown);
    p.setPen(m_colour.isValid() ? m_colour : palette().color(foregroundRole()));
    // The cut is measured with the shrunken font, the one drawn with, not with the widget's own.
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
               elidedAfter(m_text, m_kept, QFontMetricsF(shown), width(), m_mode));
}

} // namespace vl

#include "moc_ElidedLine.cpp"
