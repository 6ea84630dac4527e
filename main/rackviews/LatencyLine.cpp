/*
 * Shows the strip's summed latency and rebuilds its texts whenever the rack's slots or the
 * measured latencies change. refresh() takes a new summary from the rack panel's rules, colours
 * and fills the labels from it, then lets placeNote() choose the note's row. A resize repeats only
 * that last step, since the width affects nothing else that is decided here.
 */
#include "LatencyLine.h"

#include "Latency.h"

#include "panels/PanelStyle.h"
#include "rack/Rack.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vl {

namespace {
void colourLabel(QLabel* label, const QColor& colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}
} // namespace

LatencyLine::LatencyLine(Rack& rack, Latency& latency, QWidget* parent)
    : QWidget(parent), m_rack(rack), m_latency(latency), m_symbol(new QLabel(this)),
      m_total(new QLabel(this)), m_note(new QLabel(this)), m_off(new QLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    m_first = new QHBoxLayout;
    m_first->setSpacing(5);
    m_first->setContentsMargins(0, 0, 0, 0);
    m_second = new QHBoxLayout;
    m_second->setSpacing(0);
    // Ten pixels at 96 to the inch are 7.5 points.
    QFont symbol = Symbols::font(10 * 72.0 / 96.0);
    symbol.setBold(true);
    m_symbol->setFont(symbol);
    m_symbol->setText(Symbols::glyph(QStringLiteral("timer")));
    m_total->setFont(PanelStyle::font(11, QFont::DemiBold));
    m_note->setFont(PanelStyle::font(10));
    colourLabel(m_note, Color::tbrMuted());
    m_first->addWidget(m_symbol);
    m_first->addWidget(m_total);
    m_first->addWidget(m_note);
    m_first->addStretch(1);
    column->addLayout(m_first);
    // Indents the second row by the symbol's width plus the first row's spacing of 5, so a note
    // placed there starts under the total. The symbol needs its font and glyph before this, as its
    // size hint depends on them.
    m_second->setContentsMargins(m_symbol->sizeHint().width() + 5, 0, 0, 0);
    column->addLayout(m_second);
    m_off->setFont(PanelStyle::font(10));
    m_off->setWordWrap(true);
    colourLabel(m_off, Color::tbrMuted());
    column->addWidget(m_off);
    setToolTip(
        vl::tr("Sum of the latencies of the strip's plugins, OFF ones included: Logic keeps the latency "
               "of a bypassed plugin. Measured once per plugin with its default settings (a different "
               "look-ahead or linear-phase setting can change the value). Logic's own plugins cannot be "
               "measured outside Logic."));
    connect(&m_rack, &Rack::slotsChanged, this, &LatencyLine::refresh);
    connect(&m_latency, &Latency::valuesChanged, this, &LatencyLine::refresh);
    refresh();
}

QString LatencyLine::totalText() const {
    return m_total->text();
}

QString LatencyLine::noteText() const {
    // isHidden() reports only the label's own state; isVisible() would also be false while the
    // window around it is not shown.
    return m_note->isHidden() ? QString() : m_note->text();
}

QString LatencyLine::offText() const {
    return m_off->isHidden() ? QString() : m_off->text();
}

QColor LatencyLine::colour() const {
    return m_summary.amber() ? Color::tbrAmber() : Color::tbrMuted();
}

void LatencyLine::refresh() {
    m_summary = RackPanelRules::latencySummary(m_rack.rackSlots(), m_latency);
    colourLabel(m_symbol, colour());
    colourLabel(m_total, colour());
    m_total->setText(vl::tr("Latency: %@", Latency::text(m_summary.total)));
    const QString note = m_summary.note();
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    m_off->setVisible(m_summary.off > 0);
    if (m_summary.off > 0)
        m_off->setText(
            vl::tr("incl. %@ from OFF plugins (remove them to clear it)", Latency::text(m_summary.off)));
    // Comes after the texts are set, because the row is chosen from their size hints.
    placeNote();
}

void LatencyLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeNote();
}

void LatencyLine::placeNote() {
    // The 10 is the two gaps of 5 between the three labels. With hints of 12, 90 and 60 the row
    // needs 172, so at a width of 170 the note goes below.
    const int needed =
        m_symbol->sizeHint().width() + m_total->sizeHint().width() + m_note->sizeHint().width() + 10;
    const bool below = needed > width();
    // The note's presence in the second row is the only record of where it is. When it is already
    // in the right one the layouts are left alone.
    if (below == (m_second->indexOf(m_note) >= 0)) return;
    if (below) {
        m_first->removeWidget(m_note);
        m_second->addWidget(m_note);
    } else {
        m_second->removeWidget(m_note);
        // Index 2 puts the note after the symbol and the total but before the stretch that holds
        // them to the left.
        m_first->insertWidget(2, m_note);
    }
}

} // namespace vl

#include "moc_LatencyLine.cpp"
