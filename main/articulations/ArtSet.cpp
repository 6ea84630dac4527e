/*
 * Turns a Logic articulation set's property list into the names, switches and playable
 * articulations the listener works from. `read` loads the file and hands a dictionary root to
 * `fromPlist`, which walks "Articulations" twice with "Switches" in between, since an articulation
 * is listed only once a switch for it is known. Malformed entries are skipped one by one, so the
 * rest of the set still loads.
 */
#include "ArtSet.h"

#include "core/Plist.h"

#include <set>

namespace vl {

SwitchKind switchKind(const QString& status) {
    if (status.compare(QLatin1String("Note On"), Qt::CaseInsensitive) == 0) return SwitchKind::noteOn;
    if (status.compare(QLatin1String("Poly Pressure"), Qt::CaseInsensitive) == 0)
        return SwitchKind::polyPressure;
    if (status.compare(QLatin1String("Controller"), Qt::CaseInsensitive) == 0) return SwitchKind::controller;
    return SwitchKind::other;
}

namespace {

// The integer under `key`: none when absent, `bad` set when present with another type.
std::optional<int> integer(const PlistValue& entry, const char* key, bool& bad) {
    // An absent key leaves `bad` alone, so the caller can tell a missing optional value from a
    // malformed one.
    if (!entry.contains(QString::fromLatin1(key))) return std::nullopt;
    const PlistValue& v = entry[key];
    if (!v.isInteger()) {
        bad = true;
        return std::nullopt;
    }
    return int(v.toInt64());
}

} // namespace

ArtSet ArtSet::fromPlist(const PlistValue& root) {
    ArtSet set;
    if (!root.isDictionary()) return set;
    const PlistValue& articulations = root["Articulations"];
    for (std::size_t i = 0; i < articulations.size() && articulations.isArray(); ++i) {
        const PlistValue& entry = articulations.at(i);
        if (!entry.isDictionary() || !entry["ID"].isInteger() || !entry["Name"].isString()) continue;
        set.names[int(entry["ID"].toInt64())] = entry["Name"].toString();
    }
    const PlistValue& switches = root["Switches"];
    for (std::size_t i = 0; i < switches.size() && switches.isArray(); ++i) {
        const PlistValue& entry = switches.at(i);
        if (!entry.isDictionary() || !entry["Status"].isString()) continue;
        bool bad = false;
        const std::optional<int> id = integer(entry, "ID", bad);
        const std::optional<int> mb1 = integer(entry, "MB1", bad);
        const std::optional<int> low = integer(entry, "ValueLow", bad);
        const std::optional<int> high = integer(entry, "ValueHigh", bad);
        // A wrongly typed range drops the switch, while a missing one falls back to the defaults
        // below.
        if (bad || !id || !mb1) continue;
        ArtSwitch s;
        s.status = entry["Status"].toString();
        s.kind = switchKind(s.status);
        s.id = *id;
        s.mb1 = *mb1;
        s.low = low.value_or(0);
        // A lone low value means exactly that value: ValueLow 40 gives 40 to 40. A lone high of 90
        // gives 0 to 90, and neither gives 0 to 127.
        s.high = high ? *high : low.value_or(127);
        set.switches.push_back(s);
    }
    std::set<int> switched;
    for (const ArtSwitch& s : set.switches)
        switched.insert(s.id);
    std::set<int> taken;
    for (std::size_t i = 0; i < articulations.size() && articulations.isArray(); ++i) {
        const PlistValue& entry = articulations.at(i);
        if (!entry.isDictionary() || !entry["ID"].isInteger() || !entry["Name"].isString()) continue;
        const int id = int(entry["ID"].toInt64());
        // For a repeated identifier the first name is kept here, whereas `names` keeps the last:
        // ID 5 as "A" then "B" is listed as "A".
        if (!switched.count(id) || !taken.insert(id).second) continue;
        set.articulations.append(ArtItem{id, entry["Name"].toString()});
    }
    return set;
}

std::optional<ArtSet> ArtSet::read(const QString& path) {
    const std::optional<PlistValue> root = readPlistFile(path);
    if (!root || !root->isDictionary()) return std::nullopt;
    return fromPlist(*root);
}

} // namespace vl
