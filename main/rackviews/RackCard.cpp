/*
 * Draws one plug-in slot as a card and turns mouse input into calls to the closures its owner has
 * set. The geometry comes from a few shared functions of the card's width, title and state, which
 * painting, hit testing and the help texts all use, so what is drawn and what reacts stay aligned.
 * A press is only remembered in m_pressAt; a later move may turn it into a drag, and otherwise the
 * release makes it a click. Changes of title or width go through refit(), which fixes the widget's
 * size again before repainting.
 */
#include "RackCard.h"

#include "Latency.h"

#include "panels/PanelStyle.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace vl {

namespace {
// Measures for one card size. The two constants below fill the fields by position, so a new field
// must be added at the same place in both.
struct Sizes {
    double spacing, radius, name, initials, symbol, label, genericSpacing, badge, badgeX, badgeY, badgeMargin;
};
constexpr Sizes normal{6, 10, 13, 30, 28, 13, 8, 9.5, 7, 3, 7};
constexpr Sizes small{3, 7, 10.5, 18, 18, 10, 4, 7.5, 5, 2, 4};

const Sizes& sizes(double w) {
    return RackCard::compact(w) ? small : normal;
}

// Sizes are the layout's points, one logical pixel each.
QFont systemFont(double size, QFont::Weight weight) {
    return PanelStyle::font(size, weight);
}

// Converts pixels at 96 to the inch into points: 28 becomes 21.
QFont symbolFont(double size) {
    return Symbols::font(size * 72.0 / 96.0);
}

QColor faded(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// Grows leftwards from its top right corner, so a longer text keeps the right edge in place. At
// the normal size a text 20 wide gives a badge 34 wide, with 7 of padding on each side.
QRectF badgeRect(const QString& text, const Sizes& s, QPointF topRight) {
    const QFontMetricsF metrics(systemFont(s.badge, QFont::Black));
    const QSizeF size(metrics.horizontalAdvance(text) + 2 * s.badgeX, metrics.height() + 2 * s.badgeY);
    return QRectF(QPointF(topRight.x() - size.width(), topRight.y()), size);
}

void paintBadge(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, const Sizes& s) {
    p.setPen(Qt::NoPen);
    p.setBrush(faded(colour, 0.85));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Color::tbrText());
    p.setFont(systemFont(s.badge, QFont::Black));
    p.drawText(r, Qt::AlignCenter, text);
}
} // namespace

RackCard::RackCard(RackSlot slot, std::optional<QImage> image, bool isOpen, std::optional<double> latency,
                   QWidget* parent)
    : QWidget(parent), m_slot(std::move(slot)), m_image(std::move(image)), m_isOpen(isOpen),
      m_latency(latency) {
    setMouseTracking(true);
    setAcceptDrops(true);
    setToolTip(vl::tr("Click: open / close · drag: reorder · ON/OFF: bypass · right-click: move, remove"));
    refit();
}

void RackCard::setTitle(const QString& title) {
    m_title = title;
    refit();
}

// Crossing 150 also switches the set of sizes, so the height changes along with the width.
void RackCard::setCardWidth(double w) {
    m_w = w;
    refit();
}

// The label only replaces what fills the picture area, so the card keeps its size and a repaint is
// enough.
void RackCard::setGenerique(const QString& generique) {
    m_generique = generique;
    update();
}

// A compact card scales its picture with the width: 120 gives 74.4, rounded to 74. From 150 up the
// height stays at 112.
int RackCard::pictureHeight(double w) {
    return compact(w) ? int(std::round(0.62 * w)) : 112;
}

// "Channel EQ" gives "CE" and a single word gives one letter. Skipping empty parts means each word
// has a first character to take, even with double spaces; an empty name gives an empty text.
QString RackCard::initials(const QString& name) {
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; i < std::min<qsizetype>(2, words.size()); ++i)
        out += words.at(i).at(0);
    return out.toUpper();
}

// Tests a lower-case copy for fragments anywhere in the name, and the first match wins. A name
// that matches none comes back unchanged, in its own case.
QString RackCard::lecteur(const QString& name) {
    const QString lower = name.toLower();
    if (lower.contains(QStringLiteral("kontakt"))) return QStringLiteral("Kontakt Instrument");
    if (lower.contains(QStringLiteral("spitfire")) || lower.contains(QStringLiteral("labs")) ||
        lower.contains(QStringLiteral("bbc so")))
        return QStringLiteral("Spitfire");
    if (lower.contains(QStringLiteral("sine"))) return QStringLiteral("SINE");
    return name;
}

namespace {
double nameHeight(double w, bool titled) {
    const QFontMetricsF metrics(systemFont(sizes(w).name, QFont::DemiBold));
    return metrics.height() * (titled ? 2 : 1);
}
} // namespace

int RackCard::cardHeight(double w, bool titled) {
    return int(std::ceil(pictureHeight(w) + sizes(w).spacing + nameHeight(w, titled)));
}

void RackCard::refit() {
    setFixedSize(sizeHint());
    update();
}

QSize RackCard::sizeHint() const {
    return QSize(int(std::ceil(m_w)), cardHeight(m_w, !m_title.isEmpty()));
}

