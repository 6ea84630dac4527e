#pragma once

#include "Raccourci.h"

#include <QList>

#include <cstdint>

namespace vl {

// Modifier bits of shortcut items and the two ready-made sets of key items of the developer's
// own machine.
namespace UserKeys {

inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;

// Built on first use; the same items (and identifiers) for the rest of the run.
const QList<Raccourci>& v1();
const QList<Raccourci>& v2();

} // namespace UserKeys
} // namespace vl
