/*
 * Draws one shortcut as a button whose height follows its label. heightForWidth() and paintEvent()
 * both break the label through labelLines(), which gets its width from labelWidth(), so measured
 * and drawn lines agree. Heights are cached by width until setItem() brings a different item.
 * Hover and flash changes only repaint, while a left press followed by a left release inside the
 * row runs the callback.
 */
#include "ShortcutRow.h"

#include "PanelStyle.h"
#include "shortcuts/Live.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace vl {

namespace {
constexpr double spacing = 6;
constexpr double minimumGap = 4;
} // namespace

ShortcutRow::ShortcutRow(Raccourci item, Live& live, OnRun onRun, bool compact, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_live(live), m_onRun(std::move(onRun)), m_compact(compact) {
    // Width -1 marks an empty slot. Slots left at zero would answer a request for width 0 with
    // height 0 instead of measuring.
    m_heights.fill({-1, 0});
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The row repaints on any flash change, not just its own, because it must also lose its colour
    // when the flash ends or moves to another item; background() compares the ids.
    connect(&m_live, &Live::flashChanged, this, [this] { update(); });
}

void ShortcutRow::setItem(const Raccourci& item) {
    if (item == m_item) return;
    m_item = item;
    // The cached heights belong to the old label and hint. They are emptied before
    // updateGeometry(), so the parent layout's next question is measured afresh.
    m_heights.fill({-1, 0});
    updateGeometry();
    update();
}

void ShortcutRow::setHover(bool hover) {
    if (hover == m_hover) return;
    m_hover = hover;
    update();
}

QString ShortcutRow::hint() const {
    if (m_item.kind == Raccourci::Kind::keys) return m_item.keyLabel;
    if (m_item.kind == Raccourci::Kind::sequence)
        return vl::trCount("%lld actions", static_cast<long long>(m_item.steps.size()),
                           static_cast<long long>(m_item.steps.size()));
    // Other kinds have no hint: labelWidth() then gives the label the freed space and paintEvent()
    // stops after the label.
    return {};
}

QFont ShortcutRow::labelFont() const {
    return m_compact ? PanelStyle::font(12) : PanelStyle::font(12.5, QFont::Medium);
}

QFont ShortcutRow::hintFont() const {
    if (m_item.kind == Raccourci::Kind::sequence) return PanelStyle::font(10);
    return m_compact ? PanelStyle::font(11) : PanelStyle::monospaced(10);
}

QColor ShortcutRow::hintColor() const {
    return m_item.kind == Raccourci::Kind::sequence ? Color::tbrBlue() : Color::tbrMuted();
}

// At normal size and width 200, the inner width is 200 - 18 = 182. Without a hint the label gets
// 182 - 10 = 172; a hint 40 wide leaves 182 - 56 = 126.
double ShortcutRow::labelWidth(double width) const {
    const double inner = width - 2 * (m_compact ? 8 : 9);
    const QString h = hint();
    // Label, spacing, a flexible gap, and the hint after one more spacing.
    const double rest = h.isEmpty()
                            ? spacing + minimumGap
                            : spacing + minimumGap + spacing + QFontMetricsF(hintFont()).horizontalAdvance(h);
    // A very narrow row or a long hint can make the difference negative; the text layout still
    // gets a positive line width.
    return std::max(1.0, inner - rest);
}

QStringList ShortcutRow::labelLines(double width) const {
    const double w = labelWidth(width);
    const QFontMetricsF metrics(labelFont());
    // Only the first line's break comes from the layout. Where a second line starts, its offset is
    // kept and the whole rest of the label is elided into that line, which holds the limit of two.
    QTextLayout layout(m_item.label, labelFont());
    layout.beginLayout();
    QStringList lines;
    int secondStart = -1;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(w);
        if (lines.size() == 1) {
            secondStart = line.textStart();
            break;
        }
        lines.append(m_item.label.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (secondStart >= 0)
        lines.append(metrics.elidedText(m_item.label.mid(secondStart).trimmed(), Qt::ElideRight, w));
    // An empty label still counts as one line, so the row keeps a usable height.
    if (lines.isEmpty()) lines.append(QString());
    return lines;
}

QColor ShortcutRow::background() const {
    // The flash is tested first and so covers the hover colour while it lasts.
    if (m_live.flashID() == m_item.id)
        return PanelStyle::faded(m_live.flashOK() ? Color::tbrGreen() : Color::tbrAmber(), 0.35);
    return m_hover ? Color::tbrSelect() : Color::tbrPanel();
}

int ShortcutRow::heightForWidth(int width) const {
    for (const auto& [w, h] : m_heights)
        if (w == width) return h;
    const double vpad = m_compact ? 5 : 6;
    const double labelHeight = labelLines(width).size() * QFontMetricsF(labelFont()).lineSpacing();
    const double hintHeight = hint().isEmpty() ? 0 : QFontMetricsF(hintFont()).height();
    // The taller side decides: two label lines of 15 beside a hint of 12 give 30 + 12 = 42 at
    // normal size.
    const int height = int(std::ceil(std::max(labelHeight, hintHeight) + 2 * vpad));
    // The slots are filled in turn, so a fifth width replaces the oldest entry.
    m_heights[m_nextHeight] = {width, height};
    m_nextHeight = (m_nextHeight + 1) % m_heights.size();
    return height;
}

QSize ShortcutRow::sizeHint() const {
    const int w = 200;
    return {w, heightForWidth(w)};
}

QSize ShortcutRow::minimumSizeHint() const {
    // The height is the one for 200, because at 40 a normal row without a hint has only 40 - 18 -
    // 10 = 12 left for its label and ordinary labels would wrap.
    return {40, heightForWidth(200)};
}

void ShortcutRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = m_compact ? 5 : 7;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(shape, background());

    const double hpad = m_compact ? 8 : 9;
    const QStringList lines = labelLines(width());
    const QFontMetricsF labelMetrics(labelFont());
    const double labelHeight = lines.size() * labelMetrics.lineSpacing();
    // drawText() at a point expects the baseline, hence the ascent added to the top of the centred
    // block.
    double y = (height() - labelHeight) / 2 + labelMetrics.ascent();
    p.setFont(labelFont());
    p.setPen(Color::tbrText());
    for (const QString& line : lines) {
        p.drawText(QPointF(hpad, y), line);
        y += labelMetrics.lineSpacing();
    }

    const QString h = hint();
    if (h.isEmpty()) return;
    const QFontMetricsF hintMetrics(hintFont());
    p.setFont(hintFont());
    p.setPen(hintColor());
    const double x = width() - hpad - hintMetrics.horizontalAdvance(h);
    p.drawText(QPointF(x, (height() - hintMetrics.height()) / 2 + hintMetrics.ascent()), h);
}

void ShortcutRow::enterEvent(QEnterEvent*) {
    setHover(true);
}

void ShortcutRow::leaveEvent(QEvent*) {
    setHover(false);
}

void ShortcutRow::mousePressEvent(QMouseEvent* event) {
    // Pressing another button clears the mark. QWidget's own handler is not called, since it would
    // ignore the event and pass it on to the parent.
    m_pressed = event->button() == Qt::LeftButton;
}

void ShortcutRow::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the row is no click, so dragging off cancels it.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (!click || !m_onRun) return;
    // The run may rebuild the view that holds this row: it works on copies.
    const OnRun onRun = m_onRun;
    onRun(Raccourci(m_item));
}

} // namespace vl

#include "moc_ShortcutRow.cpp"
