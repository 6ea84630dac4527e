#pragma once

#include "RackPanelRules.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace vl {

class Latency;
class Rack;

// The rack panel's line under the strip's name: the total latency of the strip's plug-ins (OFF
// ones included), a note while some are being measured or cannot be, and what the OFF ones add.
// Follows the rack's slots and the latencies.
class LatencyLine final : public QWidget {
    Q_OBJECT
public:
    LatencyLine(Rack& rack, Latency& latency, QWidget* parent = nullptr);

    const RackPanelRules::LatencySummary& summary() const { return m_summary; }
    // The texts as shown: the total, the note ("" when none), the OFF row ("" when hidden).
    QString totalText() const;
    QString noteText() const;
    QString offText() const;
    // The first row's colour.
    QColor colour() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // The note beside the total when the row has room, else on a row of its own under it.
    void placeNote();

    Rack& m_rack;
    Latency& m_latency;
    RackPanelRules::LatencySummary m_summary;
    QLabel* m_symbol;
    QLabel* m_total;
    QLabel* m_note;
    QLabel* m_off;
    QHBoxLayout* m_first;
    QHBoxLayout* m_second;
};

} // namespace vl
