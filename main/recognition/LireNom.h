#pragma once

#include "Ligne.h"
#include "PlayerReaders.h"

#include "core/Installed.h"
#include "core/Task.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace vl {
struct Alert;
} // namespace vl

// Reading the loaded sound's name of the selected track's instrument from its window. Main
// thread.
namespace vl::KontaktLecture {

// What the last read left behind: the instrument window it left open (how to close it, its frame)
// and its lines when it ended without a sure name. One for the run, installed by its owner.
struct LeftRead {
    std::function<void()> close;
    std::optional<QRectF> frame;
    QList<Ligne> lines;
};
using ScopedLeftRead = Installed<LeftRead>::Scope;

// The sound's name loaded in the instrument of the track selected in Logic, named `piste` as its
// header shows it; nothing when it cannot be read. Opens the instrument's window with the installed
// rack's toggle (or with the key K, also when no rack is installed), reads it up to eleven times,
// then closes it, or leaves it open when the name is missing or guessed, for a dialog about this
// read. Writes every step to the report log.
Task<Name> lireNom(QString piste);

// Closes the window a read left open (once) and forgets its frame: through the rack while the rack
// still holds its slot open, else by the close button of the window found now.
void fermerLaissee();

// The lines of the last read that ended without a sure name; empty otherwise.
const QList<Ligne>& dernieresLignes();
void clearLastLines();

// The frame of the instrument window left open, in Accessibility coordinates (top-left origin,
// y down); the sound capture sets it for the window it keeps open.
std::optional<QRectF> cadreLaisse();
void setCadreLaisse(const std::optional<QRectF>& frame);

// The seconds since `start` (clock time) as "%.2f s".
QString chrono(double start);

// Where an alert of size `alerte` goes beside the window left at `cadre` (Accessibility
// coordinates): 20 points to its right when there is at least as much room there as on its left,
// else to its left, centred on it vertically, kept 10 points inside `visible`. `visible` and the
// result are in the platform's screen coordinates (bottom-left origin, y up); `screenHeight` is the
// height of the main screen's full frame.
QPointF placement(const QRectF& cadre, const QSizeF& alerte, const QRectF& visible, double screenHeight);

// Has `alert` placed beside the window left open when it is shown; nothing when none is left.
void placer(Alert& alert);

} // namespace vl::KontaktLecture
