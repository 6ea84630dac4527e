#pragma once

#include <QString>

namespace vl::PatchVide {

// The empty channel-strip patch among the program's resources.
extern const QString source;

// "Music/Audio Music Apps/Patches/Instrument/VelmorTarnly/VL Vide.patch" in the home folder.
QString destination();

// Makes sure the empty patch is in the user's instrument patches: nothing is done when it is at
// the destination already or anywhere else under the instrument patches (outside other packages
// and hidden folders); otherwise it is copied to the destination. The copy is completed under a
// temporary name first, so that a failed copy leaves nothing behind and the next launch tries
// again. Never reports an error. Safe on a background thread: it reads only its arguments and
// the file system.
void installer(const QString& sourcePackage, const QString& destinationPackage);
inline void installer() {
    installer(source, destination());
}

} // namespace vl::PatchVide
