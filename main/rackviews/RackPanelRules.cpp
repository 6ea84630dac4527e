/*
 * Holds the rack panel's decisions as functions without state of their own: which outputs get
 * tabs, where a dropped slot goes, which context applies and what the latency line adds up. They
 * work from the values passed in and change none of them.
 */
#include "RackPanelRules.h"

#include "Latency.h"

#include "texts/Texts.h"

namespace vl::RackPanelRules {

QStringList outputTabs(const QStringList& outputs, const QString& target) {
    QStringList tabs = outputs.size() < 3 ? outputs : outputs.mid(0, 2);
    // With outputs A, B, C, D and target D the tabs are A, B, D. A target that is missing from the
    // list has index -1 and adds nothing.
    if (!target.isEmpty() && outputs.indexOf(target) >= 2) tabs.append(target);
    return tabs;
}

QStringList overflowOutputs(const QStringList& outputs) {
    return outputs.size() < 3 ? QStringList() : outputs.mid(2);
}

std::optional<std::pair<RackSlot, int>> dropMove(const QList<RackSlot>& strip, const QString& dropped,
                                                 const QString& targetId) {
    auto position = [&](const QString& id) -> qsizetype {
        for (qsizetype i = 0; i < strip.size(); ++i)
            if (strip.at(i).id == id) return i;
        return -1;
    };
    const qsizetype from = position(dropped);
    const qsizetype to = position(targetId);
    if (from < 0 || to < 0 || from == to) return std::nullopt;
    // The offset is signed: dropping the slot at index 3 on the one at index 1 gives -2.
    return std::make_pair(strip.at(from), int(to - from));
}

std::optional<Contexte> currentContext(const QList<Contexte>& contexts, std::optional<QUuid> manual,
                                       std::optional<QUuid> detected) {
    // A manual choice wins outright; if its id matches no usable context, the detected one is not
    // tried instead.
    const std::optional<QUuid> id = manual ? manual : detected;
    if (!id) return std::nullopt;
    for (const Contexte& c : contexts)
        if (c.id == *id && !c.toujours()) return c;
    return std::nullopt;
}

QString LatencySummary::note() const {
    if (pending > 0) return tr("· measuring…");
    if (notMeasured > 0) return trCount("· %lld not measured", qint64(notMeasured), qint64(notMeasured));
    return {};
}

LatencySummary latencySummary(const QList<RackSlot>& strip, const Latency& latency) {
    LatencySummary out;
    for (const RackSlot& slot : strip) {
        // known() has to come first, since value() returns nothing both for a name not yet
        // measured and for one that cannot be.
        if (!latency.known(slot.name)) {
            ++out.pending;
            continue;
        }
        const std::optional<double> seconds = latency.value(slot.name);
        if (!seconds) {
            ++out.notMeasured;
            continue;
        }
        // A bypassed slot counts in both sums: 0.003 active and 0.002 bypassed give a total of
        // 0.005 and an off of 0.002.
        out.total += *seconds;
        if (!slot.active) out.off += *seconds;
    }
    return out;
}

} // namespace vl::RackPanelRules
