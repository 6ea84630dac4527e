#pragma once

#include <QString>

// The improvement data: what the program could not read, kept for the maker.
namespace vl::Amelioration {

// "ameliorations" in the application's data folder; it also holds the reading-rule files. Not
// created here: writers create it.
QString dossier();

} // namespace vl::Amelioration
