#pragma once

#include <QStringList>

namespace vl {

// At launch, removes the user-defaults keys of a window placement the program no longer keeps.
// It keeps no state, so there is no instance.
class FenetreLogic final {
public:
    FenetreLogic() = delete;
    // The keys removed, whether or not they exist.
    static const QStringList& obsoleteKeys();

    // Called once at launch: `oublier`, nothing else.
    static void demarrer();
    static void oublier();
};

} // namespace vl
