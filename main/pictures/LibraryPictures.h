#pragma once

#include <QString>

namespace vl {

class Simulation;

// Pictures of the simulation window with Logic's Library, then its Browser, showing a search
// among a few user patches, then with the patch save dialog and its replace warning. Saved as
// PNG files in `folder`; Logic's panels are put back as they were. False when one could not be
// written.
bool saveLibraryPictures(Simulation& simulation, const QString& folder);

} // namespace vl
