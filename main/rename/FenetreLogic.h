#pragma once

#include <QStringList>

namespace vl {

// At launch, removes the user-defaults keys of a window placement the program no longer keeps.
// It keeps no state.
class FenetreLogic final {
public:
    static FenetreLogic& shared();
    // The keys removed, whether or not they exist.
    static const QStringList& clesObsoletes();

    // Called once at launch: `oublier`, nothing else.
    void demarrer();
    void oublier();
};

} // namespace vl
