#pragma once

#include <QString>

namespace vl::BounceTexts {

// The user's texts of the recent bounces, in the UI language.
QString titre();
QString noneInMenuText();
QString allBounces();
QString openProjectFolder();
QString dossierDuProjet();
QString noneInWindowText();
QString astuce();
QString clearList();
QString ecouter();
QString copierAide();
QString montrerDansFinder();
QString copyFile();
QString removeFromList();

// A user's text as one line for a menu item: line breaks as blanks, "&" kept as written.
QString singleLine(const QString& text);
// A tool tip that shows `text` as written, even when it looks like markup.
QString bulle(const QString& text);

} // namespace vl::BounceTexts
