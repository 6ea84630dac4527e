#pragma once

#include "logic/PluginOpener.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vl {

// The pure rules of take splitting: positions in bars, beats, divisions and ticks, the part list
// of a take, the reading of Logic's control bar and the recognition of Logic's windows.
namespace DecoupageRules {

// The moment the displayed bar or beat last changed (clock seconds), and what it showed then.
struct Repere {
    double date = 0;
    int mesure = 1;
    int temps = 1;
    bool operator==(const Repere&) const = default;
};

// One articulation selected during a take, at a clock time.
struct Changement {
    QString nom;
    double date = 0;
};

// One part of a take: its articulation and where it begins ("bar beat division tick"); none for
// the first part, which begins with the region.
struct Partie {
    QString nom;
    std::optional<QString> coupe;
    bool operator==(const Partie&) const = default;
};

// "bar beat division tick" of `moment`, counted at `bpm` with `temps` beats per bar from the
// reference point; a moment before bar 1 gives "1 1 1 1". None without a reference point.
std::optional<QString> position(const std::optional<Repere>& repere, double bpm, int temps, double moment);

// The part list of a take, or none when a cut moment has no position (the take was not followed).
// `position` turns a moment into a position text.
std::optional<std::vector<Partie>> parties(const std::vector<Changement>& changements,
                                           const std::vector<double>& notes,
                                           const std::function<std::optional<QString>(double)>& position);

// "A → B @ 2 1 1 1": the trace form of a part list.
QString texte(const std::vector<Partie>& parties);
// The parts' names.
QStringList noms(const std::vector<Partie>& parties);

// What a walk of the control bar gives: the indexes of the bar and beat sliders in the walk, the
// tempo and the beats per bar.
struct Barre {
    qsizetype mesure = -1;
    qsizetype temps = -1;
    double bpm = 120;
    int num = 4;
};
// None when the bar or the beat slider is missing.
std::optional<Barre> lireBarre(const QList<PluginOpener::Node>& nodes);
// A tempo text ("120", "97,5"); 120 when empty, unreadable, not finite or not above 0.
double tempo(const QString& text);
// Beats per bar of a time signature ("6/8" → 6): 4 when unreadable, at least 1.
int numerateur(const QString& signature);
// An optional sign then digits; -1 for anything else.
int entier(const QString& text);
// A playhead field: a number, or a text with "," for "." read as a decimal number, truncated;
// none when unreadable or not finite.
std::optional<int> champTete(const QString& text);

// The decimal integers of a typed position, in order.
QList<int> entiersTapes(const QString& position);

// Logic's window titles, folded: the project's own windows, the dialogs a split cannot start
// over, the Go to Position window and the split-point dialog.
bool fenetreProjet(const QString& folded);
bool dialogueBloquant(const QString& folded);
bool isPositionWindowTitle(const QString& folded);
bool isSplitDialogTitle(const QString& folded);
bool isCancelButton(const QString& folded);

// The three commands, each as title paths in French, English and Spanish.
const QList<QStringList>& allerPosition();
const QList<QStringList>& scinder();
const QList<QStringList>& previousRegionMenu();

} // namespace DecoupageRules
} // namespace vl
