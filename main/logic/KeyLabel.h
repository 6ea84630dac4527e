#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace vl {

// The label of a key combination as the user sees it in the panels and the editor.
namespace KeyLabel {

// Names of the keys that have no printable character, by virtual key code.
const std::map<std::uint16_t, QString>& special();

// "⌃⌥⇧⌘" for the modifiers present, in this order, then the key's special name, else its
// characters upper-cased, else "?".
QString make(std::uint16_t keyCode, std::uint64_t flags, const std::optional<QString>& characters);

} // namespace KeyLabel
} // namespace vl
