/*
 * Shows a status message as coloured text at the right or, when the message is empty, a drag hint
 * in a filled capsule with a hand symbol. set() stores the message and the busy flag, then asks
 * for a new layout and a repaint. sizeHint() and paintEvent() make the same empty-message test and
 * use the same font, so the requested room suits what is drawn.
 */
#include "AstuceGlisser.h"

#include "PatchViewsCommon.h"

#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QPainter>

#include <cmath>

namespace vl {

using namespace patchviews;

namespace {
QString hint() {
    return vl::tr("Drag a patch onto a track to replace it · below the last track to create a new one");
}
} // namespace

AstuceGlisser::AstuceGlisser(const QString& message, bool busy, QWidget* parent)
    : QWidget(parent), m_message(message), m_busy(busy) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AstuceGlisser::set(const QString& message, bool busy) {
    // Repeating the same state costs no layout or repaint.
    if (message == m_message && busy == m_busy) return;
    m_message = message;
    m_busy = busy;
    updateGeometry();
    update();
}

QColor AstuceGlisser::messageColor(const QString& message, bool busy) {
    // The check mark is tested before the busy flag, so a success stays green even while busy.
    if (message.startsWith(QStringLiteral("✓"))) return Color::tbrGreen();
    return busy ? Color::tbrMuted() : Color::tbrAmber();
}

QSize AstuceGlisser::sizeHint() const {
    const QFontMetricsF metrics(pointFont(13, QFont::DemiBold), this);
    if (!m_message.isEmpty()) return {int(std::ceil(metrics.horizontalAdvance(m_message))) + 4, 26};
    // Symbol 13, gap 6, side padding 20 and 4 spare: a text 500 wide asks for 543, and the capsule
    // then takes 539 of it.
    return {int(std::ceil(metrics.horizontalAdvance(hint()))) + 13 + 6 + 20 + 4, 26};
}

void AstuceGlisser::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(pointFont(13, QFont::DemiBold));
    const QRectF area = rect();
    if (!m_message.isEmpty()) {
        p.setPen(messageColor(m_message, m_busy));
        p.drawText(area, Qt::AlignVCenter | Qt::AlignRight,
                   p.fontMetrics().elidedText(m_message, Qt::ElideRight, int(area.width())));
        return;
    }
    const QString text = hint();
    const double textWidth = p.fontMetrics().horizontalAdvance(text);
    const double width = std::min(area.width(), textWidth + 13 + 6 + 20);
    // For a QRectF, right() is x plus width, so the capsule ends flush with the widget's right
    // edge.
    const QRectF capsule(area.right() - width, 0, width, area.height());
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Color::tbrAccent(), 0.85));
    p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    drawSymbol(p, QStringLiteral("hand.draw.fill"),
               QRectF(capsule.left() + 10, capsule.center().y() - 6.5, 13, 13), Qt::white);
    p.setPen(Qt::white);
    // The text starts 29 from the capsule's left and is 39 narrower than it: a capsule of 539
    // leaves exactly 500 for a text of 500.
    const QRectF textBox(capsule.left() + 10 + 13 + 6, 0, capsule.width() - 20 - 13 - 6, area.height());
    // Elided only when it does not fit: the box is as wide as the text when there is room.
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               textWidth <= textBox.width()
                   ? text
                   : p.fontMetrics().elidedText(text, Qt::ElideRight, int(textBox.width())));
}

} // namespace vl

#include "moc_AstuceGlisser.cpp"
