/*
 * Builds the small pieces of the classic column: a style sheet, a rule, a scroll area,
 * self-fitting labels and three painted buttons. The buttons take their content at construction
 * and offer no setter for it, so a change of state calls for a new button. Each one measures
 * itself in `sizeHint` and draws in `paintEvent` with the same fonts and paddings, and the two
 * must change together or text gets cut. Wrapped labels are prepared by `fitWrapped`, after which
 * an event filter calls `refit` whenever they are shown or resized.
 */
#include "ClassicParts.h"

#include "ClassicModel.h"
#include "library/CategoryTable.h"
#include "symbols/Symbols.h"
#include "widgets/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <cmath>

namespace vl {

namespace {

QFont textFont(double size, QFont::Weight weight) {
    QFont f;
    f.setPointSizeF(size);
    f.setWeight(weight);
    return f;
}

QFont symbolFont(double size, bool bold) {
    QFont f = Symbols::font(size);
    f.setBold(bold);
    return f;
}

// Rounds up so that a fractional text size still fits a whole-pixel widget: 48.2 becomes 49, where
// rounding down would clip the text.
int up(double value) {
    return static_cast<int>(std::ceil(value));
}

// Header geometry, in points.
constexpr double outerH = 8, outerV = 4, innerH = 12, innerV = 10, square = 21, gap = 9;

} // namespace

// The placeholders are filled by position, so the order of the colours matters; %3 serves both as
// the border and as the pressed background.
QString classicStyle() {
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 5px;"
               " padding: 2px 8px; font-size: 11pt; }"
               "QPushButton:hover { background: %4; }"
               "QPushButton:pressed { background: %3; }"
               "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
               "QScrollBar::handle:vertical { background: %5; border-radius: 3px; min-height: 24px;"
               " margin: 0 1px 0 1px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(Color::tbrText().name(), Color::tbrButton().name(), Color::tbrLine().name(),
             Color::tbrSelect().name(), Color::tbrMuted().name());
}

namespace {

// Watches a label for the moments when its width may have changed. It belongs on a QLabel only,
// because the watched object is cast without a check.
class WrapFitter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            refit(static_cast<QLabel*>(watched));
        // The event is never consumed, so the label still handles its own resize and show.
        return false;
    }
};

} // namespace

// The rule has no parent yet; the layout or widget that receives it takes ownership.
QWidget* horizontalRule() {
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    // A plain QWidget does not paint its palette's window colour unless this is set.
    rule->setAutoFillBackground(true);
    QPalette colors = rule->palette();
    colors.setColor(QPalette::Window, Color::tbrLine());
    rule->setPalette(colors);
    return rule;
}

QScrollArea* transparentScroll() {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which is why the horizontal bar can stay off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selector reaches the content widget through the viewport, so the content does not paint
    // over the column either.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

void refit(QLabel* label) {
    // Before the first layout there may be no usable width to wrap at; a later resize or show
    // brings the label back here.
    if (label->width() <= 0) return;
    const int needed = label->heightForWidth(label->width());
    // Setting the minimum height can trigger a new layout and another resize. The comparison ends
    // that round once the height is right, and it also lets the label shrink when it becomes
    // wider.
    if (needed > 0 && label->minimumHeight() != needed) label->setMinimumHeight(needed);
}

void fitWrapped(QLabel* label) {
    label->setWordWrap(true);
    // The width is whatever the row leaves it; its hint would widen the column.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label is the filter's parent, so both are destroyed together.
    label->installEventFilter(new WrapFitter(label));
}

// ---- Header ----

CategoryHeader::CategoryHeader(QString category, qsizetype count, bool narrowed, QWidget* parent)
    : QAbstractButton(parent), m_category(std::move(category)), m_count(count), m_narrowed(narrowed) {
    // From here on `m_category` is used, since the parameter has been moved from.
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Color::tbrBg());
    setPalette(colors);
    // A narrowed header is always narrowed to its own category, so the flag is turned back into
    // the optional that the tooltip function compares.
    const std::optional<QString> only = narrowed ? std::optional<QString>(m_category) : std::nullopt;
    setToolTip(ClassicModel::headerTooltip(only, m_category));
}

// Gives the same two symbols as `ClassicModel::headerSymbol`, chosen from the stored flag; keep
// them in step.
QString CategoryHeader::trailingSymbol() const {
    return m_narrowed ? QStringLiteral("xmark.circle.fill") : QStringLiteral("chevron.right");
}

// The width is only a starting hint, as the header expands horizontally. The height is 8 + 20 plus
// the taller of the square and the text line: 49 when the line is at most 21. The fixed vertical
// policy holds the header to it.
QSize CategoryHeader::sizeHint() const {
    const double line = std::max(square, QFontMetricsF(textFont(15, QFont::Medium)).height());
    return {300, up(2 * outerV + 2 * innerV + line)};
}

