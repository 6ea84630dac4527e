/*
 * Prepares an e-mail asking for Logic to be supported in a further language. The title of Logic's
 * File menu is the clue: nomLangue() turns it into a language name, lienEmail() puts that in a
 * mailto link, and ouvrirEmail() hands the link to the workspace.
 */
#include "DemandeLangue.h"

#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QHash>
#include <QSysInfo>

namespace vl::DemandeLangue {

const QString adresseSupport = QStringLiteral("support@dorlinquest.com");

namespace {
// Keys must be in lower case, since the lookup lowers the title first. One title can stand for
// several languages: "arkiv" covers three.
const QHash<QString, QString>& noms() {
    static const QHash<QString, QString> table{
        {QStringLiteral("datei"), QStringLiteral("Deutsch")},
        {QStringLiteral("archivio"), QStringLiteral("Italiano")},
        {QStringLiteral("arquivo"), QStringLiteral("Português")},
        {QStringLiteral("bestand"), QStringLiteral("Nederlands")},
        {QStringLiteral("ファイル"), QStringLiteral("日本語")},
        {QStringLiteral("文件"), QStringLiteral("中文 (简体)")},
        {QStringLiteral("檔案"), QStringLiteral("中文 (繁體)")},
        {QStringLiteral("파일"), QStringLiteral("한국어")},
        {QStringLiteral("файл"), QStringLiteral("Русский")},
        {QStringLiteral("arkiv"), QStringLiteral("Svenska / Norsk / Dansk")},
        {QStringLiteral("plik"), QStringLiteral("Polski")},
        {QStringLiteral("dosya"), QStringLiteral("Türkçe")},
        {QStringLiteral("tiedosto"), QStringLiteral("Suomi")},
        {QStringLiteral("soubor"), QStringLiteral("Čeština")},
    };
    return table;
}
} // namespace

// "Datei" is lowered to "datei" and gives "Deutsch". A title outside the table, such as "Fichier",
// comes back as "« Fichier »" with its capitals kept.
QString nomLangue(const QString& titreFichier) {
    const auto it = noms().constFind(titreFichier.toLower());
    if (it != noms().constEnd()) return *it;
    return QStringLiteral("« ") + titreFichier + QStringLiteral(" »");
}

QUrl lienEmail(const QString& appli, const QString& titreFichier, const QString& versionLogic) {
    const QString langue = nomLangue(titreFichier);
    QString appVersion = QCoreApplication::applicationVersion();
    // Keeps the signature line readable when the application has no version set.
    if (appVersion.isEmpty()) appVersion = QStringLiteral("?");
    const QString sujet = QStringLiteral("Language request · Demande de langue : ") + langue +
                          QStringLiteral(" (") + appli + QLatin1Char(')');
    const QString corps = QStringLiteral("Hello,\n\nI would like ") + appli +
                          QStringLiteral(" to support Logic Pro in: ") + langue + QStringLiteral("\n\n— ") +
                          appli + QLatin1Char(' ') + appVersion + QStringLiteral(" · Logic Pro ") +
                          versionLogic + QStringLiteral(" · macOS ") + QSysInfo::prettyProductName() +
                          QStringLiteral(" · menu « ") + titreFichier + QStringLiteral(" »\n");
    // Built piece by piece, because the texts hold spaces, line breaks and accents that cannot
    // stand raw in a link.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(adresseSupport);
    // Fully encoded, so that "&", "=", "+" and "#" inside the texts stay part of them.
    const QByteArray query =
        "subject=" + QUrl::toPercentEncoding(sujet) + "&body=" + QUrl::toPercentEncoding(corps);
    // The query is plain ASCII by now, so Latin-1 loses nothing. Strict mode takes the percent
    // codes as they are: "&" in a text was made "%26" and stays so, while the bare "&" still
    // separates subject from body.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

void ouvrirEmail(const QString& appli, const QString& titreFichier, const QString& versionLogic) {
    const QUrl url = lienEmail(appli, titreFichier, versionLogic);
    // An unusable link is dropped silently; the user sees no message.
    if (!url.isValid() || url.isEmpty()) return;
    Workspace::current().openURL(url);
}

} // namespace vl::DemandeLangue
