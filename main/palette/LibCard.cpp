/*
 * Draws plug-in cards and turns mouse input on them into clicks, drags and menus. The functions in
 * LibCardGeometry supply the measures for both the painting and the widget's fixed size, so the
 * two stay in step. A card's visible state is its look: setLook() replaces all of it except the
 * hover flag, which the enter and leave events drive. The press position ties the mouse handlers
 * together: a left press on a draggable card sets it, and the start of a drag or a release clears
 * it.
 */
#include "LibCard.h"

#include "PluginDrag.h"

#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vl {

namespace {

constexpr double radius = 9;
constexpr double spacing = 6;

QFont systemFont(double pointSize, QFont::Weight weight) {
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QFont captionFont(double w) {
    return systemFont(LibCardGeometry::captionPointSize(w), QFont::DemiBold);
}

} // namespace

namespace LibCardGeometry {

int pictureHeight(double w) {
    // The default width of 132 gives 84.48, so 84.
    return static_cast<int>(std::round(w * 0.64));
}

QString initials(const QString& name) {
    // Skipping empty parts keeps double spaces from counting as words: "Big  blue box" gives "BB".
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString result;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        result += words[i].left(1);
    return result.toUpper();
}

double captionPointSize(double w) {
    // The limit is exclusive: 150 still gives 12.
    return w > 150 ? 13 : 12;
}

double fittedCaptionSize(const QString& name, double w) {
    // At 12 pt the caption can shrink to 9.6 pt.
    return fontToFit(captionFont(w), name, w, 0.8).pointSizeF();
}

QSizeF size(double w) {
    // Uses the caption font before any fitting, so cards of one width have one height whatever
    // their names.
    return {w, pictureHeight(w) + spacing + std::ceil(QFontMetricsF(captionFont(w)).height())};
}

QColor borderColor(bool selected, bool hover) {
    if (selected) return Color::tbrAmber();
    if (hover) return QColor::fromRgbF(0.93f, 0.62f, 0.12f);
    return Qt::transparent;
}

} // namespace LibCardGeometry

void paintLibCard(QPainter& p, QPointF origin, const LibCardLook& look) {
    const double w = look.w;
    const double h = LibCardGeometry::pictureHeight(w);
    const QRectF picture(origin, QSizeF(w, h));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Dims the picture, badges and caption of a hidden card; the eye mark at the end is drawn at
    // full opacity again.
    p.setOpacity(look.isHidden ? 0.3 : 1);

    QPainterPath rounded;
    rounded.addRoundedRect(picture, radius, radius);
    // This inner save confines the rounded clip to the picture; without the restore below, the
    // caption would be clipped away.
    p.save();
    p.setClipPath(rounded);
    p.fillRect(picture, Color::tbrPanel());
    if (!look.image.isNull()) {
        // The image is fitted whole and centred: 200 × 100 in a 132 × 84 picture becomes 132 × 66,
        // with 9 of the panel colour showing above and below.
        const QSizeF fitted = QSizeF(look.image.size()).scaled(picture.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(picture.center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, look.image);
    } else {
        QLinearGradient gradient(picture.topLeft(), picture.bottomRight());
        gradient.setColorAt(0, Color::withAlpha(Color::tbrAccent(), 0.45));
        gradient.setColorAt(1, Color::tbrPanel());
        p.fillRect(picture, gradient);
        p.setFont(systemFont(24, QFont::Black));
        p.setPen(Color::withAlpha(Color::tbrText(), 0.85));
        p.drawText(picture, Qt::AlignCenter, LibCardGeometry::initials(look.plugin.name));
    }
    p.restore();

    const QColor border = LibCardGeometry::borderColor(look.isSelected, look.hover);
    if (border.alpha() > 0) {
        p.setPen(QPen(border, 3));
        p.setBrush(Qt::NoBrush);
        // A pen 3 wide straddles its path, so moving the path in by 1.5 keeps the whole stroke
        // inside the picture; the radius shrinks by the same amount to stay concentric.
        p.drawRoundedRect(picture.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    }

    if (look.isFavorite) {
        const QRectF badge(picture.topLeft() + QPointF(4, 4), QSizeF(21, 21));
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withAlpha(Color::tbrBg(), 0.7));
        p.drawEllipse(badge);
        p.setFont(Symbols::font(11));
        p.setPen(Color::tbrAmber());
        p.drawText(badge, Qt::AlignCenter, Symbols::glyph(QStringLiteral("star.fill")));
    }

    if (look.isNew) {
        const QFont font = systemFont(8.5, QFont::Black);
        const QString text = tr("NEW");
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
        // Placed from the right edge, so a longer translation widens the badge to the left. The 12
        // added to the text width leaves 6 at each side.
        const QRectF badge(QPointF(picture.right() - 5 - size.width(), picture.top() + 5), size);
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withAlpha(Color::tbrGreen(), 0.9));
        p.drawRoundedRect(badge, size.height() / 2, size.height() / 2);
        p.setFont(font);
        p.setPen(Color::tbrText());
        p.drawText(badge, Qt::AlignCenter, text);
    }

    // A long name gives up size before it is cut; its line keeps the full font's height.
    QFont caption = captionFont(w);
    // A shared size from the builder wins; zero makes the card fit its own name.
    caption.setPointSizeF(look.captionSize > 0 ? look.captionSize
                                               : LibCardGeometry::fittedCaptionSize(look.plugin.name, w));
    const QFontMetricsF metrics(caption);
    const QRectF captionRect(origin.x(), picture.bottom() + spacing, w,
                             std::ceil(QFontMetricsF(captionFont(w)).height()));
    p.setFont(caption);
    p.setPen(Color::tbrText());
    // Measured with the fitted font, so the name is cut only if it is still too wide at the size
    // chosen above.
    p.drawText(captionRect, Qt::AlignCenter, metrics.elidedText(look.plugin.name, Qt::ElideRight, w));

    p.setOpacity(1);
    if (look.isHidden) {
        QFont eye = Symbols::font(22);
        eye.setBold(true);
        const QSizeF card = LibCardGeometry::size(w);
        QRectF mark(origin, card);
        // The mark is centred on the whole card, caption included, so it is moved up towards the
        // middle of the picture.
        mark.translate(0, -10);
        p.setFont(eye);
        p.setPen(Color::tbrText());
        p.drawText(mark, Qt::AlignCenter, Symbols::glyph(QStringLiteral("eye.slash.fill")));
    }
    p.restore();
}

LibCard::LibCard(LibCardLook look, std::function<void()> action, MenuBuilder menu,
                 std::function<void()> onHoverStart, QWidget* parent)
    : QWidget(parent), m_look(std::move(look)), m_action(std::move(action)), m_menu(std::move(menu)),
      m_onHoverStart(std::move(onHoverStart)) {
    // A hover flag in the look passed in is dropped, as the pointer has not entered the new
    // widget. The size comes last because sizeHint() reads m_look.
    m_look.hover = false;
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
}

void LibCard::setLook(LibCardLook look) {
    look.hover = m_look.hover;
    // Must be compared before the move overwrites the old width. Width is the only part of the
    // look that the card's size depends on.
    const bool resized = look.w != m_look.w;
    m_look = std::move(look);
    if (resized) setFixedSize(sizeHint());
    update();
}

void LibCard::setHovered(bool hovered) {
    // Avoids a repaint when nothing changes.
    if (hovered == m_look.hover) return;
    m_look.hover = hovered;
    update();
}

QSize LibCard::sizeHint() const {
    return LibCardGeometry::size(m_look.w).toSize();
}

void LibCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintLibCard(p, QPointF(0, 0), m_look);
}

