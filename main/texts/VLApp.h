#pragma once

#include <QString>

namespace vl {

// The program's identity. The same code also serves the maker's template product, whose bundle
// identifier does not contain "tarnly".
namespace VLApp {

// True when the running bundle's identifier, lower-cased, contains "tarnly".
bool estTarnly();
// "VelmorTarnly" or "VelmorTemplate".
QString nom();
// "tarnly" or "template": the short name used in resource names.
QString court();
// The UI language (UiLanguage, by its first two letters): 0 English, 1 French, 2 Spanish.
int langue();
// The language code of `langue`: "en", "fr" or "es".
QString codeLangue();

} // namespace VLApp
} // namespace vl
