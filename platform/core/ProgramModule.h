#pragma once

#include <QString>

namespace vl {

// A module of the program's own: a shared library built with it ("lib<name>.so") holding what only
// some runs use, so that the others neither link nor load its libraries. Looked for beside the
// executable, then in the build's module folder; loaded at its first use and kept.
// The address of its function `entry`, or nullptr when the module or the function is missing
// (`failure`, when given, then says why).
void* programModuleEntry(const QString& name, const char* entry, QString* failure = nullptr);

} // namespace vl
