#pragma once

#include "core/Plist.h"

#include <QString>

namespace vl {

// The sizes of a state's entries, keys in order: "data=1200 o, version=1" (binary data by its size,
// anything else by the first 30 characters of its description).
QString tailles(const PlistValue::Dictionary& state);

// A value as the platform describes it in text: numbers and texts plainly, Booleans as 1 or 0,
// arrays as "( … )" and dictionaries as "{ key = value; }".
QString descriptionDe(const PlistValue& value);

// A 32-bit float in its shortest decimal form, with at least one decimal ("0.0", "0.25").
QString floatText(float value);

} // namespace vl
