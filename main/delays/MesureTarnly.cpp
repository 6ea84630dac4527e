/*
 * Joins the app data folder and a fixed file name, and leaves reading and error detail to
 * TableFile.
 */
#include "MesureTarnly.h"

#include "core/Folders.h"

namespace vl::MesureTarnly {

QString dossier() {
    return Folders::current().appData();
}

QString fichierPerso() {
    return dossier() + QStringLiteral("/mes-delais.json");
}

DelayTable lirePerso() {
    return lirePersoDetail().table;
}

TableRead lirePersoDetail() {
    return TableFile::read(fichierPerso());
}

} // namespace vl::MesureTarnly
