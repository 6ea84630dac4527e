#pragma once

#include <QString>

namespace vl::BounceTexts {

// The user's texts of the recent bounces, in the UI language.
QString titre();
QString aucunDansMenu();
QString tousLesBounces();
QString ouvrirDossierDuProjet();
QString dossierDuProjet();
QString aucunDansFenetre();
QString astuce();
QString viderLaListe();
QString ecouter();
QString copierAide();
QString montrerDansFinder();
QString copierFichier();
QString retirerDeLaListe();

// A user's text as one line for a menu item: line breaks as blanks, "&" kept as written.
QString uneLigne(const QString& text);
// A tool tip that shows `text` as written, even when it looks like markup.
QString bulle(const QString& text);

} // namespace vl::BounceTexts
