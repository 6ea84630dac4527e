/*
 * Draws one row of the palette column and turns the mouse over it into calls on the shared
 * PaletteState. The row keeps no open flag of its own: it compares the state's open key with its
 * own key and repaints on openCatChanged. Entering and leaving go through the state's delayed
 * hover, while a left click opens or closes the drawer directly. Painting, tooltip and click share
 * one badge rectangle, so the badge reacts where it is drawn. Menu entries, accepted drops and
 * badge clicks are handed to the Actions callbacks.
 */
#include "PaletteRow.h"

#include "PaletteState.h"
#include "library/FolderStore.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vl {

namespace {

constexpr double leading = 8;
constexpr double chevronW = 9;
constexpr double spacing = 10;
constexpr double tile = 42;
// Left edge of the label and the count line: 8 + 9 + 10 + 42 + 10 = 79. badgeRect starts from it
// too, so both texts and the badge move together.
constexpr double textX = leading + chevronW + spacing + tile + spacing;
// The badge's eye: the symbol at 9.5 pt.
constexpr double eyeW = 13;

QFont systemFont(double pointSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

// The label's font: 15 pt, down to 80 % when the text is too long for `width`.
QFont labelFont(const QString& label, double width) {
    QFont font = systemFont(15, QFont::DemiBold);
    // Seven sizes are tried, from 15 down to 12 in half points. When even 12 is too wide the loop
    // ends with the font at 12, and paintEvent then shortens the text with an ellipsis.
    for (double size = 15; size >= 12; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(label) <= width) break;
    }
    return font;
}

} // namespace

PaletteRow::PaletteRow(PaletteColumnModel::Row row, PaletteState& pal, Actions actions, QWidget* parent)
    : QWidget(parent), m_row(std::move(row)), m_pal(pal), m_actions(std::move(actions)) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row parameter has been moved from by now, so the body must read the members.
    setToolTip(PaletteColumnModel::rowTooltip(m_row.label, m_row.unit));
    setAcceptDrops(!m_actions.dropType.isEmpty());
    // The signal does not say which key changed, so each row repaints: the one that lost the
    // drawer as well as the one that got it.
    connect(&m_pal, &PaletteState::openCatChanged, this, qOverload<>(&QWidget::update));
}

bool PaletteRow::isOpen() const {
    return m_pal.openCat() == m_row.key;
}

QRectF PaletteRow::badgeRect() const {
    // An empty rectangle contains no point, so without hidden plug-ins neither the tooltip nor a
    // click can hit the badge.
    if (m_row.hiddenCount <= 0) return {};
    // Must measure the same text in the same font as paintEvent draws, or the badge would overlap
    // the count line or drift away from it.
    const double countW = QFontMetricsF(systemFont(11))
                              .horizontalAdvance(PaletteColumnModel::countLine(m_row.count, m_row.unit));
    const double numberW =
        QFontMetricsF(systemFont(11)).horizontalAdvance(QString::number(m_row.hiddenCount));
    const double w = eyeW + 2 + numberW;
    return {textX + countW + 4, height / 2.0 + 1, w, 15};
}

void PaletteRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool open = isOpen();
    // Half a pixel inwards, so that the one-pixel outline falls on whole pixels and is not cut off
    // at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(open ? Color::tbrAccent() : Color::tbrLine(), 1));
    p.setBrush(open ? Color::tbrSelect() : Color::tbrPanel());
    p.drawRoundedRect(r, 12, 12);

    const double midY = height / 2.0;
    QFont chevron = Symbols::font(9);
    chevron.setBold(true);
    p.setFont(chevron);
    p.setPen(open ? Color::tbrText() : Color::withAlpha(Color::tbrMuted(), 0.45));
    p.drawText(QRectF(leading, midY - 8, chevronW, 16), Qt::AlignCenter,
               Symbols::glyph(QStringLiteral("chevron.left")));

    const QRectF tileRect(leading + chevronW + spacing, midY - tile / 2, tile, tile);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withAlpha(m_row.color, 0.16));
    p.drawRoundedRect(tileRect, 10, 10);
    p.setPen(m_row.color);
    Symbols::draw(p, tileRect, m_row.icon, Symbols::font(20));

    // 10 pixels stay free on the right: a row 300 wide leaves 300 - 10 - 79 = 211 for the text.
    const double textW = width() - 10 - textX;
    const QFont label = labelFont(m_row.label, textW);
    p.setFont(label);
    p.setPen(Color::tbrText());
    const QString shown = QFontMetricsF(label).elidedText(m_row.label, Qt::ElideRight, textW);
    p.drawText(QRectF(textX, midY - 20, textW, 20), Qt::AlignLeft | Qt::AlignBottom, shown);

    const QFont small = systemFont(11);
    p.setFont(small);
    p.setPen(Color::tbrMuted());
    p.drawText(QRectF(textX, midY + 1, textW, 15), Qt::AlignLeft | Qt::AlignVCenter,
               PaletteColumnModel::countLine(m_row.count, m_row.unit));
    const QRectF badge = badgeRect();
    if (!badge.isEmpty()) {
        p.setFont(Symbols::font(9.5));
        p.drawText(QRectF(badge.left(), badge.top(), eyeW, badge.height()), Qt::AlignCenter,
                   Symbols::glyph(QStringLiteral("eye.slash")));
        QFont number = small;
        number.setUnderline(true);
        p.setFont(number);
        p.drawText(badge.adjusted(eyeW + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(m_row.hiddenCount));
    }
}

bool PaletteRow::event(QEvent* event) {
    // Handled here because a widget holds only one tooltip text and the badge needs its own.
    // Returning true keeps QWidget from showing the constructor's text as well.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const bool onBadge = badgeRect().contains(help->pos());
        QToolTip::showText(help->globalPos(),
                           onBadge ? vl::tr("Show the hidden plugins of this category")
                                   : PaletteColumnModel::rowTooltip(m_row.label, m_row.unit),
                           this);
        return true;
    }
    return QWidget::event(event);
}

void PaletteRow::enterEvent(QEnterEvent*) {
    // The top edge is read now and travels with the delayed opening; without one the anchor stays
    // as it was.
    const std::optional<double> y = m_actions.top ? m_actions.top() : std::nullopt;
    m_pal.hover(m_row.key, true, y, m_actions.onOpen);
}

void PaletteRow::leaveEvent(QEvent*) {
    const std::optional<double> y = m_actions.top ? m_actions.top() : std::nullopt;
    m_pal.hover(m_row.key, false, y);
}

void PaletteRow::click() {
    if (isOpen()) {
        m_pal.setOpenCat(std::nullopt);
        return;
    }
    // Anchor and selection are set before the key, so that listeners to openCatChanged already
    // find both. onOpen is not run on this path. A hover timer still waiting will find this drawer
    // open and do nothing.
    if (const std::optional<double> y = m_actions.top ? m_actions.top() : std::nullopt) m_pal.setAnchorY(*y);
    m_pal.resetSelection();
    m_pal.setOpenCat(m_row.key);
}

void PaletteRow::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the row cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // Tested before the row itself, so a click on the badge does not toggle the drawer, even when
    // showHidden is unset.
    if (badgeRect().contains(event->position())) {
        if (m_actions.showHidden) m_actions.showHidden();
        return;
    }
    click();
}

void PaletteRow::fillMenu(QMenu& menu) const {
    if (m_actions.menu) m_actions.menu(menu);
}

void PaletteRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    fillMenu(menu);
    // Without a menu callback, or when it adds no entry, no empty popup appears.
    if (!menu.isEmpty()) menu.exec(event->globalPos());
}

void PaletteRow::dragEnterEvent(QDragEnterEvent* event) {
    // Only this program's drags of the row's type.
    if (event->source() && event->mimeData()->hasFormat(m_actions.dropType)) event->acceptProposedAction();
}

bool PaletteRow::drop(const QMimeData* data, bool fromThisProgram) {
    // Checked here too because drop is public and can be called without passing through
    // setAcceptDrops.
    if (m_actions.dropType.isEmpty()) return false;
    // The handler is captured by value, so the callback does not depend on the row still existing.
    return FolderStore::dropped(data, fromThisProgram, m_actions.dropType,
                                [done = m_actions.dropped](const QString& text) {
                                    if (done) done(text);
                                });
}

void PaletteRow::dropEvent(QDropEvent* event) {
    if (drop(event->mimeData(), event->source() != nullptr))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace vl

#include "moc_PaletteRow.cpp"
