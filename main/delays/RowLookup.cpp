// The row of an articulation in a delay table, its family and its tooltip.
#include "Delais.h"

#include "logic/LogicAX.h"

#include <algorithm>
#include <array>

namespace vl {

namespace {

// The pointer refers to a row inside the caller's group list, so a KeyedRow is valid only while
// that list lives unchanged. The lookups below copy the row out before they return.
struct KeyedRow {
    QString key;
    const DelaiArticulation* row;
};

// Every row of every group, groups in order, rows in order, with its letter key.
QList<KeyedRow> keyedRows(const QList<DelaiGroupe>& groupes) {
    QList<KeyedRow> rows;
    // Both loops bind by reference on purpose: a loop copy would leave `&row` dangling after its
    // turn.
    for (const DelaiGroupe& groupe : groupes)
        for (const DelaiArticulation& row : groupe.articulations)
            rows.append({Delais::letterKey(row.nom), &row});
    return rows;
}

// Maps a whole word, not a part of one, and only once: "long" gives "sustains", while a word the
// table does not list comes back as it was.
QString synonym(const QString& word) {
    static const std::array<std::pair<const char*, const char*>, 7> table{{
        {"long", "sustains"},
        {"short", "staccato"},
        {"staccatissimo", "staccatisimo"},
        {"sustain", "sustains"},
        {"pizz", "pizzicato"},
        {"spic", "spiccato"},
        {"trill", "trills"},
    }};
    for (const auto& [from, to] : table)
        if (word == QLatin1String(from)) return QString::fromLatin1(to);
    return word;
}

bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return text.contains(QLatin1String(w)); });
}

} // namespace

// Keeps only the letters of the folded text, so "col legno" and "collegno" share a key, as do
// names that differ only in digits or punctuation. It goes through UCS-4 so that a letter stored
// as a surrogate pair is tested whole.
QString Delais::letterKey(const QString& text) {
    const QString folded = LogicAX::fold(text);
    QString letters;
    letters.reserve(folded.size());
    for (const char32_t c : folded.toUcs4())
        if (QChar::isLetter(c)) letters.append(QString::fromUcs4(&c, 1));
    return letters;
}

// Tries three passes, from strict to loose: the whole key, the first word after synonyms, then a
// shared beginning. Within a pass the first row in table order wins. "long soft" without a row of
// its own thus finds "sustains" in the second pass.
std::optional<DelaiArticulation> Delais::ligneExacte(const QString& articulation,
                                                     const QList<DelaiGroupe>& groupes) {
    const QList<KeyedRow> rows = keyedRows(groupes);
    const QString k = letterKey(articulation);
    for (const KeyedRow& r : rows)
        if (r.key == k) return *r.row;

    // The words are split from the raw text, since letterKey drops the spaces between them.
    const QStringList words = articulation.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString w = synonym(words.isEmpty() ? QString() : letterKey(words.first()));
    if (rows.isEmpty()) return std::nullopt;
    for (const KeyedRow& r : rows)
        if (r.key == w) return *r.row;

    // The beginnings are compared both ways over at most five letters: "spiccato" accepts a row
    // "spiccatos" through "spicc", and also a shorter row "spic", which it starts with. Words
    // under four letters are too short for this and give up.
    if (w.size() < 4) return std::nullopt;
    const QString head = w.left(5);
    for (const KeyedRow& r : rows)
        if (r.key.startsWith(head) || w.startsWith(r.key.left(5))) return *r.row;
    return std::nullopt;
}

std::optional<std::pair<QString, DelaiArticulation>> Delais::approchee(const QString& articulation,
                                                                       const QList<DelaiGroupe>& groupes) {
    struct Family {
        std::initializer_list<const char*> words;
        std::initializer_list<const char*> targets;
    };
    static const std::array<Family, 2> families{{
        {{"short", "stacc", "spicc", "detache", "brush", "collegno"},
         {"staccato", "spiccato", "short", "shorts"}},
        {{"long", "sustain", "legato", "flautando", "espressivo", "accent", "marcato", "sord", "harmonic"},
         {"sustains", "sustain", "long", "longs", "legato"}},
    }};
    const QString n = letterKey(articulation);
    const QList<KeyedRow> rows = keyedRows(groupes);
    for (const Family& family : families) {
        if (!containsAny(n, family.words)) continue;
        // Targets are the outer loop, so their order of preference beats the order of rows:
        // "staccato" is taken before "spiccato" even when it comes later in the table.
        for (const char* target : family.targets)
            for (const KeyedRow& r : rows)
                if (r.key == QLatin1String(target)) return std::pair{r.row->nom, *r.row};
    }
    return std::nullopt;
}

std::optional<DelaiArticulation> Delais::ligne(const QString& articulation,
                                               const QList<DelaiGroupe>& groupes) {
    if (std::optional<DelaiArticulation> exact = ligneExacte(articulation, groupes)) return exact;
    if (auto near = approchee(articulation, groupes)) return near->second;
    return std::nullopt;
}

// Searches the folded text with its spaces kept, which "sul pont" and "col legno" need. Effects
// are tested first, so "bartok pizz" is an effect although "pizz" is a short; whatever matches
// nothing, empty text included, is a long.
QString Delais::famille(const QString& articulation) {
    const QString folded = LogicAX::fold(articulation);
    if (containsAny(folded, {"trill", "trille", "tremol", "harmon", "gliss", "rip", "fall", "bend", "fx",
                             "effect", "effet", "cluster", "bartok", "snap", "tap", "knock", "sul pont",
                             "ponticello", "measured"}))
        return QStringLiteral("Effects");
    if (containsAny(folded, {"short", "stacc", "spicc", "pizz", "detache", "brush", "col legno", "collegno",
                             "sforz", "sfz", "marcato short"}))
        return QStringLiteral("Shorts");
    return QStringLiteral("Longs");
}

// `ms` is the value a click would write, while `row.ms` is the table's own; the two may differ, so
// both are shown for a measured row. A missing measurement shows as "?".
QString Delais::aide(const DelaiArticulation& row, qint64 ms) {
    QString text = QStringLiteral("Write %1 ms into the selected region's Delay").arg(ms);
    if (row.mesure()) {
        auto measured = [](const std::optional<qint64>& v) {
            return v ? QString::number(*v) + QStringLiteral(" ms") : QStringLiteral("?");
        };
        text += QStringLiteral("\nMeasured: CC1 64 → ") + measured(row.m64) + QStringLiteral(", CC1 110 → ") +
                measured(row.m110) + QStringLiteral(" (depending on the CC1 played)\nTable: ") +
                QString::number(row.ms) + QStringLiteral(" ms");
    }
    if (row.detail && !row.detail->isEmpty()) text += QLatin1Char('\n') + *row.detail;
    return text;
}

// Lengths count code points, not UTF-16 units. The sort is stable, so names of equal length keep
// their order: "Long", "Legato", "Pizz" becomes "Legato", "Long", "Pizz".
QStringList Delais::longestFirst(const QStringList& names) {
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.toUcs4().size() > b.toUcs4().size();
    });
    return sorted;
}

} // namespace vl
