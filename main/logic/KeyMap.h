#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vl {

// Key codes of characters on the user's current keyboard layout.
namespace KeyMap {

// The first virtual key code (0-127) whose unmodified key-down types `character` on the current
// layout, compared lower-cased; nothing without layout data or when no key types it.
std::optional<std::uint16_t> code(const QString& character);

// The key code to post for a shortcut recorded with `keyLabel` and `keyCode`: a label that shows
// one printable character is typed on the current layout, whatever layout it was recorded on;
// arrows, named keys and function keys keep the recorded code.
std::uint16_t resolve(const QString& keyLabel, std::uint16_t keyCode);

// A shortcut item: anything with `keyLabel` and `keyCode`.
template <typename Item> std::uint16_t resolve(const Item& item) {
    return resolve(item.keyLabel, item.keyCode);
}

} // namespace KeyMap
} // namespace vl
