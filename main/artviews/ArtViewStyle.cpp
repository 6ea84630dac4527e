/*
 * Builds the labels, dots, buttons and switches of the articulation views, and paints the last two
 * by hand. Labels take their text colour through the palette and share `makeLabel`, apart from
 * symbols and dots. `RoundButton` keeps its look in fields set by its setters; the layout then
 * asks for its size and `paintEvent` draws from the same fields. Measuring and painting both break
 * text with `lines` and reserve room with `symbolWidth`, so the two must stay in step or text is
 * cut in a button that seemed tall enough.
 */
#include "ArtViewStyle.h"

#include "panels/PanelStyle.h"
#include "symbols/Symbols.h"
#include "widgets/AccentRoom.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>

#include <cmath>

namespace vl::ArtViewStyle {

namespace {

QLabel* makeLabel(const QString& value, double size, QFont::Weight weight, const QColor& colour,
                  QWidget* parent) {
    auto* label = new QLabel(value, parent);
    // Names are shown as they are: without this, a value that looks like rich text would be
    // interpreted as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(PanelStyle::font(size, weight));
    roomForAccents(label);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

// The lines of `text` laid out in `width`, at most `maxLines`, the last one cut with an ellipsis.
QStringList lines(const QString& text, const QFont& font, double width, int maxLines) {
    const QFontMetricsF metrics(font);
    // One line needs no layout: the text is returned whole if it fits in `width`, else with an
    // ellipsis.
    if (maxLines <= 1) return {metrics.elidedText(text, Qt::ElideRight, width)};
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList out;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text and lets the ellipsis cut it. With
        // `maxLines` 2, the first line breaks where the layout says and the second holds
        // everything after it, elided.
        if (out.size() == maxLines - 1) {
            out << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Callers size and centre by the number of lines, so they get at least one, even if blank.
    return out.isEmpty() ? QStringList{QString()} : out;
}

} // namespace

QLabel* text(const QString& value, double size, QFont::Weight weight, const QColor& colour, QWidget* parent) {
    QLabel* label = makeLabel(value, size, weight, colour, parent);
    label->setMinimumWidth(0);
    // Ignoring the width hint lets a layout squeeze the label below the length of its text instead
    // of widening the window for a long name.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Taken after `makeLabel` has set the font and called `roomForAccents`, so that the height
    // hint reflects both.
    label->setMinimumHeight(label->sizeHint().height());
    return label;
}

QLabel* wrapping(const QString& value, double size, QFont::Weight weight, const QColor& colour,
                 QWidget* parent) {
    QLabel* label = makeLabel(value, size, weight, colour, parent);
    label->setWordWrap(true);
    // The layouts give it the height of its lines at the width it has. Its own hint is the height
    // at a width of its choosing (half of 80 characters for a few lines): as a least height it
    // would leave a blank band around a text that takes fewer lines at its real width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

QLabel* symbol(const QString& name, double size, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(Symbols::glyph(name), parent);
    // The size is scaled by 0.75, so 12 asks for a font of 9. `RoundButton` uses the same factor
    // to measure and to draw its symbol; the places change together.
    label->setFont(Symbols::font(size * 72.0 / 96.0));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

QLabel* dot(double side, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    setDot(label, side, colour);
    return label;
}

void setDot(QLabel* label, double side, const QColor& colour) {
    // Drawn at twice the resolution for sharp edges: a side of 7.5 gives 15 pixels. Once the ratio
    // is set, the painter works in logical units, hence the ellipse of `side` and not of its
    // double.
    QPixmap picture(int(std::ceil(side * 2)), int(std::ceil(side * 2)));
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0, 0, side, side));
    // The painter must let go of the pixmap before the label takes it.
    p.end();
    label->setPixmap(picture);
}

RoundButton::RoundButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RoundButton::setLook(const QColor& background, const QColor& foreground, double radius,
                          const QColor& border) {
    m_background = background;
    m_foreground = foreground;
    m_radius = radius;
    m_border = border;
    // Colours, radius and border play no part in the size hints, so a repaint is enough; the
    // symbol and the padding do, and their setters tell the layout.
    update();
}

void RoundButton::setSymbol(const QString& name, double size) {
    m_symbol = name;
    m_symbolSize = size;
    updateGeometry();
}

void RoundButton::setPadding(double horizontal, double vertical) {
    m_padH = horizontal;
    m_padV = vertical;
    updateGeometry();
}

QSize RoundButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    double w = metrics.horizontalAdvance(text()) + 2 * m_padH;
    // The hint estimates the symbol from its size, without loading its font: 12 gives 12 * 1.3 + 6
    // = 21.6. With a horizontal padding of 3 and no text, the button asks for 27.6, rounded up to
    // 28.
    if (!m_symbol.isEmpty()) w += m_symbolSize * 1.3 + 6;
    const double h = std::max(metrics.height(), m_minTextHeight) + 2 * m_padV;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

QSize RoundButton::minimumSizeHint() const {
    // Far narrower than the text, so a layout may shrink the button: 22 with the default padding
    // of 6.
    return {int(2 * m_padH + 10), sizeHint().height()};
}

double RoundButton::symbolWidth() const {
    if (m_symbol.isEmpty()) return 0;
    return QFontMetricsF(Symbols::font(m_symbolSize * 72.0 / 96.0))
               .horizontalAdvance(Symbols::glyph(m_symbol)) +
           6;
}

int RoundButton::heightForWidth(int width) const {
    const QFontMetricsF metrics(font());
    // Uses the same room as `paintEvent`, with the same floor of 10 that keeps the width positive
    // in a very narrow button.
    const int n =
        int(lines(text(), font(), std::max(10.0, width - 2 * m_padH - symbolWidth()), m_maxLines).size());
    return int(std::ceil(std::max(n * metrics.lineSpacing(), m_minTextHeight) + 2 * m_padV));
}

void RoundButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a border of width 1 wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_background;
    // A pressed button is a little more opaque, capped at 1, the highest alpha allowed.
    if (isDown()) fill.setAlphaF(std::min(1.0f, fill.alphaF() + 0.1f));
    p.setPen(m_border.isValid() && m_border.alpha() > 0 ? QPen(m_border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, m_radius, m_radius);

    const QRectF inner = QRectF(rect()).adjusted(m_padH, m_padV, -m_padH, -m_padV);
    p.setPen(m_foreground);
    const double symbolWidth = this->symbolWidth();
    const double room = std::max(10.0, inner.width() - symbolWidth);
    // One line gives up size first, down to its smallest scale, then is cut.
    const QFont textFont = m_maxLines == 1 ? fontToFit(font(), text(), room, m_smallest) : font();
    const QFontMetricsF metrics(textFont);
    const QStringList shown = lines(text(), textFont, room, m_maxLines);
    double textWidth = 0;
    for (const QString& line : shown)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // Symbol and text are centred as one block. With 100 inside, a symbol width of 18 and a text
    // of 40, the block is 58 wide: it starts 21 from the left, and the text 39.
    const double contentWidth = std::min(inner.width(), textWidth + symbolWidth);
    double x = m_centred ? inner.left() + (inner.width() - contentWidth) / 2 : inner.left();
    // The symbol font is asked only for a button that has a symbol (and so a size).
    const QFont symbolFont = m_symbol.isEmpty() ? font() : Symbols::font(m_symbolSize * 72.0 / 96.0);
    if (!m_symbol.isEmpty() && m_trailing) {
        p.setFont(symbolFont);
        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, Symbols::glyph(m_symbol));
    } else if (!m_symbol.isEmpty()) {
        p.setFont(symbolFont);
        p.drawText(QRectF(x, inner.top(), symbolWidth, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   Symbols::glyph(m_symbol));
        x += symbolWidth;
    }
    p.setFont(textFont);
    const double blockHeight = shown.size() * metrics.lineSpacing();
    double y = inner.top() + (inner.height() - blockHeight) / 2;
    const Qt::Alignment align = (m_centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    // Measured after `x` has moved past a leading symbol, so left-aligned text runs up to the
    // right padding.
    const double lineWidth = m_centred ? contentWidth - symbolWidth : inner.right() - x;
    for (const QString& line : shown) {
        p.drawText(QRectF(x, y, lineWidth, metrics.lineSpacing()), align, line);
        y += metrics.lineSpacing();
    }
}

MiniSwitch::MiniSwitch(QWidget* parent) : QAbstractButton(parent) {
    // Makes the base class flip the checked state on a click; `paintEvent` only reads it.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MiniSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? Color::tbrGreen() : Color::tbrButton());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At 26 by 15 the track is 24 by 13 and the knob 10 wide, with a margin of 1.5. The knob
    // starts at x = 2.5 when off and at 25 - 10 - 1.5 = 13.5 when on.
    const double d = track.height() - 3;
    const double x = isChecked() ? track.right() - d - 1.5 : track.left() + 1.5;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 1.5, d, d));
}

} // namespace vl::ArtViewStyle

#include "moc_ArtViewStyle.cpp"