void LibCard::enterEvent(QEnterEvent*) {
    setHovered(true);
    if (m_onHoverStart) m_onHoverStart();
}

void LibCard::leaveEvent(QEvent*) {
    setHovered(false);
}

void LibCard::mousePressEvent(QMouseEvent* event) {
    // Only draggable cards record the press, so on the others mouseMoveEvent() returns at once.
    if (event->button() == Qt::LeftButton && m_draggable) m_pressAt = event->position();
}

void LibCard::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)) return;
    // Adds the horizontal and vertical distances: with a threshold of 10, a move of 6 and 3 makes
    // 9 and does not start a drag.
    if ((event->position() - *m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before exec(), which blocks until the drop, so further moves cannot start a second
    // drag from the same press.
    m_pressAt.reset();
    if (m_dragStarted) m_dragStarted();
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the mime data.
    drag->setMimeData(PluginDrag::mimeData(m_look.plugin.name));
    drag->exec(Qt::CopyAction);
}

void LibCard::mouseReleaseEvent(QMouseEvent* event) {
    m_pressAt.reset();
    // The click counts on release, and only inside the card, so sliding off before letting go
    // cancels it. The press position is not consulted, because cards that cannot be dragged do not
    // record one.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

void LibCard::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_menu) return;
    // The menu can live on the stack because exec() returns only once it has closed. If the
    // builder adds nothing, no menu opens.
    QMenu menu(this);
    m_menu(menu);
    if (!menu.isEmpty()) menu.exec(event->globalPos());
}

} // namespace vl

#include "moc_LibCard.cpp"