RackCard::Badges RackCard::badges() const {
    const Sizes& s = sizes(m_w);
    const QPointF corner(m_w - s.badgeMargin, s.badgeMargin);
    Badges out;
    out.bypass = badgeRect(m_slot.active ? QStringLiteral("ON") : QStringLiteral("OFF"), s, corner);
    // OPEN sits to the left of ON/OFF. At the normal size the gap is 4 + 14 = 18, which leaves 11
    // free beyond the enlarged click area of bypassBadge().
    if (m_isOpen)
        out.open = badgeRect(QStringLiteral("OPEN"), s,
                             QPointF(out.bypass.left() - 4 - 2 * s.badgeMargin, s.badgeMargin));
    return out;
}

// Larger than the painted badge by the margin on each side, to make it easier to hit. On a normal
// card of width 202 the badge's corner is at (195, 7), so this area reaches the card's top and
// right edges.
QRectF RackCard::bypassBadge() const {
    return badges().bypass.adjusted(-sizes(m_w).badgeMargin, -sizes(m_w).badgeMargin, sizes(m_w).badgeMargin,
                                    sizes(m_w).badgeMargin);
}

// A missing, zero or negative latency gives an empty rectangle, which paintEvent() and helpAt()
// both take as no chip. The width is the glyph, a gap of 3, the text and 6 of padding at each end:
// 10 and 30 give 55. It sits 6 from the picture's left and bottom edges.
QRectF RackCard::latencyChip() const {
    if (!m_latency || *m_latency <= 0) return {};
    const QFont textFont = systemFont(9.5, QFont::Black);
    const double width =
        QFontMetricsF(symbolFont(8.5)).horizontalAdvance(Symbols::glyph(QStringLiteral("timer"))) + 3 +
        QFontMetricsF(textFont).horizontalAdvance(Latency::text(*m_latency));
    const double height = QFontMetricsF(textFont).height() + 6;
    return QRectF(6, pictureHeight(m_w) - 6 - height, width + 12, height);
}

QString RackCard::helpAt(QPointF at) const {
    if (bypassBadge().contains(at))
        return m_slot.active ? vl::tr("Bypass the plugin") : vl::tr("Enable the plugin");
    if (latencyChip().contains(at)) return vl::tr("Latency of this plugin (default settings)");
    return vl::tr("Click: open / close · drag: reorder · ON/OFF: bypass · right-click: move, remove");
}

bool RackCard::event(QEvent* event) {
    // The help depends on the pointer's position, so it is shown from here. Passing the event on
    // would show the one fixed tool tip set in the constructor.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), helpAt(help->pos()), this);
        return true;
    }
    return QWidget::event(event);
}

