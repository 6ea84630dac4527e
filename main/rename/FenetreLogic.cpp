/*
 * Loops over one static list of four keys and removes each from the current defaults, so retiring
 * another key only means adding it there.
 */
#include "FenetreLogic.h"

#include "core/Defaults.h"

namespace vl {

const QStringList& FenetreLogic::obsoleteKeys() {
    static const QStringList cles{QStringLiteral("logicFenetreX"), QStringLiteral("logicFenetreY"),
                                  QStringLiteral("logicFenetreL"), QStringLiteral("logicFenetreH")};
    return cles;
}

void FenetreLogic::demarrer() {
    oublier();
}

void FenetreLogic::oublier() {
    for (const QString& cle : obsoleteKeys())
        Defaults::current().remove(cle);
}

} // namespace vl
