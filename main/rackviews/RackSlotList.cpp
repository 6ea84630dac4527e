/*
 * Lays out the rack by hand at computed positions, without a Qt layout, from a copy of the slots
 * taken at each rebuild. A rebuild goes down the column with a running y, places the status, the
 * instrument and the titles, then computes a cell for each effect and fixes the widget's height.
 * Effect cards come later, from materialise(), which compares those cells with the last visible
 * rectangle it was given. The cells and the grid's top must therefore be current before any card
 * is made. Card actions go to the rack, whose signals lead back to a new rebuild.
 */
#include "RackSlotList.h"

#include "Latency.h"
#include "RackCard.h"
#include "RackPanelRules.h"

#include "panels/PanelStyle.h"
#include "rack/Rack.h"
#include "texts/Texts.h"
#include "widgets/AccentRoom.h"
#include "widgets/Theme.h"

#include <QLabel>

#include <cmath>

namespace vl {

namespace {

QLabel* label(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(PanelStyle::font(size, weight));
    roomForAccents(l);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// Places `widget` at `top`, as wide as `width`, as tall as its text needs.
double place(QWidget* widget, double top, double width) {
    // A word-wrapped label has a height that depends on its width, so its size hint alone would
    // not fit a text that runs over several lines.
    const int height =
        widget->hasHeightForWidth() ? widget->heightForWidth(int(width)) : widget->sizeHint().height();
    widget->setGeometry(int(RackSlotList::margin), int(std::round(top)), int(width), height);
    widget->show();
    return top + height;
}

// Spacing between a section's title and its card.
constexpr double titleGap = 6;

} // namespace

RackSlotList::RackSlotList(Rack& rack, Latency& latency, QWidget* parent)
    : QWidget(parent), m_rack(rack), m_latency(latency) {
    setFixedWidth(int(Rack::columnWidth));
    // A braced list in a range-for needs one common type, so the signals named here must all share
    // the same signature.
    for (auto signal : {&Rack::slotsChanged, &Rack::instrumentChanged, &Rack::openIDChanged,
                        &Rack::messageChanged, &Rack::trackNameChanged, &Rack::thumbsChanged})
        connect(&m_rack, signal, this, &RackSlotList::rebuild);
    connect(&m_latency, &Latency::valuesChanged, this, &RackSlotList::rebuild);
    rebuild();
}

void RackSlotList::setGrid(bool grid) {
    if (grid == m_grid) return;
    m_grid = grid;
    rebuild();
}

void RackSlotList::setVisibleRect(const QRect& visible) {
    m_visible = visible;
    materialise();
}

double RackSlotList::cardWidth(bool grid) {
    return grid ? gridCard : Rack::cardWidth;
}

// Cells fill row by row from (0, 0). With cards 100 high in the grid, index 3 gives row 1 and
// column 1: x is 97 + 8 = 105 and y is 100 + 9 = 109. In one column the same index gives x 0 and y
// 3 * (100 + 14) = 342.
QList<QRectF> RackSlotList::gridCells(int count, bool grid, double cardHeight) {
    QList<QRectF> cells;
    cells.reserve(count);
    const double w = cardWidth(grid);
    for (int i = 0; i < count; ++i) {
        if (grid) {
            const int row = i / 2;
            cells.append(QRectF((i % 2) * (w + gridGap), row * (cardHeight + gridRowGap), w, cardHeight));
        } else {
            cells.append(QRectF(0, i * (cardHeight + spacing), w, cardHeight));
        }
    }
    return cells;
}

QRectF RackSlotList::cell(int index) const {
    // An index outside the cells gives an empty rectangle, which intersects nothing.
    if (index < 0 || index >= m_cells.size()) return {};
    return m_cells.at(index).translated(margin, m_gridTop);
}

QString RackSlotList::statusText() const {
    return m_status && !m_status->isHidden() ? m_status->text() : QString();
}

bool RackSlotList::showsEffectsTitle() const {
    return m_effectsTitle && !m_effectsTitle->isHidden();
}

void RackSlotList::clear() {
    // Later: a card may be rebuilt away by its own click.
    QList<QWidget*> built{m_status, m_instrumentTitle, m_effectsTitle, m_instrumentCard.data()};
    for (RackCard* card : std::as_const(m_cards))
        built.append(card);
    for (QWidget* w : built) {
        if (!w) continue;
        w->hide();
        w->deleteLater();
    }
    // Forgotten at once although the widgets die later: materialise() skips the ids found here, so
    // a stale entry would keep its new card from being built.
    m_cards.clear();
    m_instrumentCard = nullptr;
    m_status = m_instrumentTitle = m_effectsTitle = nullptr;
}

void RackSlotList::rebuild() {
    clear();
    m_slots = m_rack.rackSlots();
    // The width was fixed in the constructor before the first rebuild, so it is valid even before
    // the widget is shown.
    const double inner = width() - 2 * margin;
    double y = margin;
    bool first = true;
    // Puts the spacing before a block instead of after it, so the first block starts right at the
    // margin whichever one it is.
    auto next = [&] {
        if (!first) y += spacing;
        first = false;
    };

    const QString message = m_rack.message();
    const std::optional<RackSlot> instrument = m_rack.instrument();
    // A message is shown even above an instrument or effects; the empty text needs no message, no
    // slots and no instrument.
    if (!message.isEmpty() || (m_slots.isEmpty() && !instrument)) {
        m_status = message.isEmpty() ? label(vl::tr("No effects on this channel strip."), 12, QFont::Normal,
                                             Color::tbrMuted(), this)
                                     : label(vl::tr(message), 12, QFont::Normal, Color::tbrAmber(), this);
        m_status->setWordWrap(true);
        next();
        y = place(m_status, y, inner);
    }

    if (instrument) {
        next();
        m_instrumentTitle = label(vl::tr("Instrument"), 12.5, QFont::Medium, Color::tbrText(), this);
        y = place(m_instrumentTitle, y, inner) + titleGap;
        const std::optional<QString> openID = m_rack.openID();
        auto* card =
            new RackCard(*instrument, std::nullopt, openID && *openID == instrument->id, std::nullopt, this);
        card->setCardWidth(Rack::cardWidth);
        if (!m_rack.trackName().isEmpty()) card->setTitle(m_rack.trackName());
        card->setGenerique(RackCard::lecteur(instrument->name));
        card->draggable = false;
        // The callbacks hold the rack and their own copy of the slot, so they do not depend on
        // m_slots, which the next rebuild replaces.
        Rack* rack = &m_rack;
        const RackSlot slot = *instrument;
        card->action = [rack, slot] { rack->toggle(slot); };
        card->onDeleteThumb = [rack, slot] { rack->deleteThumb(slot); };
        card->onBypass = [rack, slot] { rack->bypass(slot); };
        card->onRemove = [rack, slot] { rack->remove(slot); };
        card->move(int(margin), int(std::round(y)));
        card->show();
        m_instrumentCard = card;
        y += card->height();
        if (!m_slots.isEmpty()) {
            m_effectsTitle = label(vl::tr("Effects"), 12.5, QFont::Medium, Color::tbrText(), this);
            y = place(m_effectsTitle, y + titleGap + 4, inner);
        }
    }

    // The grid is there even when empty.
    next();
    // Cells are stored relative to this top, and cell() adds it back along with the left margin.
    m_gridTop = y;
    m_cardHeight = RackCard::cardHeight(cardWidth(m_grid), false);
    m_cells = gridCells(int(m_slots.size()), m_grid, m_cardHeight);
    // The last cell always lies in the lowest row, so its bottom is the grid's height. Three
    // compact cards 100 high end at 109 + 100 = 209.
    const double gridHeight = m_cells.isEmpty() ? 0 : m_cells.last().bottom();
    // Rounded up so that a fractional card height never cuts into the bottom margin. A scroll area
    // around the list may react to this resize at once, which is why the cells are set first.
    setFixedHeight(int(std::ceil(m_gridTop + gridHeight + margin)));
    // The visible rectangle outlives the rebuild, so the cards on screen come back without waiting
    // for a scroll.
    materialise();
}

RackCard* RackSlotList::makeEffectCard(int index) {
    const RackSlot slot = m_slots.at(index);
    const std::optional<QString> openID = m_rack.openID();
    auto* card = new RackCard(slot, m_rack.image(slot), openID && *openID == slot.id,
                              m_latency.value(slot.name), this);
    card->setCardWidth(cardWidth(m_grid));
    Rack* rack = &m_rack;
    card->action = [rack, slot] { rack->toggle(slot); };
    card->onDeleteThumb = [rack, slot] { rack->deleteThumb(slot); };
    card->onBypass = [rack, slot] { rack->bypass(slot); };
    card->onRemove = [rack, slot] { rack->remove(slot); };
    // The first card gets no way up and the last no way down, so a move cannot leave the strip by
    // these callbacks.
    if (index > 0) card->onUp = [rack, slot] { rack->move(slot, -1); };
    if (index + 1 < m_slots.size()) card->onDown = [rack, slot] { rack->move(slot, +1); };
    // The strip is read afresh at the drop: the dragged slot may have moved since.
    card->onDrop = [rack, id = slot.id](const QString& text) {
        if (const auto move = RackPanelRules::dropMove(rack->rackSlots(), text, id))
            rack->move(move->first, move->second);
    };
    const QRectF at = cell(index);
    card->move(int(std::round(at.x())), int(std::round(at.y())));
    card->show();
    return card;
}

void RackSlotList::materialise() {
    // Until a visible rectangle has been given, no effect card is built at all.
    if (m_visible.isEmpty()) return;
    for (int i = 0; i < m_slots.size(); ++i) {
        const QString& id = m_slots.at(i).id;
        // A card already built is kept when it scrolls out of sight; only a rebuild removes it.
        if (m_cards.contains(id)) continue;
        if (!cell(i).intersects(QRectF(m_visible))) continue;
        m_cards.insert(id, makeEffectCard(i));
    }
}

} // namespace vl

#include "moc_RackSlotList.cpp"
