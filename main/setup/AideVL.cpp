/*
 * Shows the help page in a window with a bar of buttons, and prepares the mail to support.
 * `montrer` builds the window on its first successful call and afterwards only brings it forward;
 * without a page it opens the FAQ address, if one is set. The FAQ and support addresses are read
 * from the defaults at each use, while the pages folder is a variable shared by the whole program.
 * Writing to support first creates a diagnostic, then opens the mail and reveals the file.
 */
#include "AideVL.h"

#include "Diagnostic.h"
#include "core/BundleInfo.h"
#include "core/Defaults.h"
#include "desktop/Application.h"
#include "desktop/Reveal.h"
#include "texts/Texts.h"
#include "texts/VLApp.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vl {

namespace {

// The leading colon denotes Qt's built-in resources; `montrer` relies on it to choose the kind of
// URL.
QString g_pagesFolder = QStringLiteral(":/Aide");

// The bundle's information wins when it can be read: if it lacks the version, the answer is "?",
// not the application's version, which serves only when there is no bundle information.
QString appVersion() {
    const auto info = bundleInfo(Application::bundlePath());
    if (info) {
        const auto found = info->find(QStringLiteral("CFBundleShortVersionString"));
        return found != info->end() && found->second.isString() ? found->second.toString()
                                                                : QStringLiteral("?");
    }
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("?") : version;
}

QPushButton* bouton(const QString& texte, QWidget* parent, std::function<void()> action) {
    auto* b = new QPushButton(texte, parent);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, parent, [action = std::move(action)] {
        // An empty `std::function` throws when called, and the bar passes one for its disabled
        // button.
        if (action) action();
    });
    return b;
}

} // namespace

AideBarre::AideBarre(Actions actions, QWidget* parent) : QWidget(parent) {
    setFixedHeight(40);
    auto* rang = new QHBoxLayout(this);
    rang->setContentsMargins(14, 8, 14, 8);
    rang->setSpacing(10);
    rang->addWidget(bouton(L(QStringLiteral("Check my setup"), QStringLiteral("Vérifier ma configuration"),
                             QStringLiteral("Comprobar mi configuración")),
                           this, actions.assistant));
    rang->addWidget(bouton(L(QStringLiteral("Write to support"), QStringLiteral("Écrire au support"),
                             QStringLiteral("Escribir al soporte")),
                           this, actions.support));
    rang->addStretch(1);
    // Read once, at construction: a site set later does not change the button of a bar already
    // built.
    const QString site = AideVL::siteName();
    if (site.isEmpty()) {
        // No site to send the user to: said plainly, on a button that does nothing.
        QPushButton* none = bouton(vl::tr("No FAQ website yet"), this, {});
        none->setEnabled(false);
        rang->addWidget(none);
    } else {
        rang->addWidget(bouton(L(QStringLiteral("FAQ on ") + site, QStringLiteral("FAQ sur ") + site,
                                 QStringLiteral("FAQ en ") + site),
                               this, actions.faq));
    }
}

AideVL::AideVL(std::function<void()> assistant, QObject* parent)
    : QObject(parent), m_assistant(std::move(assistant)) {}

AideVL::~AideVL() = default;

// Tries the user's language, then English. With the code `fr`, the file ending in `-fr.html` comes
// first, then `-en.html`; an empty answer means neither exists.
QString AideVL::page() {
    const QDir dossier(g_pagesFolder);
    for (const QString& code : {VLApp::codeLangue(), QStringLiteral("en")}) {
        const QString chemin =
            dossier.filePath(VLApp::court() + QLatin1Char('-') + code + QStringLiteral(".html"));
        if (QFileInfo(chemin).isFile()) return chemin;
    }
    return {};
}

void AideVL::setPagesFolder(const QString& folder) {
    g_pagesFolder = folder;
}

QUrl AideVL::pageFAQ() {
    return QUrl(Defaults::current().stringValue(QStringLiteral("vlFAQPage"), QString()));
}

// Empty when no page is set, and also for an address written without its scheme, which parses as a
// path and has no host.
QString AideVL::siteName() {
    return pageFAQ().host();
}

QString AideVL::adresseSupport() {
    return Defaults::current().stringValue(QStringLiteral("vlSupportAddress"), QString());
}

