#pragma once

#include <QString>
#include <QtGlobal>

namespace vl {

// A module of the program's own: a shared library built with it ("lib<name>.so") holding what only
// some runs use, so that the others neither link nor load its libraries. Looked for beside the
// executable, then in the build's module folder; loaded at its first use and kept.
// The address of its function `entry`, or nullptr when the module or the function is missing
// (`failure`, when given, then says why).
void* programModuleEntry(const QString& name, const char* entry, QString* failure = nullptr);

// The same as a function of type `Fn`; when it is missing, nullptr after a warning "`lost`: why".
template <typename Fn> Fn programModuleFunction(const QString& name, const char* entry, const char* lost) {
    QString failure;
    const auto found = reinterpret_cast<Fn>(programModuleEntry(name, entry, &failure));
    if (!found) qWarning("%s: %s", lost, qPrintable(failure));
    return found;
}

} // namespace vl
