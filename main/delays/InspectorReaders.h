#pragma once

#include "logic/PluginOpener.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace vl {

// What the delay engine reads of Logic's inspector, control bar and bundle: node lists from the
// walker turned into the few facts the engine needs, in French, English and Spanish, in both
// inspector layouts (label fields before Logic 13, section headers and parameter buttons from 13).
// The list readers keep no state and run on any thread; `estLogic13` and `releveBarre` keep state
// and run on the main thread.
namespace InspectorReaders {

using Node = PluginOpener::Node;

// Logic's main window: its outer parts walked shallowly with the editor zones skipped, the
// inspector group walked deeply (or, without one, the whole window walked deeply). Frames are not
// read.
QList<Node> lectureInspecteur(const ax::Element& window);

// The label of the region's Delay field ("Délai :", "Delay:"); "Delay Compensation" is not one.
bool isDelayLabel(const QString& text);
// A text that labels the track's articulation set, in the three languages.
bool estEtiquetteJeu(const QString& text);
// The set's name the inspector shows: nothing without a set label, empty when the label holds no
// readable name.
std::optional<QString> jeuArticulations(const QList<Node>& nodes);
// The inspector shows a real set (not "None", "Aucun", "—"…).
bool aUnJeu(const QList<Node>& nodes);
// The articulation set Logic's inspector shows now (read on the calling thread): its name, an
// empty text when it shows none, nothing when Logic or its inspector's set cannot be read.
std::optional<QString> shownSet();
// A disclosure value that reads as unfolded ("expanded", "ouvert"…).
bool estDeplie(const QString& text);
// From 13: the folded More button of the track section, else a null element.
ax::Element plusPisteReplie(const QList<Node>& nodes);

// From 13: the region section. `delai` is the Delay button; without it, `bouton` is the folded
// sub-section's button to press. Both null for a section of default settings.
struct Section13 {
    QString nom;
    ax::Element delai;
    ax::Element bouton;
};
std::optional<Section13> inspecteur13(const QList<Node>& nodes);

// Another of Logic's windows (a detached inspector) that holds a Delay label, with its nodes
// (without frames).
std::optional<std::pair<ax::Element, QList<Node>>> fenetreFlottante(const ax::Element& app,
                                                                    const ax::Element& main);

// The running Logic's major version is 13 or more; read from its bundle once per Logic process.
bool estLogic13();
// Writes the developer survey of the control bar ("diagnostic-barre.txt", the trace category
// "vl.delays.bar"); false when Logic does not run (the caller tries again later, and otherwise
// asks once per run).
bool releveBarre();

// Types `text` into the frontmost application, 16 UTF-16 units per key-down and key-up pair.
void type(const QString& text);

// ---- Tempo and ticks ----
struct Tempo {
    double bpm = 120;
    // False: no candidate, 120 used.
    bool read = false;
    // One "tempo candidat" line per candidate.
    QStringList lines;
};
// The tempo shown among `nodes`: the first node mentioning "tempo" whose number lies in 20…400.
// The number comes from the value, else (`descriptionPiece`) the description's last piece after a
// comma, else the title's last piece after a blank or a comma.
Tempo tempo(const QList<Node>& nodes, bool descriptionPiece);
// A decimal number from a text: commas become points, only digits and points kept.
std::optional<double> readNumber(const QString& text);
// `ms` at `bpm`, 960 ticks a quarter note, halves away from zero.
std::int64_t ticks(std::int64_t ms, double bpm);
// A button's text shows `value`: some whole number in it equals the value's magnitude, and carries
// the value's sign when the text shows one.
bool showsValue(const QString& text, std::int64_t value);
// Logic 13's Delay button shows milliseconds: its description, its value text or the two joined by
// a blank name them ("milli", "mili") or end with " ms". Otherwise it shows ticks.
bool showsMilliseconds(const QString& description, const QString& valueText);

// Fold and trim as the readers compare texts: case and diacritics folded, spaces and tabs trimmed.
QString folded(const QString& text);

} // namespace InspectorReaders
} // namespace vl
