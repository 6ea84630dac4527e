#pragma once

namespace vl {

// The confirmation shown before Logic's Clean Up: a modal critical alert, in English in every
// UI language. True when the user chose "Continue".
namespace AlerteNettoyage {
bool demander();
}

} // namespace vl
