/*
 * Decides, from texts and rectangles alone, which of Logic's fields, buttons, suggestions and
 * tracks are the wanted ones. Nothing here touches Logic or keeps state beyond constant lists and
 * patterns, so each rule can be tried with plain values. Most name comparisons go through norm,
 * applied to both sides, while the label rules look for fixed lower-case words in French, English
 * and Spanish.
 */
#include "PatchSearchRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace vl::PatchSearch {

namespace {

bool spaceOrTab(QChar c) {
    // The space category also holds the no-break space. Line breaks are outside it and so survive
    // the trimming.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Moves both ends inwards over blanks; a text made only of blanks gives an empty string. Without
// `anySpace` just the plain space and the tab count, so a no-break space at an end stays.
QString trimSpaces(const QString& text, bool anySpace) {
    auto blank = [anySpace](QChar c) {
        return anySpace ? spaceOrTab(c) : c == QLatin1Char(' ') || c == QLatin1Char('\t');
    };
    qsizetype from = 0, to = text.size();
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// "Cello 2" → "Cello": the name without a trailing run of white space and digits.
QString withoutNumber(const QString& name) {
    // White space is required before the digits: “Kit 808” becomes “Kit”, while “TR808” stays
    // whole.
    static const QRegularExpression trailing(QStringLiteral("\\s+\\d+$"));
    QString stripped = name;
    stripped.remove(trailing);
    return stripped;
}

} // namespace

QString norm(const QString& text) {
    QString key = text;
    // Ellipses go before the trimming, so that a space in front of one is trimmed too: “Grand
    // Piano …” becomes “grand piano”.
    key.remove(QChar(0x2026));
    key.remove(QStringLiteral("..."));
    key.replace(QChar(0x2019), QLatin1Char('\''));
    key.replace(QChar(0x00A0), QLatin1Char(' '));
    return trimSpaces(key, true).toLower();
}

const QStringList& saveLabels() {
    static const QStringList labels{
        QStringLiteral("enregistrer…"), QStringLiteral("enregistrer..."), QStringLiteral("enregistrer"),
        QStringLiteral("save…"),        QStringLiteral("save..."),        QStringLiteral("save"),
        QStringLiteral("guardar…"),     QStringLiteral("guardar..."),     QStringLiteral("guardar")};
    return labels;
}

bool isSaveLabel(const QString& label) {
    return saveLabels().contains(trimSpaces(label.toLower(), false));
}

bool headerQuotes(const QString& label, const QString& key) {
    if (!label.startsWith(QStringLiteral("Piste")) && !label.startsWith(QStringLiteral("Track")) &&
        !label.startsWith(QStringLiteral("Pista")))
        return false;
    // The first word was tested on the raw label, case included; the quoted name is sought in the
    // lower-case form. No-break spaces inside « » are plain by now, and the closing quote keeps
    // “cello” from matching a track named “cello 2”.
    const QString n = norm(label);
    return n.contains(QStringLiteral("«") + key + QStringLiteral("»")) ||
           n.contains(QStringLiteral("« ") + key + QStringLiteral(" »")) ||
           n.contains(QStringLiteral("“") + key + QStringLiteral("”")) ||
           n.contains(QLatin1Char('"') + key + QLatin1Char('"'));
}

bool suggestionMatches(const QString& label, const QString& value, const QString& title,
                       const QStringList& words) {
    // Only this side is lower-cased, so `words` must be given in lower case.
    const QString text = (label + QLatin1Char(' ') + value + QLatin1Char(' ') + title).toLower();
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return text.contains(w); });
}

const QStringList& nameContainsWords() {
    static const QStringList words{QStringLiteral("nom contient"), QStringLiteral("name contains"),
                                   QStringLiteral("nombre contiene")};
    return words;
}

QList<QPointF> sweepGrid(const QRectF& window) {
    QList<QPointF> points;
    // The bound 340 is excluded, which leaves 124 points. For a window at (100, 50) the first is
    // (160, 80) and the last (370, 380).
    for (double dy = 30; dy < 340; dy += 10)
        for (double dx : {60.0, 130.0, 200.0, 270.0})
            points.append(QPointF(window.x() + dx, window.y() + dy));
    return points;
}

