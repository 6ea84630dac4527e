#pragma once

#include <QStringList>

namespace vl::SupportDiagnostic {

// The program's settings and what it can see of Logic now, as the lines of the support report's
// settings-and-state section: the settings, then (when Logic runs) the catalogue of its menus,
// then (when it has a focused window) the track headers and the texts of that window. Every
// search of Logic's tree is bounded in elements and time. Main thread.
QStringList collecter();

// The settings block alone: the first 80 keys of the user defaults in sorted order, system keys
// left out, each value cut to 120 characters.
QStringList reglages();

} // namespace vl::SupportDiagnostic
