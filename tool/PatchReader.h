#pragma once

#include "audio/ComponentDescription.h"
#include "core/Plist.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vl {

// One output of an articulation: one MIDI message that selects it.
struct Sortie {
    QString status;       // "Note On", "Controller", "Program Change"…, as the set writes it
    std::int64_t mb1 = 0; // key, controller or program number, as written (not yet checked)
    std::int64_t value = 127;

    bool operator==(const Sortie&) const = default;
    // Kinds of message, compared without regard to case ("Note ON" is a note on).
    bool isNoteOn() const;
    bool isController() const;
    bool isProgramChange() const;
};

struct Articulation {
    QString nom = QStringLiteral("?");
    std::vector<Sortie> sorties;

    bool operator==(const Articulation&) const = default;
};

// The first MIDI number of the articulation's outputs that lies outside 0–127 (a key, a velocity, a
// controller, its value or a program), described for the console ("vélocité 200"); none when every
// number that is sent fits.
std::optional<QString> midiValueOutOfRange(const Articulation& articulation);

// What a measurement needs of a patch.
struct Patch {
    PlistValue::Dictionary classInfo; // the instrument's full state, with "type", "subtype", "manufacturer"
    std::vector<Articulation> articulations;
    QString nom;
};

// Reads a ".patch" package: the state embedded in "#Root.cst" and the name and articulation set of
// "data.plist". Throws MeasureError, naming the path when it is missing or no package folder.
Patch lirePatch(const QString& packagePath);

// The component the state names; none when "type", "subtype" or "manufacturer" is missing or no
// number.
std::optional<ComponentDescription> description(const PlistValue::Dictionary& state);

// The articulations of an articulation set ("Articulations" of a dictionary); none when the value
// is no such set.
std::optional<std::vector<Articulation>> articulationsOfSet(const PlistValue& set);
// An articulation set file; none when it cannot be read or is no set.
std::optional<std::vector<Articulation>> readSet(const QString& path);

// The patch's name as lirePatch gives it, from "data.plist" alone (empty when that cannot be read).
QString patchName(const QString& packagePath);

// The whole content of a file; throws MeasureError with the file system's description.
QByteArray lireFichier(const QString& path);

} // namespace vl
