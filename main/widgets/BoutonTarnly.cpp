/*
 * Paints a text button wholly by itself, without the style's frame. sizeHint() adds margins around
 * the label and the icon, and paintEvent() centres the two in the size the button was given.
 */
#include "BoutonTarnly.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vl {

namespace {

constexpr int hMargin = 12;
constexpr int vMargin = 6;
constexpr double rayon = 6;
constexpr int espaceSymbole = 4;

} // namespace

BoutonTarnly::BoutonTarnly(const QString& text, bool principal, QWidget* parent)
    : QPushButton(text, parent), m_principal(principal) {
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    // Fixed both ways, the button is held by a layout at its sizeHint(), whatever room is left
    // over.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A text 40 px wide asks for 40 + 2 * 12 = 64; a 16 px icon adds 16 + 4, making 84. The height
// counts the text line only.
QSize BoutonTarnly::sizeHint() const {
    const QFontMetrics m(font());
    const int symbole = icon().isNull() ? 0 : iconSize().width() + espaceSymbole;
    return {m.horizontalAdvance(text()) + symbole + 2 * hMargin, m.height() + 2 * vMargin};
}

void BoutonTarnly::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), rayon, rayon);
    p.setOpacity(isDown() ? 0.7 : 1.0);
    p.fillPath(forme, m_principal ? Color::tbrBlue() : Color::tbrButton());
    p.setOpacity(1.0);
    p.setPen(m_principal ? QColor(Qt::white) : Color::tbrText());
    if (icon().isNull()) {
        p.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The symbol before the title, the two centred together.
    const QSize taille = iconSize();
    const int buttonWidth = taille.width() + espaceSymbole + QFontMetrics(font()).horizontalAdvance(text());
    // With those numbers the content is 60 wide and starts at x = 12 in a button of 84, its text
    // at 32.
    const int x = (width() - buttonWidth) / 2;
    icon().paint(&p, QRect(x, (height() - taille.height()) / 2, taille.width(), taille.height()));
    // The rectangle runs past the right edge; since the text is aligned left, only its start
    // matters.
    p.drawText(QRect(x + taille.width() + espaceSymbole, 0, width(), height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace vl

#include "moc_BoutonTarnly.cpp"
