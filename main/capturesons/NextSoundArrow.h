#pragma once

#include "ax/Element.h"
#include "core/Task.h"
#include "recognition/Ligne.h"

#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>

// The capture's way from one sound to the next for players without a list: the player's own
// "next sound" arrow, remembered per instrument in "fleches.json" as fractions of the instrument
// window (from its top-left corner), taught by one click of the user, and the reading of the new
// sound's name. Main thread.
namespace vl::NextSoundArrow {

// "fleches.json" in the improvement-data folder.
QString fichier();
// The arrows of the file's document: an object of number arrays; none when it is any other value.
std::optional<QMap<QString, QList<double>>> decodeArrows(const QJsonDocument& document);

// An instrument key as stored: lower-cased, then spaces and tabs trimmed at both ends.
QString cle(const QString& instrument);

// The whole table; empty when the file is missing or is not an object of arrays of numbers.
QMap<QString, QList<double>> fleches();
// The instrument's arrow, when its entry holds exactly two numbers.
std::optional<QPointF> fleche(const QString& instrument);
// Stores the arrow (pretty-printed, sorted keys, atomic). A file that did not decode is moved
// aside first; failures are ignored.
void retenirFleche(const QString& instrument, QPointF position);
// Removes the instrument's entry; failures are ignored.
void oublierFleche(const QString& instrument);

// Waits for the user's left press inside `window`: its position as fractions of the window's
// frame; nothing after 60 s, or once the capture's stop is asked (seen within 0.1 s).
Task<std::optional<QPointF>> attendreClic(ax::Element window);

// Whether a recognised line may be the sound's name on the arrow's row: on the row (centre within
// 0.02 of the arrow's height), ending left of the arrow, starting right of the left strip, holding
// two letters in a row, and neither a snapshot label nor a percentage.
bool candidat(const KontaktLecture::Ligne& line, QPointF arrow);
// The name of the sound now loaded: the general reading, or for Kontakt when that reading came from
// the instrument list (or found nothing) the longest candidate on the arrow's row, cleaned.
std::optional<QString> lireSuivant(const QList<KontaktLecture::Ligne>& lines, const QString& lecteur,
                                   QPointF arrow);

// Posts one press and release of `code`, both carrying exactly `flags`.
void toucheMod(std::uint16_t code, std::uint64_t flags);

} // namespace vl::NextSoundArrow