int chooseField(const QList<FieldFacts>& fields) {
    for (int i = 0; i < fields.size(); ++i) {
        const FieldFacts& f = fields[i];
        const QString text =
            (f.placeholder + QLatin1Char(' ') + f.label + QLatin1Char(' ') + f.help).toLower();
        if (text.contains(QStringLiteral("son")) || text.contains(QStringLiteral("sound")) ||
            text.contains(QStringLiteral("buscar")))
            return i;
    }
    int best = -1;
    double bestX = std::numeric_limits<double>::infinity();
    for (int i = 0; i < fields.size(); ++i) {
        // A field without a frame gets 1e9, which is still below infinity: it loses to ordinary
        // frames but is chosen when none has one.
        const double x = fields[i].frame ? fields[i].frame->x() : 1e9;
        if (x < bestX) {
            best = i;
            bestX = x;
        }
    }
    return best;
}

bool isBrowserField(const QString& placeholder, const QString& label) {
    // A field with neither placeholder nor label passes as the Browser's.
    const QString key = (placeholder + label).toLower();
    return !key.contains(QStringLiteral("son")) && !key.contains(QStringLiteral("sound"));
}

bool loadedAs(const QString& selected, const QString& patch) {
    const QString s = norm(selected), p = norm(patch);
    if (s == p || s.endsWith(p)) return true;
    const QString stripped = withoutNumber(patch);
    // “Cello” is accepted for “Cello 2”. The test for an empty rest matters for a name that is
    // only a space and digits, which would otherwise match an empty track name.
    return stripped != patch && !stripped.isEmpty() && norm(stripped) == s;
}

// Looks at the beginning where loadedAs looks at the end: “Cello 2” is taken as “Cello” here but
// is not loaded as “Cello” there.
bool takenAs(const QString& selected, const QString& patch) {
    const QString s = norm(selected), p = norm(patch);
    return s == p || s.startsWith(p);
}

bool isNeighbour(const QRectF& save, const QRectF& button) {
    // With a Save button whose left edge is 600, the neighbour must end at 602 or before and begin
    // after 180, and their centres must differ by less than 14 in height.
    return std::abs(button.center().y() - save.center().y()) < 14 && button.right() <= save.left() + 2 &&
           button.left() > save.left() - 420;
}

bool onlyEmptyChoice(const QString& folded) {
    for (const char* words : {"uniquement les pistes vides", "only empty", "solo las pistas vacias"})
        if (folded.contains(QLatin1String(words))) return true;
    return false;
}

QString withoutPatch(const QString& index, const QString& path) {
    // The tab ends the path, so removing “/a/Cello” leaves the line of “/a/Cello 2” alone.
    const QString prefix = path + QLatin1Char('\t');
    QStringList kept;
    for (const QString& line : index.split(QLatin1Char('\n')))
        if (!line.startsWith(prefix)) kept.append(line);
    return kept.join(QLatin1Char('\n'));
}

std::optional<int> savedPatch(const QStringList& newNames, const QString& nom) {
    static const QRegularExpression numbered(QStringLiteral("^ \\d+$"));
    // An exact name wins wherever it stands in the list; the looser forms are tried only after
    // that, in list order.
    if (const qsizetype exact = newNames.indexOf(nom); exact >= 0) return int(exact);
    for (int i = 0; i < newNames.size(); ++i) {
        const QString& n = newNames[i];
        if (n.compare(nom, Qt::CaseInsensitive) == 0) return i;
        // For “Cello”, “cello 2” leaves “ 2” and matches, while “Cello Solo” leaves “ Solo” and
        // does not.
        if (n.size() > nom.size() && n.left(nom.size()).compare(nom, Qt::CaseInsensitive) == 0 &&
            numbered.match(n.mid(nom.size())).hasMatch())
            return i;
    }
    return std::nullopt;
}

} // namespace vl::PatchSearch
