#pragma once

#include <QString>

namespace vl {

// The Logic driver object of the long jobs.
class PatchTrackMaker final {
public:
    // The folder of reports and diagnostics: the developer folder "DEV APP QX/VelmorShortCuts" in
    // the home folder when it exists, else the program's data folder, created when missing.
    static QString reportDir();
};

} // namespace vl
