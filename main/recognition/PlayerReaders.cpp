/*
 * Picks the loaded sound's name out of recognised text by where each line stands in the window and
 * which words it may not be. Readers with a fixed place describe it as a Zone and go through read,
 * which lets choose take one line and then cleans it; the others search near a landmark line or
 * for a labelled field. Positions are fractions of the window: y(l) grows downwards, while top(l)
 * and bottom(l) grow upwards. Apart from the compiled patterns, nothing is kept between calls.
 */
#include "PlayerReaders.h"

#include "LineTerms.h"

#include <cmath>
#include <functional>
#include <limits>

namespace vl::KontaktLecture {

namespace {

struct WordList {
    Words list;
    const char* pattern;
};

// words() finds a pattern by its position here, so the entries must stand in the order of the
// Words enumerators; a new one goes at the same place in both.
constexpr WordList wordLists[] = {
    {Words::uviTabs, "(?i)^(main|multi|edit|arp|effects|workstation|uvi)$"},
    {Words::pigmentsTabs, "(?i)^(pigments|play|synth|fx|seq)$"},
    {Words::keyscapeScreens,
     "(?i)show credits|diagnostics|for optimal results|keyscape (software|soundsources|patches) v"},
    {Words::keyscapeTitle, "^(KEYSCAPE|COLLECTOR|KEYBOARDS|COLLECTOR KEYBOARDS)$"},
    {Words::keyscapeWords,
     "(?i)^(keyscape|collector|keyboards|collector keyboards|main|model:.*|factory|user|utility|system|"
     "spectrasonics|virtual.?instruments|back|settings|info|please load a patch|.{0,2}|comparer|copier|"
     "coller|annuler|rétablir|afficher.*|éditeur.*|default patch)$"},
    {Words::editButtons, "(?i)^(comparer|copier|coller|compare|copy|paste)$"},
    {Words::topBarWords,
     "(?i)^(pigments|arcade|keyscape|play|synth|fx|seq|tweak|serum|xfer.*|analog lab.*|arturia|omnisphere|"
     "vienna.*|synchron.*|vsl|east ?west|menu|browser|preset|presets|init|load|save|matrix|global|osc.*|"
     "voicing|master|mixer|perform|edit|settings|options|help|about|afficher.*|éditeur.*|macro.*|.{0,2}|"
     "\\d+%?|show credits|diagnostics|collector keyboards|spectrasonics|virtual.?instruments|engine.*|tune|"
     "basic waveforms|utility engine|wave|output|filter.*)$"},
    {Words::sineRejects, "^(\\d+|KS.*|[A-G]#?-?\\d|C0|CO|•.*)$"},
    {Words::spitfireField, "^[^:]{2,40}:\\s*\\S.+$"},
    {Words::spitfireExcluded, "(?i)^(midi|tune|pan|vol|cpu|disk|mem|voices|afficher|keyswitch|trigger)"},
};

bool buttonWord(const QString& text) {
    return matches(text, buttonsExpression());
}

// Which kept line a zone reader takes.
enum class Choice { highest, nearestCentre, longest };

// A zone of the window with its limits, all strict, and its rejected texts.
struct Zone {
    double leftMin = -std::numeric_limits<double>::infinity();
    double leftMax = std::numeric_limits<double>::infinity();
    double tMin = 0;
    // Must be set by each zone: at the default 0 no line can lie strictly between the two limits.
    double tMax = 0;
    // Kept texts have more characters than this.
    int moreThan = -1;
    // Must be set too, as choose calls it without a test and an empty std::function throws.
    std::function<bool(const QString&)> rejected;
    Choice choice = Choice::highest;
};

std::optional<Ligne> choose(const QList<Ligne>& lines, const Zone& zone) {
    std::optional<Ligne> best;
    double bestKey = 0;
    for (const Ligne& l : lines) {
        const double t = y(l);
        if (!(left(l) > zone.leftMin && left(l) < zone.leftMax && t > zone.tMin && t < zone.tMax)) continue;
        if (characters(l.text) <= zone.moreThan || zone.rejected(l.text)) continue;
        // Each choice becomes a key where larger is better: for nearestCentre, a middle at 0.45
        // gives -0.05 and beats one at 0.7, which gives -0.2. On equal keys the line recognised
        // first stays.
        double key = 0;
        switch (zone.choice) {
        case Choice::highest:
            key = -t;
            break;
        case Choice::nearestCentre:
            key = -std::abs(midX(l) - 0.5);
            break;
        case Choice::longest:
            key = characters(l.text);
            break;
        }
        if (!best || key > bestKey) {
            best = l;
            bestKey = key;
        }
    }
    return best;
}

// Nothing means that no line was kept; a kept line's cleaned text is returned as it comes, without
// trying a second line.
Name read(const QList<Ligne>& lines, const Zone& zone) {
    const std::optional<Ligne> chosen = choose(lines, zone);
    if (!chosen) return std::nullopt;
    return nettoyer(chosen->text);
}

// `word` must be given in capitals, since only the line's text is converted; the whole line has to
// equal it.
bool anyUpperEquals(const QList<Ligne>& lines, const QString& word) {
    return std::any_of(lines.begin(), lines.end(), [&](const Ligne& l) { return l.text.toUpper() == word; });
}

} // namespace

const QRegularExpression& words(Words list) {
    // Compiled once, on the first call; fromUtf8 is needed for the accented words in the patterns.
    static const QList<QRegularExpression> compiled = [] {
        QList<QRegularExpression> out;
        for (const WordList& w : wordLists)
            out.append(expression(QString::fromUtf8(w.pattern)));
        return out;
    }();
    return compiled[static_cast<int>(list)];
}

Name opus(const QList<Ligne>& lines) {
    // No choice is named, so the highest line left in this strip wins; the player's own title is
    // rejected because it would otherwise qualify.
    return read(lines, {.leftMax = 0.12, .tMin = 0.12, .tMax = 0.22, .rejected = [](const QString& t) {
                            return buttonWord(t) || t.toLower() == u"opus";
                        }});
}

Name synchron(const QList<Ligne>& lines) {
    // The zone ends at 0.155 unless a PATCH or PRESET heading is found; then it ends just above
    // the first one recognised. A heading at 0.2 moves the limit to 0.195.
    double limit = 0.155;
    for (const Ligne& l : lines) {
        const QString upper = l.text.toUpper();
        if (upper == u"PATCH" || upper == u"PRESET") {
            limit = y(l) - 0.005;
            break;
        }
    }
    const Name name = read(
        lines, {.leftMin = 0.6, .tMin = 0.09, .tMax = limit, .moreThan = 3, .rejected = [](const QString& t) {
                    return buttonWord(t) || t.toLower().contains(u"inf");
                }});
    if (!name) return name;
    // Keeps what precedes the first " - ": "Long Notes - Legato" gives "Long Notes". When that
    // part has fewer than two characters, as in "A - Pad", the full name is returned.
    const QString first = trimmed(name->split(QStringLiteral(" - ")).first());
    if (characters(first) < 2) return name;
    return first;
}

Name uvi(const QList<Ligne>& lines) {
    return read(lines, {.leftMin = 0.3,
                        .leftMax = 0.66,
                        .tMin = 0.11,
                        .tMax = 0.19,
                        .moreThan = 1,
                        .rejected = [](const QString& t) {
                            return matches(t, words(Words::uviTabs)) || buttonWord(t);
                        }});
}

Name pigments(const QList<Ligne>& lines) {
    // Both tabs must have been read as lines of their own; without them the window is not taken
    // for the expected page and no name is guessed.
    if (!anyUpperEquals(lines, QStringLiteral("SYNTH")) || !anyUpperEquals(lines, QStringLiteral("PLAY")))
        return std::nullopt;
    static const QRegularExpression cyrillic = expression(QStringLiteral("\\p{Cyrillic}"));
    return read(lines, {.leftMin = 0.3,
                        .leftMax = 0.62,
                        .tMin = 0.05,
                        .tMax = 0.18,
                        .moreThan = 1,
                        .rejected =
                            [](const QString& t) {
                                return matches(t, words(Words::pigmentsTabs)) || buttonWord(t) ||
                                       matches(t, cyrillic);
                            },
                        .choice = Choice::nearestCentre});
}

Name play(const QList<Ligne>& lines) {
    return read(lines, {.leftMin = 0.5,
                        .leftMax = 0.86,
                        .tMin = 0.09,
                        .tMax = 0.16,
                        .moreThan = 3,
                        .rejected = buttonWord,
                        .choice = Choice::longest});
}

Name modo(const QList<Ligne>& lines) {
    return read(lines, {.leftMax = 0.25,
                        .tMin = 0.07,
                        .tMax = 0.14,
                        .moreThan = 3,
                        .rejected = buttonWord,
                        .choice = Choice::longest});
}

Name barreDuHaut(const QList<Ligne>& lines, const QString&) {
    // The bar's lower edge is the lowest bottom among the edit buttons, or 0.93 without any. The
    // flag lets the first button replace the default even when it sits higher, say at 0.95, where
    // a plain minimum would keep 0.93.
    double bar = 0.93;
    bool edit = false;
    for (const Ligne& l : lines) {
        if (!matches(l.text, words(Words::editButtons))) continue;
        bar = edit ? std::min(bar, bottom(l)) : bottom(l);
        edit = true;
    }
    std::optional<Ligne> best;
    for (const Ligne& l : lines) {
        // Keeps lines that reach into the 0.14 below the edge: with buttons at 0.90 and 0.88 the
        // edge is 0.88, so a line needs its top under 0.88 and its bottom above 0.74.
        if (!(top(l) < bar && bottom(l) > bar - 0.14) || matches(l.text, words(Words::topBarWords))) continue;
        if (!best || std::abs(midX(l) - 0.5) < std::abs(midX(*best) - 0.5)) best = l;
    }
    if (!best) return std::nullopt;
    return nettoyer(best->text);
}

Name keyscape(const QList<Ligne>& lines) {
    // One line of a credits, diagnostics or similar screen is enough to give up, before any other
    // text could pass for a name.
    for (const Ligne& l : lines)
        if (matches(l.text, words(Words::keyscapeScreens))) return std::nullopt;
    // Falls to the lowest title line right of 0.3; 0.8 serves only when no title was read.
    double b = 0.8;
    bool title = false;
    for (const Ligne& l : lines) {
        if (!matches(l.text, words(Words::keyscapeTitle)) || !(left(l) > 0.3)) continue;
        b = title ? std::min(b, bottom(l)) : bottom(l);
        title = true;
    }
    static const QRegularExpression letter = expression(QStringLiteral("\\p{L}"));
    std::optional<Ligne> best;
    for (const Ligne& l : lines) {
        // The 0.005 lets a box that slightly overlaps the title still count as under it. With b at
        // 0.85, the top may reach 0.855 and the bottom must be above 0.73.
        if (!(left(l) > 0.3 && top(l) <= b + 0.005 && bottom(l) > b - 0.12)) continue;
        if (matches(l.text, words(Words::keyscapeWords)) || !matches(l.text, letter)) continue;
        if (!best || bottom(l) > bottom(*best)) best = l;
    }
    if (!best) return std::nullopt;
    return nettoyer(best->text);
}

Name sine(const QList<Ligne>& lines) {
    const auto anchor = std::find_if(lines.begin(), lines.end(), [](const Ligne& l) {
        return l.text.contains(QStringLiteral("Loaded Articulations"), Qt::CaseInsensitive);
    });
    if (anchor == lines.end()) return std::nullopt;
    QList<Ligne> candidates;
    // Below the heading and at most 0.03 to the left of its start, which leaves out text in
    // columns further left.
    for (const Ligne& l : lines)
        if (top(l) < bottom(*anchor) && left(l) > left(*anchor) - 0.03) candidates.append(l);
    // Strips a leading number only when something follows: "3 Legato" becomes "Legato", while a
    // bare "3" stays whole and is then refused by sineRejects.
    static const QRegularExpression number = expression(QStringLiteral("^\\d+\\s+"));
    // Goes on to the next line whenever one is empty after cleaning or rejected, unlike spitfire,
    // which tries a single line.
    for (const Ligne& l : topFirst(candidates, bottom)) {
        QString text = l.text;
        text.remove(number);
        const QString name = nettoyer(text);
        if (!name.isEmpty() && !matches(name, words(Words::sineRejects))) return name;
    }
    return std::nullopt;
}

Name spitfire(const QList<Ligne>& lines) {
    QList<Ligne> candidates;
    for (const Ligne& l : lines)
        if (matches(l.text, words(Words::spitfireField)) && !matches(l.text, words(Words::spitfireExcluded)))
            candidates.append(l);
    if (candidates.isEmpty()) return std::nullopt;
    const Ligne first = topFirst(candidates, bottom).first();
    // Cut at the first colon, so "Preset: Pad: Warm" yields "Pad: Warm". The field pattern
    // guarantees that there is a colon.
    const QString name = nettoyer(first.text.mid(first.text.indexOf(QLatin1Char(':')) + 1));
    if (name.isEmpty()) return std::nullopt;
    return name;
}

} // namespace vl::KontaktLecture
