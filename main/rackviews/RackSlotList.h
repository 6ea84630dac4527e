#pragma once

#include "RackCard.h"

#include "rack/RackSlot.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWidget>

class QLabel;

namespace vl {

class Latency;
class Rack;

// The middle of the rack panel: the rack's message or the empty text, the instrument's card under
// "Instrument", then one card per effect in Logic's order, on one column of large cards or two of
// compact ones. Effect cards are built only once they come into the visible rectangle, so a strip
// of many effects costs its visible rows. Cards are dragged onto one another (the slot id as
// text) to reorder the plug-ins. Reads the rack and the latencies; every action goes to the rack.
class RackSlotList final : public QWidget {
    Q_OBJECT
public:
    static constexpr double margin = 14;
    static constexpr double spacing = 14;
    static constexpr double gridCard = 97;
    static constexpr double gridGap = 8;
    static constexpr double gridRowGap = 9;

    RackSlotList(Rack& rack, Latency& latency, QWidget* parent = nullptr);

    // Two columns of compact cards; one column of large cards otherwise.
    void setGrid(bool grid);
    bool grid() const { return m_grid; }
    // The part of the list on screen, in the list's coordinates; effect cards are built for it.
    void setVisibleRect(const QRect& visible);

    // Builds everything again from the rack and the latencies.
    void rebuild();

    // ---- Rules (pure) ----
    // The cells of `count` effect cards from the grid's top left: two columns of compact cards
    // side by side, else one column of large ones.
    static QList<QRectF> gridCells(int count, bool grid, double cardHeight);
    // The width of an effect card.
    static double cardWidth(bool grid);

    // ---- What is shown (tests, pictures) ----
    // The status text ("" when none).
    QString statusText() const;
    bool hasInstrumentCard() const { return m_instrumentCard; }
    RackCard* instrumentCard() const { return m_instrumentCard; }
    bool showsEffectsTitle() const;
    // The effect cards built so far, by slot id.
    const QHash<QString, RackCard*>& cards() const { return m_cards; }
    RackCard* card(const QString& id) const { return m_cards.value(id); }
    // Where effect card `index` lies, in the list's coordinates.
    QRectF cell(int index) const;

private:
    RackCard* makeEffectCard(int index);
    void materialise();
    void clear();

    Rack& m_rack;
    Latency& m_latency;
    bool m_grid = false;
    QRect m_visible;
    QList<RackSlot> m_slots;
    double m_gridTop = margin;
    double m_cardHeight = 0;
    QList<QRectF> m_cells;
    QLabel* m_status = nullptr;
    QLabel* m_instrumentTitle = nullptr;
    QLabel* m_effectsTitle = nullptr;
    QPointer<RackCard> m_instrumentCard;
    QHash<QString, RackCard*> m_cards;
};

} // namespace vl
