#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl::PatchSearch {

// The comparison key of track and patch names in track creation and patch saving: ellipses
// ("…", "...") removed, the curly apostrophe and the no-break space made plain, spaces and tabs
// trimmed (not line breaks), lower case.
QString norm(const QString& text);

// The nine lower-case labels of a Save button (French, English, Spanish; with "…", "..." and bare).
const QStringList& saveLabels();
// A button label (its title, else its description) that reads as Save once lower-cased and
// trimmed of spaces and tabs.
bool isSaveLabel(const QString& label);

// A track header's label that quotes `key` (a `norm` key): it begins with "Piste", "Track" or
// "Pista" and its `norm` holds the key between «», « », “” or straight double quotes.
bool headerQuotes(const QString& label, const QString& key);

// The Browser's suggestion match: label, value and title (lower-cased, space-joined) hold a word.
bool suggestionMatches(const QString& label, const QString& value, const QString& title,
                       const QStringList& words);
// The words of the Browser's "Name contains" suggestion.
const QStringList& nameContainsWords();

// The points the Library search sweeps over a window: 4 columns (60, 130, 200, 270 points from the
// left edge) by 31 rows (30 to 330 points below the top edge, 10 apart), row by row.
QList<QPointF> sweepGrid(const QRectF& window);

// What a walk found of one search field.
struct FieldFacts {
    QString placeholder;
    QString label;
    QString help;
    std::optional<QRectF> frame;
};
// The field the Library search keeps among several: the first whose placeholder, label or help
// mentions a sound search, else the leftmost (the earlier on a tie, no frame counting as far right).
// -1 for an empty list.
int chooseField(const QList<FieldFacts>& fields);
// The field is the Browser's: its placeholder and label name neither "son" nor "sound".
bool isBrowserField(const QString& placeholder, const QString& label);

// The Library path's loaded rule: the selected track's name equals the patch's or ends with it,
// or equals the patch's name without a trailing number (" 2").
bool loadedAs(const QString& selected, const QString& patch);
// The Browser path's taken rule: the selected track's name equals the patch's or begins with it.
bool takenAs(const QString& selected, const QString& patch);

// A neighbour button of the Library's Save button: beside it on its row, to its left and within
// 420 points.
bool isNeighbour(const QRectF& save, const QRectF& button);

// The choice of Logic's Delete Track confirmation that deletes only the empty tracks among the
// selected ones, by its title folded as `LogicAX::fold` does.
bool onlyEmptyChoice(const QString& folded);

// The factory index without the lines of the patch at `path` (each line that begins with the path
// and a tab); every other line, empty ones included, kept in order.
QString withoutPatch(const QString& index, const QString& path);

// Among the patches a save added (their names without ".patch", in listing order), the one that
// is the patch saved as `nom`: its name is `nom` ignoring case, or `nom`, a space and a number.
// Nothing while none is.
std::optional<int> savedPatch(const QStringList& newNames, const QString& nom);

} // namespace vl::PatchSearch
