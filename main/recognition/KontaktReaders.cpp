/*
 * Finds the name of the loaded instrument among the text lines of a Kontakt window, from where
 * they lie relative to known labels. Each reader picks its anchor labels with regular expressions,
 * gathers the lines in a region set by them, chooses one through smallest() and cleans it with
 * nettoyer(). Positions are fractions of the picture with y growing upwards, so a line above an
 * anchor has its bottom edge near or over the anchor's top edge. The readers keep no results
 * between calls and do not call each other; an empty result means the expected layout was missing
 * or gave no usable name.
 */
#include "KontaktReaders.h"

#include "LineTerms.h"

#include "core/CocoaFormat.h"
#include "core/Trace.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"

#include <cmath>

namespace vl::KontaktLecture {

namespace {

// The candidate of the smallest `key`; a later one replaces it only when strictly smaller.
template <typename Key> std::optional<Ligne> smallest(const QList<Ligne>& candidates, Key key) {
    // Stays empty for an empty list. Callers that want the greatest value pass a negated key.
    std::optional<Ligne> best;
    for (const Ligne& l : candidates)
        if (!best || key(l) < key(*best)) best = l;
    return best;
}

// A name that another line shows as its tail, when at least half as long ("Strings Ensemble
// Long" read beside "Ensemble Long").
QString tail(const QString& name, const QList<Ligne>& lines) {
    const QString folded = LogicAX::fold(name);
    const int count = characters(name);
    QString best;
    int bestCount = 0;
    for (const Ligne& l : lines) {
        const QString c = nettoyer(l.text);
        const int n = characters(c);
        // For "Strings Ensemble Long" (21 characters), "Ensemble Long" has 13 and passes, as 26 is
        // at least 21; "Long" has 4 and fails, as 8 is less. Both sides are folded before the
        // endings are compared.
        if (n <= 3 || 2 * n < count || c == name || !folded.endsWith(LogicAX::fold(c))) continue;
        // The longest fitting tail wins; among equal lengths, the first one read.
        if (n > bestCount) {
            best = c;
            bestCount = n;
        }
    }
    return best.isEmpty() ? name : best;
}

} // namespace

Name kontaktEmplacement(const QList<Ligne>& lines) {
    // The label must stand alone: only non-word characters may surround "out".
    static const QRegularExpression out = expression(QStringLiteral("(?i)^\\W*out\\W*$"));
    // The MIDI channel of a slot: "omni" alone or after a colon, a number of one or two digits, or
    // a letter from a to p with such a number, as in "A 1".
    static const QRegularExpression channel = expression(
        QStringLiteral("(?i)(^|:\\s*)\\W*omni\\W*$|^\\W*\\d{1,2}\\W*$|^\\W*[a-p]\\W*\\d{1,2}\\W*$"));
    static const QRegularExpression notName = expression(
        QStringLiteral("(?i)^\\W*(\\+\\s*)?(tool|instrument|midi|omni|out)\\b|^\\W*$|^[\\sSMO0()]+$"));

    QList<Ligne> labels;
    for (const Ligne& l : lines)
        if (matches(l.text, out)) labels.append(l);
    QStringList names;
    // The highest label comes first, so the first name found is that of the topmost slot with a
    // usable name.
    for (const Ligne& o : topFirst(labels, bottom)) {
        // An "out" label marks a slot only when a channel lies on its left at the same height;
        // other labels are passed over.
        const auto c = std::find_if(lines.begin(), lines.end(), [&](const Ligne& l) {
            return std::abs(midY(l) - midY(o)) < 0.012 && left(l) < left(o) && matches(l.text, channel);
        });
        if (c == lines.end()) continue;
        QList<Ligne> candidates;
        // The name sits just above the label: with the label's top at 0.500, a line's bottom must
        // lie from 0.498 to below 0.535. Sideways it must start left of the label, and no more
        // than about 0.08 left of the channel.
        for (const Ligne& l : lines)
            if (bottom(l) >= top(o) - 0.002 && bottom(l) - top(o) < 0.035 && left(l) < left(o) &&
                left(l) > left(*c) - 0.08 && characters(l.text) > 2 && !matches(l.text, notName))
                candidates.append(l);
        const auto chosen = smallest(candidates, [&](const Ligne& l) { return bottom(l) - top(o); });
        if (!chosen) continue;
        const QString name = tail(nettoyer(chosen->text), lines);
        if (characters(name) >= 2) names << name;
    }
    if (names.isEmpty()) return std::nullopt;
    QString line = QStringLiteral("Kontakt (emplacement) : « ") + names.first() + QStringLiteral(" »");
    if (names.size() > 1)
        line += QStringLiteral(" (%1 instruments dans le rack, le premier est pris)").arg(names.size());
    writeTrace(lcReportLog(), line);
    return names.first();
}

Name kontaktListe(const QList<Ligne>& lines) {
    static const QRegularExpression presets = expression(QStringLiteral("(?i)^\\s*\\d+\\s+presets?\\s*$"));
    static const QRegularExpression search = expression(QStringLiteral("(?i)^\\W*(search|all banks)\\b"));
    static const QRegularExpression notRow = expression(
        QStringLiteral("(?i)^\\W*(search|all banks|instruments|combined|tools|leap|loops|one-shots)\\W*$"));

    const auto p =
        std::find_if(lines.begin(), lines.end(), [](const Ligne& l) { return matches(l.text, presets); });
    if (p == lines.end()) return std::nullopt;
    // The search field must lie above the presets counter; the list is what lies between the two.
    const auto s = std::find_if(lines.begin(), lines.end(), [&](const Ligne& l) {
        return matches(l.text, search) && bottom(l) > top(*p);
    });
    if (s == lines.end()) return std::nullopt;
    QList<Ligne> rows;
    // Rows share the search field's left edge to within 0.05. Lines whose background was not
    // measured (-1) are left out, as they would pull the median down.
    for (const Ligne& l : lines)
        if (top(l) < bottom(*s) && bottom(l) > top(*p) && std::abs(left(l) - left(*s)) < 0.05 &&
            l.fond >= 0 && !matches(l.text, notRow))
            rows.append(l);
    if (rows.size() < 3) {
        writeTrace(lcReportLog(),
                   QStringLiteral("Kontakt (liste) : %1 ligne(s) dans la liste").arg(rows.size()));
        return std::nullopt;
    }
    QList<double> fonds;
    for (const Ligne& l : rows)
        fonds << l.fond;
    std::sort(fonds.begin(), fonds.end());
    // With an even count this is the upper of the two middle values: index 2 of four.
    const double median = fonds[fonds.size() / 2];
    // At least three rows are left here, so there is a result to dereference. The key is negated
    // to find the brightest background.
    const Ligne h = *smallest(rows, [](const Ligne& l) { return -l.fond; });
    // The highlighted row must stand out from the others: with backgrounds 0.10, 0.10, 0.11 and
    // 0.20 the median is 0.11, and the difference of 0.09 exceeds 0.03.
    if (h.fond - median > 0.03) {
        const QString name = nettoyer(h.text);
        writeTrace(lcReportLog(),
                   formatCocoa(QStringLiteral("Kontakt (liste) : « %@ » surlignée (fond %.3f, médiane %.3f)"),
                               {name, h.fond, median}));
        if (characters(name) > 1) return name;
        return std::nullopt;
    }
    writeTrace(lcReportLog(),
               formatCocoa(QStringLiteral("Kontakt (liste) : aucune ligne surlignée (fonds %.3f…%.3f)"),
                           {fonds.first(), fonds.last()}));
    return std::nullopt;
}

Name kontakt(const QList<Ligne>& lines) {
    // Accepts "Output:" and close misreadings such as "uutout:". The colon is required here; the
    // next expression takes a correctly read "output" without one.
    static const QRegularExpression output1 =
        expression(QStringLiteral("(?i)^\\W*[a-z]?\\s*[ou][ut]{1,2}[tp][ou]?u?[tT]\\s*:"));
    static const QRegularExpression output2 = expression(QStringLiteral("(?i)^\\W*output\\b"));
    static const QRegularExpression midiCh = expression(QStringLiteral("(?i)midi\\s*ch"));
    static const QRegularExpression notName1 =
        expression(QStringLiteral("(?i)output|uutou|midi ch|new \\(default\\)|^multi$|^rack$"));
    static const QRegularExpression notName2 =
        expression(QStringLiteral("(?i)voices|memory|purge|midi ch|tune"));
    static const QRegularExpression newDefault = expression(QStringLiteral("(?i)new \\(default\\)"));
    static const QRegularExpression notBelow = expression(QStringLiteral(
        "(?i)output|midi|tune|voices|memory|purge|new \\(default\\)|^multi$|^rack$|^kontakt|^\\W*$|^\\d"));
    static const QRegularExpression defaultName =
        expression(QStringLiteral("(?i)\\bdefault\\b|^init\\b|^\\(?none\\)?$|no snapshot"));
    static const QRegularExpression notAbove =
        expression(QStringLiteral("(?i)new \\(default\\)|^multi|^rack|output|midi|purge|tune"));
    static const QRegularExpression noSnapshot = expression(QStringLiteral("(?i)no snapshot"));
    static const QRegularExpression number = expression(QStringLiteral("^\\d{1,2}\\s+"));

    QList<Ligne> anchors;
    for (const Ligne& l : lines)
        if (matches(l.text, output1) || matches(l.text, output2)) anchors.append(l);
    const bool outputs = !anchors.isEmpty();
    // MIDI channel labels serve as anchors only when no output label was read.
    if (!outputs)
        for (const Ligne& l : lines)
            if (matches(l.text, midiCh)) anchors.append(l);
    const double tolerance = outputs ? 0.035 : 0.06;

    QStringList names;
    for (const Ligne& a : topFirst(anchors, bottom)) {
        QList<Ligne> candidates;
        for (const Ligne& l : lines) {
            const double gap = bottom(l) - top(a);
            // Above a MIDI label the nearest line is skipped by asking for a gap over 0.9 of the
            // label's height: for a label 0.020 high, the gap must lie between 0.018 and 0.060. A
            // text with a colon is taken for a label, not a name.
            if (bottom(l) >= top(a) - 0.001 && gap < tolerance && !l.text.contains(QLatin1Char(':')) &&
                (outputs || gap > 0.9 * height(a)) && left(l) < left(a) + 0.18 && left(l) > left(a) - 0.04 &&
                !matches(l.text, notName1) && !matches(l.text, notName2))
                candidates.append(l);
        }
        if (const auto chosen = smallest(candidates, [&](const Ligne& l) { return bottom(l) - top(a); }))
            names << nettoyer(chosen->text);
    }
    // Second way, when no anchor gave a name: the line just below "New (default)".
    if (names.isEmpty() && !lines.isEmpty()) {
        const auto n = std::find_if(lines.begin(), lines.end(),
                                    [](const Ligne& l) { return matches(l.text, newDefault); });
        if (n != lines.end()) {
            QList<Ligne> candidates;
            for (const Ligne& l : lines)
                if (top(l) <= bottom(*n) + 0.002 && bottom(*n) - top(l) < 0.06 &&
                    left(*n) - 0.03 <= left(l) && left(l) <= left(*n) + 0.12 && !matches(l.text, notBelow))
                    candidates.append(l);
            // Of the lines below, the one with the highest bottom edge is the nearest.
            if (const auto chosen = smallest(candidates, [](const Ligne& l) { return -bottom(l); }))
                names << nettoyer(chosen->text);
        }
    }
    if (names.isEmpty()) return std::nullopt;
    const QString f = names.first();
    if (f.isEmpty()) return std::nullopt;
    // A placeholder such as "Init" or "(none)" says nothing about the sound, so the line just
    // above it, starting at nearly the same left edge, is preferred.
    if (matches(f, defaultName)) {
        // Only the cleaned text was kept, so its line is found again by cleaning each one the same
        // way; the first match is used.
        const auto d =
            std::find_if(lines.begin(), lines.end(), [&](const Ligne& l) { return nettoyer(l.text) == f; });
        if (d != lines.end()) {
            QList<Ligne> candidates;
            for (const Ligne& l : lines)
                if (bottom(l) > top(*d) - 0.002 && bottom(l) - top(*d) < 0.06 &&
                    std::abs(left(l) - left(*d)) < 0.03 && !matches(l.text, notAbove))
                    candidates.append(l);
            if (const auto lowest = smallest(candidates, [](const Ligne& l) { return bottom(l); })) {
                QString better = nettoyer(lowest->text);
                // nettoyer() keeps a number when under two characters would remain, so "12 A"
                // arrives whole and becomes "A" here.
                better.remove(number);
                if (!better.isEmpty()) return better;
            }
        }
    }
    // "No snapshot" is not returned as a name, while "Init" or "Default" still is when nothing
    // better was found above.
    if (matches(f, noSnapshot)) return std::nullopt;
    return f;
}

} // namespace vl::KontaktLecture
