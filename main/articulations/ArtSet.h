#pragma once

#include "logic/ArticulationSet.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace vl {

class PlistValue;

// The message kind of a key switch, from its "Status" text read without letter case (Logic's
// own sets write "Note ON" as well as "Note On").
enum class SwitchKind { noteOn, polyPressure, controller, other };
SwitchKind switchKind(const QString& status);

// One usable entry of a set's "Switches", in file order.
struct ArtSwitch {
    QString status;
    SwitchKind kind = SwitchKind::other;
    int mb1 = 0;
    int low = 0;
    int high = 127;
    int id = 0;
    bool operator==(const ArtSwitch&) const = default;
};

// What the listener keeps of a Logic articulation set's property list.
struct ArtSet {
    // Articulation identifier to name; a later entry replaces an earlier one.
    std::map<int, QString> names;
    std::vector<ArtSwitch> switches;
    // The articulations with at least one switch, in file order, each identifier once.
    QList<ArtItem> articulations;

    // Reads the property list's root (other keys ignored; a root that is no dictionary, or an entry
    // lacking a required key or holding a value of another type, adds nothing).
    static ArtSet fromPlist(const PlistValue& root);
    // Nothing when the file cannot be read or parsed, or its root is no dictionary.
    static std::optional<ArtSet> read(const QString& path);
};

} // namespace vl
