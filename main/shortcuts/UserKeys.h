#pragma once

#include "Raccourci.h"
#include "input/Input.h"

#include <QList>

#include <cstdint>

namespace vl {

// Modifier bits of shortcut items and the two ready-made sets of key items of the developer's
// own machine.
namespace UserKeys {

// The platform's keyboard-event flag bits, stored as they are in the shortcut file.
inline constexpr std::uint64_t shift = EventFlags::shift;
inline constexpr std::uint64_t control = EventFlags::control;
inline constexpr std::uint64_t option = EventFlags::option;
inline constexpr std::uint64_t command = EventFlags::command;

// Built on first use; the same items (and identifiers) for the rest of the run.
const QList<Raccourci>& v1();
const QList<Raccourci>& v2();

} // namespace UserKeys
} // namespace vl
