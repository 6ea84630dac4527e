#pragma once

#include "core/Task.h"

#include <QString>

#include <optional>

namespace vl::MesureTarnly {

// A track's own name while a temporary patch's save may have replaced it with the patch's (older
// Logic names the saved track after the patch): kept in the user defaults from just before the save
// until the name is back, so that a quit or an end meanwhile does not leave the track so named.
struct LentName {
    // The project's package; empty when Logic showed no saved project.
    QString project;
    int index = 0;
    QString name;
    bool operator==(const LentName&) const = default;
};

void noteLentName(const LentName& lent);
void forgetLentName();
std::optional<LentName> lentName();

// Gives the kept name back while Logic shows its project and the track of its number still carries
// a temporary patch's name (the track is selected first when it is not the one selected). The
// record goes once the name is back, or when that track carries another name. Nothing is done
// while Logic records or another application's pause runs. True when no name is left to give back.
Task<bool> giveLentNameBack();

} // namespace vl::MesureTarnly
