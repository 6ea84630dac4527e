/*
 * Draws a three-part word mark on one line, each part in its own font and colour. sizeHint() and
 * paintEvent() both walk runs(), so the reported width is the sum of the advances that place the
 * text. registerFonts() fills two process-wide family names, which runs() reads anew on each call.
 */
#include "TarnlyLogo.h"

#include "PanelStyle.h"
#include "symbols/Fonts.h"
#include "widgets/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vl {

namespace {

struct LogoFonts {
    QString medium;
    QString extraBold;
};

// Created on first use, so both names exist as empty strings even before registerFonts() has run.
LogoFonts& logoFonts() {
    static LogoFonts fonts;
    return fonts;
}

QFont logoFont(const QString& family, QFont::Weight weight, double size) {
    QFont f = PanelStyle::font(size, weight);
    // An empty name keeps the PanelStyle font, still at the requested size and weight.
    if (!family.isEmpty()) f.setFamily(family);
    return f;
}

} // namespace

TarnlyLogo::TarnlyLogo(double size, QWidget* parent) : QWidget(parent), m_size(size) {
    // Clicks on the mark go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TarnlyLogo::registerFonts() {
    static bool done = false;
    if (done) return;
    // Set before the registration, so a font that fails to load is not tried again.
    done = true;
    logoFonts().medium = Fonts::registerNamed(QStringLiteral("InterDisplay-Medium"));
    logoFonts().extraBold = Fonts::registerNamed(QStringLiteral("Sora-ExtraBold"));
}

QList<TarnlyLogo::Run> TarnlyLogo::runs() const {
    const QFont medium = logoFont(logoFonts().medium, QFont::Medium, m_size);
    const QFont extraBold = logoFont(logoFonts().extraBold, QFont::ExtraBold, m_size);
    return {{QStringLiteral("Vel"), medium, Color::tbrText()},
            {QStringLiteral("mor"), extraBold, Color::tbrText()},
            {QStringLiteral("Tarnly"), medium, Color::tbrBlue()}};
}

QSize TarnlyLogo::sizeHint() const {
    double width = 0, height = 0;
    for (const Run& run : runs()) {
        const QFontMetricsF m(run.font);
        width += m.horizontalAdvance(run.text);
        height = std::max(height, m.height());
    }
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void TarnlyLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    double x = 0;
    double ascent = 0;
    for (const Run& run : runs())
        ascent = std::max(ascent, QFontMetricsF(run.font).ascent());
    // All parts share one baseline, set by the largest ascent. With height 40, hint height 30 and
    // ascent 24, it lies at 5 + 24 = 29.
    const double baseline = (height() - sizeHint().height()) / 2.0 + ascent;
    for (const Run& run : runs()) {
        p.setFont(run.font);
        p.setPen(run.color);
        p.drawText(QPointF(x, baseline), run.text);
        x += QFontMetricsF(run.font).horizontalAdvance(run.text);
    }
}

} // namespace vl

#include "moc_TarnlyLogo.cpp"
