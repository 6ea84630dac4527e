#pragma once

#include "Ligne.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

// The built-in readers of the sample players other than Kontakt, and the generic top-bar reader.
// Each takes the recognised lines of the player's window in recognition order and returns the
// loaded sound's name (cleaned) or nothing. Pure.
namespace vl::KontaktLecture {

using Name = std::optional<QString>;

// The word lists of the readers, one pattern each.
enum class Words {
    uviTabs,
    pigmentsTabs,
    keyscapeScreens,
    keyscapeTitle,
    keyscapeWords,
    editButtons,
    topBarWords,
    sineRejects,
    spitfireField,
    spitfireExcluded,
};
const QRegularExpression& words(Words list);

Name sine(const QList<Ligne>& lines);
Name spitfire(const QList<Ligne>& lines);
Name opus(const QList<Ligne>& lines);
Name synchron(const QList<Ligne>& lines);
Name uvi(const QList<Ligne>& lines);
Name pigments(const QList<Ligne>& lines);
Name keyscape(const QList<Ligne>& lines);
Name play(const QList<Ligne>& lines);
Name modo(const QList<Ligne>& lines);
// The line of the top bar nearest the middle; the player's name is not consulted.
Name barreDuHaut(const QList<Ligne>& lines, const QString& lecteur);

} // namespace vl::KontaktLecture