QUrl AideVL::lienSupport(const QString& version) {
    // These two characters introduce a query and a fragment in a URL, so an address holding one is
    // refused with an empty link, which `ecrireSupport` does not open.
    const QString adresse = adresseSupport();
    // Without an address the mail opens with no recipient, for the user to fill in.
    if (adresse.contains(QLatin1Char('?')) || adresse.contains(QLatin1Char('#'))) return {};
    QUrl lien;
    lien.setScheme(QStringLiteral("mailto"));
    lien.setPath(adresse);
    // Subject and body are encoded apart, before they are joined, so that an `&` or a line break
    // inside them cannot split the query. The dash, for instance, becomes `%E2%80%94`. The result
    // is plain ASCII, which makes `fromLatin1` below lossless.
    const QByteArray sujet =
        QUrl::toPercentEncoding(VLApp::nom() + QLatin1Char(' ') + version + QStringLiteral(" — support"));
    const QByteArray corps = QUrl::toPercentEncoding(
        L(QStringLiteral(
              "Hello,\n\n(Describe your problem here.)\n\nPlease attach the diagnostic file that was just "
              "created on your Desktop.\n"),
          QStringLiteral(
              "Bonjour,\n\n(Décrivez votre problème ici.)\n\nJoignez le fichier de diagnostic qui vient "
              "d’être créé sur votre Bureau.\n"),
          QStringLiteral(
              "Hola:\n\n(Describe tu problema aquí.)\n\nAdjunta el archivo de diagnóstico que se acaba de "
              "crear en tu Escritorio.\n")));
    lien.setQuery(QStringLiteral("subject=") + QString::fromLatin1(sujet) + QStringLiteral("&body=") +
                  QString::fromLatin1(corps));
    return lien.isValid() ? lien : QUrl();
}

void AideVL::montrer() {
    const QString chemin = page();
    if (chemin.isEmpty()) {
        if (!pageFAQ().isEmpty()) Workspace::current().openURL(pageFAQ());
        return;
    }
    // Built once: the language, page and search path of that first call stay, even if `page`
    // answers differently later.
    if (!m_fenetre) {
        m_fenetre = std::make_unique<QWidget>();
        const QString nom = VLApp::nom();
        m_fenetre->setWindowTitle(L(nom + QStringLiteral(" Help"), QStringLiteral("Aide de ") + nom,
                                    QStringLiteral("Ayuda de ") + nom));
        m_fenetre->resize(860, 760);
        auto* colonne = new QVBoxLayout(m_fenetre.get());
        colonne->setContentsMargins(0, 0, 0, 0);
        colonne->setSpacing(0);
        colonne->addWidget(new AideBarre(
            {m_assistant, [this] { ecrireSupport(); }, [] { Workspace::current().openURL(pageFAQ()); }},
            m_fenetre.get()));
        m_navigateur = new QTextBrowser(m_fenetre.get());
        // Pictures and style sheets beside the page load; outside links go to the browser.
        m_navigateur->setSearchPaths({QFileInfo(chemin).absolutePath()});
        // The browser follows no link by itself, so each click reaches the handler below, which
        // keeps the help's own pages here and sends the rest outside.
        m_navigateur->setOpenLinks(false);
        connect(m_navigateur, &QTextBrowser::anchorClicked, m_navigateur, [this](const QUrl& url) {
            if (url.isRelative() || url.scheme() == QLatin1String("qrc") || url.isLocalFile())
                m_navigateur->setSource(url);
            else
                Workspace::current().openURL(url);
        });
        // A resource path becomes a URL by prefixing the scheme: `:/Aide/x.html` gives
        // `qrc:/Aide/x.html`. Other paths are ordinary files.
        m_navigateur->setSource(chemin.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + chemin)
                                                                    : QUrl::fromLocalFile(chemin));
        colonne->addWidget(m_navigateur, 1);
    }
    m_fenetre->show();
    m_fenetre->raise();
    m_fenetre->activateWindow();
}

// The diagnostic comes first because the mail's text says it was just created. The two results are
// independent: without a report the mail still opens, and without a usable link the report is
// still shown.
void AideVL::ecrireSupport() {
    const std::optional<QString> rapport = Diagnostic::creer({});
    const QUrl lien = lienSupport(appVersion());
    if (lien.isValid() && !lien.isEmpty()) Workspace::current().openURL(lien);
    if (rapport) Reveal::files({*rapport});
}

} // namespace vl

#include "moc_AideVL.cpp"
