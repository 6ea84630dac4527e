#pragma once

#include <QString>
#include <QUrl>

namespace vl::DemandeLangue {

// The maker's support address, which receives the language requests.
extern const QString adresseSupport;

// The language's own name for the lower-case title of Logic's File menu in that language, or
// the title as given in guillemets when the table lacks it.
QString nomLangue(const QString& titreFichier);

// The mail link of a request to support Logic in the language of `titreFichier`; an invalid URL
// when none can be built.
QUrl lienEmail(const QString& appli, const QString& titreFichier, const QString& versionLogic);

// Opens the request in the user's mail program (nothing happens without a link).
void ouvrirEmail(const QString& appli, const QString& titreFichier, const QString& versionLogic);

} // namespace vl::DemandeLangue
