/*
 * Paints the library tab by hand and hosts it in a widget that can swap it. A tab's open state is
 * fixed at construction, where it also picks the tooltip, so a change of state means a new
 * LibraryTab given to TabHost::setRootView. The host's own layout and panel stay in place
 * meanwhile.
 */
#include "LibraryTab.h"

#include "PanelStyle.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vl {

LibraryTab::LibraryTab(bool open, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_open(open), m_action(std::move(action)) {
    setFixedSize(24, 112);
    setCursor(Qt::PointingHandCursor);
    setToolTip(vl::tr(open ? "Close the library" : "Open the library"));
    setAccessibleName(vl::tr("Library"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) m_action();
    });
}

void LibraryTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = 9;
    const QRectF box(0, 0, width(), height());
    QPainterPath shape;
    // Clockwise from the top left; the two curves round the right corners, and the left side stays
    // square.
    shape.moveTo(box.left(), box.top());
    shape.lineTo(box.right() - r, box.top());
    shape.quadTo(box.right(), box.top(), box.right(), box.top() + r);
    shape.lineTo(box.right(), box.bottom() - r);
    shape.quadTo(box.right(), box.bottom(), box.right() - r, box.bottom());
    shape.lineTo(box.left(), box.bottom());
    shape.closeSubpath();
    p.fillPath(shape, Color::tbrBlue());

    // A chevron, 8 pt of spacing, and the word turned a quarter clockwise in a 14 x 76 frame, the
    // whole centred.
    const QFont symbol = Symbols::font(10);
    const QFont text = PanelStyle::font(10.5, QFont::DemiBold);
    const QString glyph =
        Symbols::glyph(open() ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"));
    const int glyphH = QFontMetrics(symbol).height();
    // With a glyph 14 high the total is 98, so the content starts at (112 - 98) / 2 = 7.
    const double total = glyphH + 8 + 76;
    const double top = (height() - total) / 2;
    p.setPen(Qt::white);
    p.setFont(symbol);
    p.drawText(QRectF(0, top, width(), glyphH), Qt::AlignCenter, glyph);
    const QRectF word(0, top + glyphH + 8, width(), 76);
    p.save();
    // Turning about the word's centre lets the text be laid out in a level 76 x 14 box around the
    // origin, which then covers 14 x 76 on the tab.
    p.translate(word.center());
    p.rotate(90);
    p.setFont(text);
    p.drawText(QRectF(-38, -7, 76, 14), Qt::AlignCenter, vl::tr("Library"));
    p.restore();
}

TabHost::TabHost(LibraryTab* rootView, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setRootView(rootView);
}

void TabHost::setRootView(LibraryTab* rootView) {
    // The hosted tab is deleted first, so the argument must be a different one; null leaves the
    // host empty.
    delete m_root;
    m_root = rootView;
    if (rootView) layout()->addWidget(rootView);
}

} // namespace vl

#include "moc_LibraryTab.cpp"
