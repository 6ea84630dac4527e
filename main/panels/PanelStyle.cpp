/*
 * Converts the layout's pixel-based sizes into Qt point sizes, and paints named symbols into icons
 * for the panels' buttons.
 */
#include "PanelStyle.h"

#include "widgets/DarkBackground.h"
#include "widgets/Theme.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace vl::PanelStyle {

namespace {
// Qt's point is 1/72 inch at the desktop's 96 logical dots per inch.
constexpr double pointsPerPixel = 72.0 / 96.0;
} // namespace

QFont font(double size, QFont::Weight weight) {
    QFont f;
    f.setPointSizeF(size * pointsPerPixel);
    f.setWeight(weight);
    return f;
}

QFont monospaced(double size) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(size * pointsPerPixel);
    return f;
}

QColor faded(const QColor& color, double opacity) {
    QColor c = color;
    // Opacity multiplies the colour's own alpha: a colour already at 0.5, faded by 0.6, ends at
    // 0.3.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

void darkAppearance(QWidget* widget) {
    widget->setPalette(darkPalette(widget->palette()));
}

} // namespace vl::PanelStyle

#include "symbols/Symbols.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace vl::PanelStyle {

QIcon symbolIcon(const QString& name, double size, const QColor& color) {
    // The square is a quarter larger than the symbol, rounded up: size 12 gives a side of 15,
    // backed by 30 x 30 pixels at ratio 2.
    const int side = int(std::ceil(size * 1.25));
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    Symbols::draw(p, QRectF(0, 0, side, side), name, Symbols::font(size * 72.0 / 96.0 * 1.2));
    p.end();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    // The same pixmap for the disabled state keeps Qt from greying it.
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

} // namespace vl::PanelStyle
