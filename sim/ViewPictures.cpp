/*
 * Paints a tree of views into an image, choosing the shape and colours of each view by its role.
 * Drawing sets up the scale, font, origin and clip once, then a recursive walk paints each view
 * before its children, so children lie over their parent and later siblings over earlier ones.
 * Frames are used as they are, in screen coordinates, and the views are only read.
 */
#include "ViewPictures.h"

#include "ax/Attributes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vl::sim {

namespace {

const QColor kBackground(0x2b, 0x2b, 0x2e);
const QColor kPanel(0x35, 0x35, 0x39);
const QColor kControl(0x4a, 0x4a, 0x50);
const QColor kFieldColour(0x1e, 0x1e, 0x21);
const QColor kLine(0x5a, 0x5a, 0x60);
const QColor kText(0xe6, 0xe6, 0xe8);
const QColor kMuted(0x9a, 0x9a, 0xa2);
const QColor kSelection(0x2f, 0x6f, 0xd6);

// The first non-empty of value, title and description. A text field holding "Bass" therefore shows
// "Bass" even when it has a title.
QString label(const View& v) {
    const QString text = v.text();
    if (!text.isEmpty()) return text;
    if (!v.title.isEmpty()) return v.title;
    return v.description;
}

// A missing attribute, or one that holds no boolean, counts as not selected.
bool selected(const View& v) {
    const auto it = v.extra.constFind(ax::attr::kSelected);
    return it != v.extra.constEnd() && it->toBool().value_or(false);
}

// Keeps 4 points free on each side, hence the 8 taken off the width for eliding. The max keeps
// that width from going negative for a rectangle narrower than 8.
void text(QPainter& p, const QRectF& r, const QString& s, const QColor& ink, Qt::Alignment align) {
    if (s.isEmpty()) return;
    p.setPen(ink);
    const QFontMetricsF metrics(p.font());
    p.drawText(r.adjusted(4, 0, -4, 0), int(align | Qt::AlignVCenter),
               metrics.elidedText(s, Qt::ElideRight, std::max(0.0, r.width() - 8)));
}

} // namespace

QString ViewPictures::face(const View& control, double room, const QFont& font) {
    const QString shown = label(control);
    // Only a control with neither value nor title may turn into a symbol; with either of them the
    // full label is returned, and the drawing elides it if it is too long.
    const bool iconOnly = control.text().isEmpty() && control.title.isEmpty();
    if (!iconOnly || QFontMetricsF(font).horizontalAdvance(shown) <= room) return shown;
    return control.role == ax::role::kMenuButton ? QStringLiteral("⋯") : QStringLiteral("✕");
}

namespace {

// A hidden view hides its whole subtree. A view with an empty frame draws nothing itself, but its
// children are still visited.
void paint(QPainter& p, const View& v) {
    if (v.hidden) return;
    const QRectF r = v.frame;
    const QString& role = v.role;
    if (!r.isEmpty()) {
        if (role == ax::role::kWindow) {
            p.fillRect(r, kBackground);
        } else if (role == QLatin1String("AXSheet")) {
            p.setPen(kLine);
            p.setBrush(kPanel);
            p.drawRoundedRect(r, 6, 6);
        } else if (role == ax::role::kButton || role == ax::role::kPopUpButton ||
                   role == ax::role::kMenuButton || role == ax::role::kCheckBox ||
                   role == ax::role::kRadioButton) {
            p.setPen(Qt::NoPen);
            p.setBrush(v.enabled ? kControl : kPanel);
            p.drawRoundedRect(r, 4, 4);
            // The room passed here is the width that the text helper leaves: a button 30 points
            // wide has 22, so an icon button with a wider description gets its symbol instead of
            // an elided word.
            text(p, r, ViewPictures::face(v, r.width() - 8, p.font()), v.enabled ? kText : kMuted,
                 Qt::AlignHCenter);
        } else if (role == ax::role::kTextField || role == ax::role::kSearchField ||
                   role == ax::role::kComboBox || role == ax::role::kTextArea) {
            p.setPen(kLine);
            p.setBrush(kFieldColour);
            p.drawRoundedRect(r, 4, 4);
            const QString value = v.text();
            text(p, r, value.isEmpty() ? v.description : value, value.isEmpty() ? kMuted : kText,
                 Qt::AlignLeft);
        } else if (role == ax::role::kStaticText) {
            text(p, r, label(v), kText, Qt::AlignLeft);
        } else if (role == ax::role::kMenuItem || role == QLatin1String("AXRow") ||
                   role == QLatin1String("AXCell")) {
            if (selected(v)) p.fillRect(r, kSelection);
            // A row with children leaves the text to them; drawing its own label too would put one
            // over the other.
            if (v.children().empty()) text(p, r, label(v), kText, Qt::AlignLeft);
        } else if (role == ax::role::kList || role == ax::role::kTable || role == ax::role::kOutline ||
                   role == ax::role::kScrollArea || role == ax::role::kMenu) {
            p.setPen(kLine);
            p.setBrush(kFieldColour);
            p.drawRect(r);
        } else if (role == ax::role::kGroup && v.children().empty() && !label(v).isEmpty()) {
            text(p, r, label(v), kMuted, Qt::AlignLeft);
        }
    }
    for (const auto& child : v.children())
        paint(p, *child);
}

} // namespace

QImage ViewPictures::draw(const View& root, const QRectF& area) {
    // Twice the area in pixels: 300 by 200 points give 600 by 400. With the ratio set before the
    // painter starts, the painting code goes on counting in points.
    QImage image((area.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    // Brings the area's top left corner to the image's origin. The clip comes after it, so that it
    // too is read in screen coordinates.
    p.translate(-area.topLeft());
    p.setClipRect(area);
    paint(p, root);
    return image;
}

QImage ViewPictures::drawAlone(const View& view) {
    return draw(view, view.frame);
}

} // namespace vl::sim
