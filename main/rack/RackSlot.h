#pragma once

#include <QString>

#include <utility>

namespace vl {

// One plug-in slot as the rack shows it. An effect slot's id is its plug-in name, "#" and its rank
// among the strip's slots of that name counted from 1 at the top ("Channel EQ#2"); the instrument
// slot's id is "instrument#" and its name. Ids are made afresh at every read.
struct RackSlot {
    RackSlot() = default;
    RackSlot(QString id, QString name, bool active)
        : id(std::move(id)), name(std::move(name)), active(active) {}

    QString id;
    // The plug-in's name as the strip describes the slot.
    QString name;
    // False when the plug-in is bypassed.
    bool active = true;

    bool operator==(const RackSlot&) const = default;
};

} // namespace vl
