/*
 * Keeps one record of a track's own name in the user defaults and gives that name back to the
 * track later. `noteLentName` writes the record, `giveLentNameBack` reads it, checks that project
 * and track still match, renames the track and then drops the record. A new note replaces the one
 * before, as there is a single key.
 */
#include "LentName.h"

#include "Mesure.h"
#include "ResultIntake.h"
#include "core/Defaults.h"
#include "core/Trace.h"
#include "delays/DelayTrace.h"
#include "logic/LogicFree.h"
#include "logic/PatchTrackMaker.h"

#include <QVariantMap>

namespace vl::MesureTarnly {

namespace {

const QString lentKey = QStringLiteral("mesureNomPrete");

} // namespace

void noteLentName(const LentName& lent) {
    Defaults& defaults = Defaults::current();
    defaults.setValue(lentKey, QVariantMap{{QStringLiteral("projet"), lent.project},
                                           {QStringLiteral("index"), lent.index},
                                           {QStringLiteral("nom"), lent.name}});
    // Kept on disk before Logic is asked to save: the program may end at any moment after.
    defaults.sync();
}

void forgetLentName() {
    Defaults& defaults = Defaults::current();
    if (!defaults.contains(lentKey)) return;
    defaults.remove(lentKey);
    defaults.sync();
}

std::optional<LentName> lentName() {
    const QVariantMap map = Defaults::current().value(lentKey).toMap();
    LentName lent{map.value(QStringLiteral("projet")).toString(), map.value(QStringLiteral("index")).toInt(),
                  map.value(QStringLiteral("nom")).toString()};
    // A missing record reads as an empty map, hence index 0 and no name, and counts as nothing
    // lent.
    if (lent.index <= 0 || lent.name.isEmpty()) return std::nullopt;
    return lent;
}

Task<bool> giveLentNameBack() {
    const std::optional<LentName> lent = lentName();
    if (!lent) co_return true;
    if (holdBack() != HoldBack::none) co_return false;
    // Another project's track of that number is not the one the name was taken from.
    if (shownProject().package.value_or(QString()) != lent->project) co_return false;
    PatchTrackMaker maker;
    const QList<EntetePiste> headers = co_await maker.entetesPistes();
    std::optional<EntetePiste> track;
    int selected = 0;
    for (const EntetePiste& h : headers) {
        if (h.selectionnee) ++selected;
        if (h.index == lent->index) track = h;
    }
    // A track that is gone leaves the record in place and yields false; a track with another name
    // has no more need of it, so the record goes and the answer is true.
    if (!track || !isTemporaryName(track->nom)) {
        if (track) forgetLentName();
        co_return bool(track);
    }
    // The rename works on the selection, so the track must be the single one selected, not one of
    // several.
    if (!track->selectionnee || selected != 1) co_await maker.selectionnerPiste(*track, false);
    // Asked again because the project shown may have changed during the awaits above.
    if (shownProject().package.value_or(QString()) != lent->project) co_return false;
    const bool back = co_await services().renommerPisteSelectionnee(lent->name, lent->index);
    writeTrace(lcDelayTrace(), QStringLiteral("mesure : nom « %1 » rendu à la piste n° %2 : %3")
                                   .arg(lent->name)
                                   .arg(lent->index)
                                   .arg(back ? QStringLiteral("oui") : QStringLiteral("non")));
    // A failed rename keeps the record, so that a later call can try again.
    if (back) forgetLentName();
    co_return back;
}

} // namespace vl::MesureTarnly
