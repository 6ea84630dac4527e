#pragma once

#include "rack/RackSlot.h"
#include "shortcuts/Contexte.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>

namespace vl {

class Latency;

// The rack panel's decisions, apart from its widgets.
namespace RackPanelRules {

// The output tabs beside "Track": the first two outputs (all when fewer than 3), then the
// target when it is an output from the third on.
QStringList outputTabs(const QStringList& outputs, const QString& target);
// The outputs listed by the overflow menu (from the third on); none with fewer than 3.
QStringList overflowOutputs(const QStringList& outputs);

// A card dropped on another: the dragged slot (named by the dropped text) and how many places it
// moves; nothing when the text names no slot, the target is gone, or the card is its own target.
std::optional<std::pair<RackSlot, int>> dropMove(const QList<RackSlot>& strip, const QString& dropped,
                                                 const QString& targetId);

// The context listed under the shortcuts' title: the pinned one, else the detected one, unless
// it is missing or an "always" context.
std::optional<Contexte> currentContext(const QList<Contexte>& contexts, std::optional<QUuid> manual,
                                       std::optional<QUuid> detected);

// The strip's latency line.
struct LatencySummary {
    // Seconds over every measured slot, bypassed ones included, and over the bypassed ones.
    double total = 0;
    double off = 0;
    // Slots without an answer yet, and slots that cannot be measured.
    int pending = 0;
    int notMeasured = 0;

    // Amber from 10 ms.
    bool amber() const { return total >= 0.01; }
    // The first row's note: measuring, else the count not measured, else nothing.
    QString note() const;
};
LatencySummary latencySummary(const QList<RackSlot>& strip, const Latency& latency);

} // namespace RackPanelRules

} // namespace vl
