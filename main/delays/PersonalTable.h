#pragma once

#include "TableFile.h"

#include <QString>

namespace vl {

// Where the personal measured table lives, and its reader. The delay measuring (main/measure)
// writes the table.
namespace PersonalTable {

// "VelmorTarnly" in the user's Application Support folder (not created here).
QString folder();
// "mes-delais.json" in `folder()`.
QString file();

// The personal table, names as stored; empty when the file is missing, unreadable or undecodable.
DelayTable read();
// The same, saying which of those it was, so that a writer never replaces a table it could not decode.
TableRead readDetailed();

} // namespace PersonalTable
} // namespace vl
