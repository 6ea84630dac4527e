#pragma once

#include "TableFile.h"

#include <QString>

namespace vl {

// Where the personal measured table lives, and its reader. The delay measuring writes the table.
namespace MesureTarnly {

// "VelmorTarnly" in the user's Application Support folder (not created here).
QString dossier();
// "mes-delais.json" in `dossier()`.
QString fichierPerso();

// The personal table, names as stored; empty when the file is missing, unreadable or undecodable.
DelayTable lirePerso();
// The same, saying which of those it was, so that a writer never replaces a table it could not decode.
TableRead lirePersoDetail();

} // namespace MesureTarnly
} // namespace vl
