/*
 * Photographs the plug-in windows that Logic already has open for the shown track, without opening
 * or moving any. `autoCapture` does the quick part at once: it picks windows by title, gathers
 * their texts with `texts`, lets `recognise` match them to a slot and starts `capturePass` for the
 * captures. `m_autoBusy` keeps passes from overlapping, while `m_lastAuto` and `m_autoDone` space
 * out the passes and the captures of each slot.
 */
#include "Rack.h"

#include "PluginPlacement.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "delays/Delais.h"
#include "logic/LogicAX.h"
#include "logic/RecordState.h"
#include "logic/ScrollActivity.h"

#include <algorithm>

namespace vl {

namespace {
using namespace vl::ax::attr;

// Both are in seconds. The second is ignored for a slot that has no track picture yet.
constexpr double passInterval = 12;
constexpr double recapturedAfter = 60;

// Trims spaces and tabs, not line breaks.
QString trimSpaces(const QString& text) {
    qsizetype start = 0, end = text.size();
    // `isSpace` is also true for line breaks, hence the two exceptions.
    auto space = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
    while (start < end && space(text.at(start)))
        ++start;
    while (end > start && space(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}
} // namespace

QString Rack::strippedName(const QString& name) {
    QString out = trimSpaces(LogicAX::fold(name));
    // Each prefix is tried on what the one before left: "s-m-gate" becomes "gate". "st-gate"
    // doesn't start with "s-" and reaches the third.
    for (const char* prefix : {"s-", "m-", "st-"})
        if (out.startsWith(QLatin1String(prefix))) out = out.mid(qsizetype(qstrlen(prefix)));
    return out;
}

void Rack::texts(const ax::Element& element, QSet<QString>& set, int& budget, int depth) {
    // `budget` is shared by the whole walk through the reference, so it caps the elements read in
    // total, while `depth` limits each branch.
    if (budget < 1 || depth > 11) return;
    --budget;
    for (const QString& attribute : {kTitle, kDescription, kValue}) {
        const QString text = LogicAX::str(element, attribute);
        if (!text.isEmpty() && text.size() <= 79) set.insert(LogicAX::fold(trimSpaces(text)));
    }
    for (const ax::Element& child : LogicAX::kids(element))
        texts(child, set, budget, depth + 1);
}

// Exact matches are tried for all slots first, so that a loose match of an early slot can't win
// over an exact match of a later one.
std::optional<RackSlot> Rack::recognise(const QSet<QString>& set, const QList<RackSlot>& candidates) {
    for (const RackSlot& slot : candidates)
        if (set.contains(LogicAX::fold(slot.name)) || set.contains(strippedName(slot.name))) return slot;
    QStringList filtered;
    for (const QString& t : set)
        if (t.size() >= 3 && t.size() <= 40) filtered.append(t);
    for (const RackSlot& slot : candidates) {
        const QString stripped = strippedName(slot.name);
        // Very short names turn up inside unrelated words, so they count only when they match
        // exactly.
        if (stripped.size() < 4) continue;
        // Works both ways: "compressor" is found in "compressor settings", and the text "compr" is
        // found in "compressor", but "comp" is too short for that.
        for (const QString& t : filtered)
            if (t.contains(stripped) || (t.size() >= 5 && stripped.contains(t))) return slot;
    }
    return std::nullopt;
}

bool Rack::dueForCapture(const QString& pictureKey) const {
    const auto it = m_autoDone.constFind(pictureKey);
    return it == m_autoDone.constEnd() || Clock::current().now() - *it >= recapturedAfter ||
           !m_thumbs.contains(pictureKey);
}

void Rack::autoCapture(const ax::Element& app, ax::Pid pid) {
    if (RecordState::current().recording() || !m_target.isEmpty() || m_trackName.isEmpty() || m_autoBusy)
        return;
    const double now = Clock::current().now();
    if (now - m_lastAuto <= passInterval || ScrollActivity::isScrolling()) return;
    // Set before the search, so a pass that finds nothing also uses up the interval and the
    // windows aren't walked at each call.
    m_lastAuto = now;

    const ax::Element main = LogicAX::el(LogicAX::attr(app, kMainWindow));
    const QString track = LogicAX::fold(m_trackName);
    QList<ax::Element> candidates;
    for (const ax::Element& w : PluginOpener::windows(app))
        if (w != main && LogicAX::fold(LogicAX::title(w)).startsWith(track)) candidates.append(w);
    if (candidates.isEmpty() || m_slots.isEmpty()) return;
    const QString trackName = m_trackName;

    QList<std::pair<ax::Element, RackSlot>> matches;
    for (const ax::Element& window : candidates) {
        // `followPicture` already photographs this one.
        if (window == m_openWindow) continue;
        QSet<QString> set;
        int budget = 1500;
        texts(window, set, budget, 0);
        if (const std::optional<RackSlot> slot = recognise(set, m_slots)) {
            if (dueForCapture(trackKey(trackName, slot->id))) matches.append({window, *slot});
            continue;
        }
        QStringList names;
        for (const RackSlot& s : m_slots)
            names.append(s.name);
        const QString message = QStringLiteral("fenêtre « ") + LogicAX::title(window) +
                                QStringLiteral(" » : aucun plugin reconnu parmi ") +
                                names.join(QStringLiteral(", "));
        // The same miss would otherwise be logged at each pass; only a different window or slot
        // list gets a new line.
        if (message == m_autoMiss) continue;
        m_autoMiss = message;
        QStringList sorted(set.begin(), set.end());
        // A set has no stable order; sorting keeps log lines comparable.
        sorted.sort();
        vlog(QStringLiteral("Capture auto : ") + message + QStringLiteral(" · textes : ") +
             sorted.mid(0, 40).join(QStringLiteral(" | ")));
    }
    if (matches.isEmpty()) return;
    // Stamped at the start, whether or not the capture succeeds. A slot still without a picture
    // stays due anyway.
    for (const auto& [window, slot] : matches)
        m_autoDone.insert(trackKey(trackName, slot.id), now);
    m_autoBusy = true;
    m_tasks.start(capturePass(matches, pid, trackName));
}

Task<void> Rack::capturePass(QList<std::pair<ax::Element, RackSlot>> matches, ax::Pid pid, QString track) {
    for (const auto& [window, slot] : matches) {
        const std::optional<QImage> picture = co_await snapshot(window, pid);
        // Skips to the next window instead of returning: the last line must be reached, or
        // `m_autoBusy` would block later passes.
        if (!picture || m_trackName != track) continue;
        if (looksBlank(*picture)) {
            vlog(QStringLiteral("→ « ") + slot.name +
                 QStringLiteral(" » pas encore dessiné : vignette gardée"));
            continue;
        }
        const QString trackPicture = trackKey(track, slot.id);
        const QString pluginPicture = key(slot.name);
        // Tested before the picture is stored, so that only a slot's first picture is logged.
        if (!m_thumbs.contains(trackPicture))
            vlog(QStringLiteral("✓ Capture auto de « ") + slot.name + QStringLiteral(" » (piste « ") + track +
                 QStringLiteral(" »)"));
        storeThumb(trackPicture, *picture);
        storeThumb(pluginPicture, *picture);
        writeThumb(trackPicture);
        writeThumb(pluginPicture);
    }
    m_autoBusy = false;
}

} // namespace vl