// Lays out from both ends: the tile from the left, then the trailing mark and the count from the
// right. The name is drawn last, in whatever is left between `x` and `right`.
void CategoryHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Color::tbrBg());
    // The extra half pixel centres the one-pixel outline on whole pixels, which keeps it sharp
    // under antialiasing.
    const QRectF box = QRectF(rect()).adjusted(outerH + 0.5, outerV + 0.5, -outerH - 0.5, -outerV - 0.5);
    p.setPen(QPen(QColor(72, 72, 72), 1));
    p.setBrush(QColor(42, 42, 42));
    p.drawRoundedRect(box, 9, 9);

    const QColor color = CategoryStyle::color(m_category);
    const double midY = box.center().y();
    double x = box.left() + innerH;
    const QRectF tile(x, midY - square / 2, square, square);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withAlpha(color, 0.16));
    p.drawRoundedRect(tile, 6, 6);
    p.setFont(symbolFont(10.5, true));
    p.setPen(color);
    p.drawText(tile, Qt::AlignCenter, Symbols::glyph(CategoryStyle::icon(m_category)));
    x = tile.right() + gap;

    const QFont trailing = symbolFont(11, true);
    const QString mark = Symbols::glyph(trailingSymbol());
    const double markW = QFontMetricsF(trailing).horizontalAdvance(mark);
    double right = box.right() - innerH;
    p.setFont(trailing);
    p.setPen(Color::tbrMuted());
    p.drawText(QRectF(right - markW, box.top(), markW, box.height()), Qt::AlignCenter, mark);
    // Moves the right edge past the mark, so the count ends one gap before it.
    right -= markW + gap;

    const QFont countFont = textFont(12, QFont::Normal);
    const QString count = QString::number(m_count);
    const double countW = QFontMetricsF(countFont).horizontalAdvance(count);
    // The pen is still the muted colour set for the mark.
    p.setFont(countFont);
    p.drawText(QRectF(right - countW, box.top(), countW, box.height()), Qt::AlignVCenter | Qt::AlignRight,
               count);
    right -= countW + gap;

    const QFont name = textFont(15, QFont::Medium);
    p.setFont(name);
    p.setPen(Color::tbrText());
    // In a very narrow header the two edges can cross; the width then stops at zero and does not
    // go negative.
    const double nameW = std::max(0.0, right - x);
    p.drawText(QRectF(x, box.top(), nameW, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(name).elidedText(m_category, Qt::ElideRight, nameW));
}

// ---- Chip ----

CategoryChip::CategoryChip(QString title, QString icon, QColor color, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_icon(std::move(icon)), m_color(std::move(color)), m_selected(selected) {
    // The title is kept as the button's own text, which `sizeHint` and `paintEvent` read back.
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor CategoryChip::symbolColor() const {
    return m_selected ? Color::tbrText() : m_color;
}

// With a glyph 12 wide and a title 50 wide, the width is 10 + 12 + 5 + 50 + 10 = 87.
QSize CategoryChip::sizeHint() const {
    const QFontMetricsF title(textFont(11.5, QFont::DemiBold));
    const QFontMetricsF symbol(symbolFont(10, true));
    const double w =
        10 + symbol.horizontalAdvance(Symbols::glyph(m_icon)) + 5 + title.horizontalAdvance(text()) + 10;
    return {up(w), up(std::max(title.height(), symbol.height()) + 12)};
}

void CategoryChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(outlined() ? QPen(Color::tbrLine(), 1) : QPen(Qt::NoPen));
    p.setBrush(m_selected ? Color::tbrAccent() : Color::tbrPanel());
    // A radius of half the height makes the ends full semicircles.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QFont symbol = symbolFont(10, true);
    const QString glyph = Symbols::glyph(m_icon);
    const double glyphW = QFontMetricsF(symbol).horizontalAdvance(glyph);
    p.setFont(symbol);
    p.setPen(symbolColor());
    p.drawText(QRectF(10, 0, glyphW, height()), Qt::AlignCenter, glyph);
    p.setFont(textFont(11.5, QFont::DemiBold));
    p.setPen(m_selected ? Color::tbrText() : Color::tbrMuted());
    // The 25 is the sum of the paddings in `sizeHint`, 10 + 5 + 10, so at the hinted width the
    // title gets at least its measured width.
    p.drawText(QRectF(10 + glyphW + 5, 0, width() - glyphW - 25, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}

// ---- Fold button ----

FoldButton::FoldButton(bool expanded, qsizetype total, QColor color, QWidget* parent)
    : QAbstractButton(parent), m_symbol(ClassicModel::foldSymbol(expanded)), m_color(std::move(color)) {
    // Title and symbol are both derived from `expanded` here and stay fixed for the button's life.
    setText(ClassicModel::foldTitle(expanded, total));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Same scheme as the chip, but with the title first and 12 at either end.
QSize FoldButton::sizeHint() const {
    const QFontMetricsF title(textFont(12, QFont::DemiBold));
    const QFontMetricsF symbol(symbolFont(12, true));
    const double w =
        12 + title.horizontalAdvance(text()) + 5 + symbol.horizontalAdvance(Symbols::glyph(m_symbol)) + 12;
    return {up(w), up(std::max(title.height(), symbol.height()) + 12)};
}

void FoldButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // There is no outline to centre, so the capsule fills the whole rectangle without the
    // half-pixel inset.
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withAlpha(m_color, 0.12));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QFont title = textFont(12, QFont::DemiBold);
    const double titleW = QFontMetricsF(title).horizontalAdvance(text());
    p.setFont(title);
    p.setPen(m_color);
    p.drawText(QRectF(12, 0, titleW, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    p.setFont(symbolFont(12, true));
    // The 29 is 12 + 5 + 12, the paddings of `sizeHint`; what remains is the symbol's own width.
    p.drawText(QRectF(12 + titleW + 5, 0, width() - titleW - 29, height()), Qt::AlignCenter,
               Symbols::glyph(m_symbol));
}

} // namespace vl

#include "moc_ClassicParts.cpp"