void RackCard::paintEvent(QPaintEvent*) {
    const Sizes& s = sizes(m_w);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before save(), so it survives the restore() below and also dims the badges, chip and
    // name of a bypassed slot.
    p.setOpacity(m_slot.active ? 1.0 : 0.45);
    const QRectF area(0, 0, m_w, pictureHeight(m_w));
    QPainterPath clip;
    clip.addRoundedRect(area, s.radius, s.radius);
    p.save();
    // The rounded clip holds only until restore(); the name lies outside the picture area and
    // would vanish under it.
    p.setClipPath(clip);
    p.fillRect(area, Color::tbrPanel());
    auto gradient = [&] {
        QLinearGradient g(area.topLeft(), area.bottomRight());
        g.setColorAt(0, Color::tbrButton());
        g.setColorAt(1, Color::tbrPanel());
        p.fillRect(area, g);
    };
    const QColor ink = faded(Color::tbrText(), 0.85);
    // A generic label takes precedence over a picture, and the initials are used when there is
    // neither.
    if (!m_generique.isEmpty()) {
        gradient();
        const QFont symbol = symbolFont(s.symbol);
        QFont label = systemFont(s.label, QFont::Bold);
        const QFontMetricsF labelMetrics(label);
        const double width = labelMetrics.horizontalAdvance(m_generique);
        if (width > area.width() - 8)
            label.setPointSizeF(std::max(s.label * 0.7, s.label * (area.width() - 8) / width));
        const double symbolHeight = QFontMetricsF(symbol).height();
        // Symbol, gap and label are centred as one block, so the label is measured after any
        // change to its size.
        const double total = symbolHeight + s.genericSpacing + QFontMetricsF(label).height();
        const double top = area.center().y() - total / 2;
        p.setPen(ink);
        p.setFont(symbol);
        p.drawText(QRectF(0, top, m_w, symbolHeight), Qt::AlignCenter,
                   Symbols::glyph(QStringLiteral("pianokeys")));
        p.setFont(label);
        p.drawText(QRectF(0, top + symbolHeight + s.genericSpacing, m_w, QFontMetricsF(label).height()),
                   Qt::AlignCenter, m_generique);
    } else if (m_image && !m_image->isNull()) {
        // Fills the area and lets the clip cut the excess. A square picture in 202 by 112 is drawn
        // 202 by 202 from y = -45, losing 45 at the top and at the bottom.
        const QSizeF scaled = QSizeF(m_image->size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                           scaled.width(), scaled.height()),
                    *m_image);
    } else {
        gradient();
        p.setPen(ink);
        p.setFont(systemFont(s.initials, QFont::Black));
        p.drawText(area, Qt::AlignCenter, initials(m_title.isEmpty() ? m_slot.name : m_title));
    }
    p.restore();

    const Badges b = badges();
    if (m_isOpen) paintBadge(p, b.open, QStringLiteral("OPEN"), Color::tbrBlue(), s);
    paintBadge(p, b.bypass, m_slot.active ? QStringLiteral("ON") : QStringLiteral("OFF"),
               m_slot.active ? Color::tbrGreen() : Color::tbrAmber(), s);

    const QRectF chip = latencyChip();
    if (!chip.isEmpty()) {
        const double height = chip.height();
        p.setPen(Qt::NoPen);
        // Amber starts at 5 ms: 0.0034 s keeps the background colour, 0.012 s turns amber.
        p.setBrush(faded(*m_latency >= 0.005 ? Color::tbrAmber() : Color::tbrBg(), 0.85));
        p.drawRoundedRect(chip, height / 2, height / 2);
        p.setPen(Color::tbrText());
        p.setFont(symbolFont(8.5));
        p.drawText(chip.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   Symbols::glyph(QStringLiteral("timer")));
        p.setFont(systemFont(9.5, QFont::Black));
        p.drawText(chip.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, Latency::text(*m_latency));
    }

    QColor frame = Qt::transparent;
    // Being open outranks hovering. With neither, the colour stays transparent and no frame is
    // drawn.
    if (m_isOpen)
        frame = Color::tbrBlue();
    else if (m_hover)
        frame = faded(Color::tbrMuted(), 0.6);
    if (frame.alpha() > 0) {
        p.setPen(QPen(frame, 2));
        p.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to each side of its path, so moving the path in by 1 keeps the
        // frame inside the picture area.
        p.drawRoundedRect(area.adjusted(1, 1, -1, -1), s.radius - 1, s.radius - 1);
    }

    p.setPen(Color::tbrText());
    p.setFont(systemFont(s.name, QFont::DemiBold));
    const QRectF nameRect(0, area.bottom() + s.spacing, m_w, nameHeight(m_w, !m_title.isEmpty()));
    const QString name = m_title.isEmpty() ? m_slot.name : m_title;
    if (m_title.isEmpty()) {
        // A long name gives up size before it is cut.
        p.setFont(fontToFit(p.font(), name, m_w, 0.8));
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop,
                   QFontMetricsF(p.font()).elidedText(name, Qt::ElideRight, m_w));
    } else
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);
}

void RackCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_pressAt = event->position();
}

void RackCard::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking delivers moves with no button down, so the left button is checked here as
    // well as the remembered press.
    if (!draggable || !m_pressAt || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position() - *m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    // Forgets the press before the drag starts, so that a release afterwards is not taken for a
    // click too.
    m_pressAt.reset();
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(m_slot.id);
    drag->setMimeData(data);
    drag->setPixmap(grab().scaledToWidth(std::max(1, width() / 2), Qt::SmoothTransformation));
    drag->exec(Qt::MoveAction);
}

void RackCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressAt || event->button() != Qt::LeftButton) return;
    // The press point decides between badge and card, while the release only has to fall inside
    // the card. The press is cleared before a closure runs. A click on the badge with no onBypass
    // does nothing and does not fall through to action.
    const QPointF at = *m_pressAt;
    m_pressAt.reset();
    if (!rect().contains(event->position().toPoint())) return;
    if (bypassBadge().contains(at)) {
        if (onBypass) onBypass();
    } else if (action) {
        action();
    }
}

QMenu* RackCard::menu(QWidget* parent) {
    auto* m = new QMenu(parent);
    // Each item holds its own copy of the closure, so one set later does not reach a menu already
    // built. Items other than the moves appear even when their closure is unset, and then do
    // nothing.
    auto add = [m](const QString& text, const std::function<void()>& fn) {
        m->addAction(text, [fn] {
            if (fn) fn();
        });
    };
    add(m_slot.active ? vl::tr("Bypass") : vl::tr("Enable"), onBypass);
    if (onUp) add(vl::tr("Move Up"), onUp);
    if (onDown) add(vl::tr("Move Down"), onDown);
    m->addSeparator();
    add(vl::tr("Remove Plugin"), onRemove);
    m->addSeparator();
    add(vl::tr("Clear Thumbnail"), onDeleteThumb);
    return m;
}

void RackCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* m = menu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(event->globalPos());
}

void RackCard::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only if the drag was accepted on entry. Text of any origin is accepted;
    // whether it names a slot is for onDrop to decide.
    if (onDrop && event->mimeData()->hasText()) event->acceptProposedAction();
}

void RackCard::dropEvent(QDropEvent* event) {
    if (!onDrop || !event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    onDrop(event->mimeData()->text());
}

void RackCard::enterEvent(QEnterEvent*) {
    m_hover = true;
    // Repaints because the hover frame depends on m_hover.
    update();
}

void RackCard::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

} // namespace vl

#include "moc_RackCard.cpp"
