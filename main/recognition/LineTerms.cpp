/*
 * Gives the readers their common tools: expressions with Unicode classes, character counts as a
 * user sees them, trimming, sorting from the top, and the cleaning of a recognised text.
 * nettoyer() builds on the others: it trims, strips marks in a fixed order, then trims again. The
 * functions change none of their inputs; the expressions they keep are compiled on first use.
 */
#include "LineTerms.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace vl::KontaktLecture {

// Anchored at both ends, so "Browser" matches but "Browser Bass" does not. Any text in brackets
// matches, and so does a bare number with or without a unit, such as "12.5 %".
const QString boutons = QStringLiteral(
    "(?i)^(comparer|copier|coller|annuler|rétablir|afficher.*|éditeur.*|compare|copy|paste|undo|redo|view.*|"
    "editor.*|close( all)?|ram|purge|\\(.*\\)|.*double-click.*|.*double-clic.*|browse|search|recherche|"
    "buscar|presets?|settings|réglages|menu|play|perform|mix|mixer|player|browser|instruments?|voices|cpu|"
    "disk|m|[<>=•*^]|\\d+(\\.\\d+)?\\s*(mb|%|mb/s)?)$");

const QRegularExpression& buttonsExpression() {
    static const QRegularExpression re = expression(boutons);
    return re;
}

double y(const Ligne& l) {
    return 1 - top(l);
}

QRegularExpression expression(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

bool matches(const QString& text, const QRegularExpression& re) {
    return re.match(text).hasMatch();
}

int characters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder returns -1 past the end, so an empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

namespace {
bool spaceOrTab(QChar c) {
    // Separator_Space also covers the no-break space, but not line breaks.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}
} // namespace

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && spaceOrTab(text[begin]))
        ++begin;
    while (end > begin && spaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString fullyTrimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    return text.mid(begin, end - begin);
}

QList<Ligne> topFirst(QList<Ligne> lines, const std::function<double(const Ligne&)>& key) {
    std::stable_sort(lines.begin(), lines.end(),
                     [&key](const Ligne& a, const Ligne& b) { return key(a) > key(b); });
    return lines;
}

QString nettoyer(const QString& text) {
    static const QRegularExpression bullet = expression(QStringLiteral("^[•·◦▪●]\\s*"));
    // The marks go only before a capital or a digit: "v Piano" becomes "Piano", while "vibes"
    // keeps its v.
    static const QRegularExpression marks = expression(QStringLiteral("^[~«»▾▼v•\\-\\s]+(?=[A-Z0-9])"));
    static const QRegularExpression nki = expression(QStringLiteral("(?i)\\.nki$"));
    static const QRegularExpression tail = expression(QStringLiteral("\\s*[«»@|]+.*$"));
    static const QRegularExpression stars = expression(QStringLiteral("\\s*\\*+$"));
    static const QRegularExpression number = expression(QStringLiteral("^\\d{1,3}\\s*[-._)]?\\s+(?=\\S)"));

    // Each removal works on what the previous one left: "▾ 12 - Grand Piano.nki" loses the mark,
    // then ".nki", then "12 - ", and gives "Grand Piano".
    QString s = trimmed(text);
    s.remove(bullet);
    s.remove(marks);
    s.remove(nki);
    s.remove(tail);
    s.remove(stars);
    QString withoutNumber = s;
    withoutNumber.remove(number);
    // The number stays when under two characters would remain, so "12 A" is kept whole.
    if (characters(withoutNumber) >= 2) s = withoutNumber;
    return trimmed(s);
}

} // namespace vl::KontaktLecture
