/*
 * Paints one row by hand: icon, title and count from the left, an optional status line at the
 * right edge. set() stores the data and asks for a repaint; paintEvent() measures the status
 * first, because its width decides how much the title may use.
 */
#include "DrawerHeader.h"

#include "symbols/Symbols.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"

#include <QPainter>

#include <algorithm>

namespace vl {

namespace {

QFont systemFont(double pointSize, bool bold = false) {
    QFont font;
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

DrawerHeader::DrawerHeader(QWidget* parent) : QWidget(parent) {
    setFixedHeight(24);
    // Keeps clear of the scroll indicator in the card's trailing padding.
    setContentsMargins(0, 0, 8, 0);
}

// Keeps copies of both arguments, so the caller's objects need not outlive the call.
void DrawerHeader::set(const DrawerModel::Header& header,
                       const std::optional<DrawerModel::StatusLine>& status) {
    m_header = header;
    m_status = status;
    update();
}

void DrawerHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = contentsRect();
    double x = area.left();
    // Draws at x and then moves x past the text plus a gap of 8, so the order of the calls is the
    // order on screen.
    const auto draw = [&](const QFont& font, const QColor& color, const QString& text, double maxWidth) {
        const QFontMetricsF metrics(font);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, maxWidth);
        const double w = metrics.horizontalAdvance(shown);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(x, area.top(), w + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        x += w + 8;
    };
    {
        // Every symbol, glyph or shape of our own, is as wide as the font's glyphs.
        const QFont font = Symbols::font(15);
        const double w = QFontMetricsF(font).horizontalAdvance(Symbols::glyph(QStringLiteral("folder")));
        p.setPen(m_header.color);
        Symbols::draw(p, QRectF(x, area.top(), w + 1, area.height()), m_header.icon, font);
        x += w + 8;
    }

    // The status line takes what the title and the count leave (half the row at least), made
    // smaller down to 80 % before its end is cut.
    double statusW = 0;
    QFont statusFont = systemFont(11);
    const QFont titleFont = systemFont(15, true);
    const double countW = QFontMetricsF(systemFont(12)).horizontalAdvance(QString::number(m_header.count));
    if (m_status) {
        const double left =
            area.width() - x - QFontMetricsF(titleFont).horizontalAdvance(m_header.title) - countW - 28;
        // In a row 300 wide the status may use 150 even beside a long title, which is then elided.
        const double room = std::max(left, area.width() * 0.5);
        statusFont = fontToFit(statusFont, m_status->text, room, 0.8);
        // A short status takes just its own width and leaves the rest to the title.
        statusW = std::min(QFontMetricsF(statusFont).horizontalAdvance(m_status->text), room);
    }
    // The floor of 40 keeps the width positive when the status and the count use up the row.
    draw(titleFont, Color::tbrText(), m_header.title,
         std::max(40.0, area.width() - x - statusW - countW - 28));
    draw(systemFont(12), Color::tbrMuted(), QString::number(m_header.count), 60);
    if (m_status) {
        // Cuts the text only if it is still too wide at the reduced font size.
        const QString shown = QFontMetricsF(statusFont).elidedText(m_status->text, Qt::ElideRight, statusW);
        p.setFont(statusFont);
        p.setPen(m_status->color);
        p.drawText(QRectF(area.right() - statusW, area.top(), statusW, area.height()),
                   Qt::AlignVCenter | Qt::AlignRight, shown);
    }
}

} // namespace vl

#include "moc_DrawerHeader.cpp"
