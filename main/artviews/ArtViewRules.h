#pragma once

#include "delays/DelaiArticulation.h"
#include "delays/EtatArticulations.h"
#include "logic/ArticulationSet.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the articulation views show, as functions of the engine's and the listener's values, so
// that each choice is tested without a display.
namespace vl::ArtViewRules {

// ---- The Delays panel ----

// The panel's face; at most one shows at a time.
enum class Face { nothing, grid, noTable, noRegion, table };
Face face(bool grille, const QList<DelaiGroupe>& groupes, const QString& track, const QString& setName,
          bool regionVisible, const QString& current);

// The rows of the panel's list, header lines included (one per group when there is not exactly one).
int rowCount(const QList<DelaiGroupe>& groupes);

// How the list of rows is laid out, in points.
struct ListLayout {
    int rows = 0;
    // Five rows of 23 pt at most; the rest scroll.
    double height = 0;
    bool indicators = false;
    // Room for the scroll bar beside the rows.
    double trailingPadding = 0;
    // Each group is introduced by its instrument's name.
    bool groupHeaders = false;
};
ListLayout listLayout(const QList<DelaiGroupe>& groupes);

// `nom` is the current articulation, compared folded; nothing is current while `current` is empty.
bool isCurrent(const QString& nom, const QString& current);
// The identifier of a row in the list: instrument, "|", name.
QString rowId(const DelaiGroupe& groupe, const DelaiArticulation& row);
// The first row of the current articulation, over the groups in order: where the list scrolls.
std::optional<QString> scrollTarget(const QList<DelaiGroupe>& groupes, const QString& current);

// ---- The grid and the window's families ----

// The order of the family sections.
QStringList ordre();

struct Section {
    QString famille;
    QList<ArtItem> items;
    bool containsCurrent = false;
    bool open = false;
};
// The sections shown (families with at least one item, in `ordre()`'s order), each item once in the
// set's order. Open: not closed by the user, and holding the current articulation or opened by the user.
QList<Section> sections(const QList<ArtItem>& items, const QString& current,
                        const QSet<QString>& ouvertes = {}, const QSet<QString>& fermees = {});
// The header button of section `famille`, open or not.
void toggleSection(const QString& famille, bool open, QSet<QString>& ouvertes, QSet<QString>& fermees);

// The delay of an articulation's context menu: its own row, else a substitute of its family; none
// gives an empty menu.
std::optional<qint64> contextDelay(const QString& articulation, const QList<DelaiGroupe>& groupes,
                                   std::optional<int> cc1);

// The symbol telling where the current articulation came from; empty when none shows.
QString originSymbol(const QString& current, const QString& origine);
QString originTooltip(const QString& origine);

// The window's sections stand side by side from this width on.
bool sideBySide(double width);

// ---- The status light and its popover ----

struct Light {
    QColor colour;
    // "9/12" for a partial status, else empty.
    QString count;
    QString tooltip;
};
Light light(const EtatArticulations& etat);

// What the popover shows for a status, top to bottom; texts already looked up.
struct Popover {
    QString title;
    QColor circle;
    QString lead;
    // Complete with ignored names.
    QString ignoredLine;
    QStringList ignored;
    // Partial.
    QString missingNames;
    QString missingNote;
    QString ignoreButton;
    // Unknown.
    QString trackLine;
    QString setLine;
    bool chooseButton = false;
    // Partial and unknown.
    bool measureButtons = false;
    QString measureOne;
    bool measureEnabled = false;
};
// `ignorees` are the track's ignored names, `articulations` the number of the listener's
// articulations, `enCours` whether a measurement runs.
Popover popover(const EtatArticulations& etat, const QSet<QString>& ignorees, const QString& track,
                const QString& setName, int articulations, bool enCours);

// The measured instruments offered for a search text: at most 200, the placeholder counts all.
struct InstrumentChoice {
    QStringList shown;
    QString placeholder;
};
inline constexpr int maxInstruments = 200;
InstrumentChoice instrumentChoice(const QStringList& names, const QString& filtre);

} // namespace vl::ArtViewRules
