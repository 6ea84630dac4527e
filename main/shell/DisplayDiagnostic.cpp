/*
 * Builds a text report on why the panels may not be showing, and displays it in an alert with
 * buttons to copy it or find the saved reports. lignes() joins the caller's snapshot of the
 * shell's switches with what it reads on the spot from the workspace and from Logic. alerte()
 * wraps those lines for display, and montrer() runs the alert and acts on the button chosen.
 */
#include "DisplayDiagnostic.h"

#include "MainLoop.h"
#include "ax/Attributes.h"
#include "ax/Trust.h"
#include "core/Folders.h"
#include "desktop/Alerts.h"
#include "desktop/Reveal.h"
#include "logic/LogicAX.h"
#include "workspace/Workspace.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSysInfo>
#include <QUrl>

namespace vl::DisplayDiagnostic {

namespace {

QString ouiNon(bool value) {
    return value ? QStringLiteral("oui") : QStringLiteral("non");
}

QString orUnknown(const QString& text) {
    return text.isEmpty() ? QStringLiteral("?") : text;
}

// "Name [identifier]", "?" for what is missing.
QString etiquette(const std::optional<RunningApplication>& app) {
    // An absent application and a null one read the same. If only the name is missing, the
    // identifier still shows: "? [identifier]".
    if (!app || app->isNull()) return QStringLiteral("? [?]");
    return orUnknown(app->localizedName()) + QStringLiteral(" [") + orUnknown(app->bundleIdentifier()) +
           QLatin1Char(']');
}

// Added by alerte() to the displayed text only; the copied report goes without it.
const QString astuce = QStringLiteral(
    "\n\nAstuce : ouvre Logic avec un projet, clique dans sa fenêtre, puis rouvre ce diagnostic.");

} // namespace

QStringList lignes(const Etat& etat) {
    Workspace& workspace = Workspace::current();

    // The match is loose: any application with "logic" in its identifier or name, whatever the
    // case. The list can thus hold programs that LogicAX::app() does not return, which helps when
    // the report says Logic was not recognised.
    QStringList candidats;
    for (const RunningApplication& app : workspace.runningApplications()) {
        if (app.bundleIdentifier().toLower().contains(QLatin1String("logic")) ||
            app.localizedName().toLower().contains(QLatin1String("logic")))
            candidats.append(etiquette(app));
    }

    const auto logic = LogicAX::app();
    // Stays empty when Logic is not recognised, printed as "—". Once it is, a window list that
    // cannot be read counts as 0, so "0" does not prove that Logic has no window.
    std::optional<int> windows;
    if (logic) {
        const ax::Element element = ax::Element::application(logic->processIdentifier());
        // Limits the wait for an answer to half a second, so that a Logic that is not responding
        // cannot hold up the report for long.
        element.setMessagingTimeout(0.5f);
        const auto liste = LogicAX::attr(element, ax::attr::kWindows).toElements();
        windows = liste ? int(liste->size()) : 0;
    }
    // Asked separately from the accessibility reading above, and printed beside it: the two can
    // disagree, for instance 0 windows read while one is on screen.
    const bool aLEcran = MainLoop::hasWindowOnScreen(
        logic ? std::optional<ax::Pid>(logic->processIdentifier()) : std::nullopt);

    QStringList ecrans;
    // The conversion drops any fraction: a width of 1512.5 prints as 1512.
    for (const Screen& screen : workspace.screens())
        ecrans.append(QString::number(qint64(screen.frame.width())) + QStringLiteral("×") +
                      QString::number(qint64(screen.frame.height())));

    return {
        QStringLiteral("VelmorTarnly ") + orUnknown(QCoreApplication::applicationVersion()) +
            QStringLiteral(" · macOS ") + QSysInfo::prettyProductName(),
        QStringLiteral("Autorisation d'accès (Accessibilité / Contrôle de l'appareil) : ") +
            (ax::isProcessTrusted(false) ? QStringLiteral("OUI") : QStringLiteral("NON")),
        QStringLiteral("Applis « Logic » lancées : ") +
            (candidats.isEmpty() ? QStringLiteral("aucune") : candidats.join(QStringLiteral(", "))),
        QStringLiteral("Logic reconnu : ") + (logic ? etiquette(logic) : QStringLiteral("NON")),
        QStringLiteral("Identifiant utilisé : ") + LogicAX::bundleID(),
        QStringLiteral("Fenêtres de Logic lues : ") +
            (windows ? QString::number(*windows) : QStringLiteral("—")) + QStringLiteral(" · à l'écran : ") +
            ouiNon(aLEcran),
        QStringLiteral("Appli au premier plan : ") + etiquette(workspace.frontmostApplication()),
        QStringLiteral("Rack activé : ") + ouiNon(etat.rackOn) + QStringLiteral(" · bibliothèque : ") +
            ouiNon(etat.libraryOn),
        QStringLiteral("Panneau masqué : ") + ouiNon(etat.hiddenByUser) + QStringLiteral(" · figé : ") +
            ouiNon(etat.pinned),
        QStringLiteral("Écrans : ") + ecrans.join(QStringLiteral(", ")),
        QStringLiteral("Rack : ") + (etat.rackVisible ? QStringLiteral("visible") : QStringLiteral("caché")) +
            QStringLiteral(" · message : ") +
            (etat.rackMessage.isEmpty() ? QStringLiteral("—") : etat.rackMessage),
    };
}

// Full paths of the data folder's files whose names start with "diagnostic-", in name order. The
// prefix is case-sensitive, and a missing folder gives an empty list.
QStringList releves() {
    const QDir dossier(Folders::current().appData());
    QStringList paths;
    for (const QString& nom : dossier.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (nom.startsWith(QLatin1String("diagnostic-"))) paths.append(dossier.filePath(nom));
    return paths;
}

// The order of the buttons is a contract with montrer(), which tests their positions: 0 copies, 1
// shows the saved reports, and the last has no action. Reordering them here means changing the
// tests there.
Alert alerte(const Etat& etat) {
    return Alert{QStringLiteral("Diagnostic d’affichage"),
                 lignes(etat).join(QLatin1Char('\n')) + astuce,
                 {QStringLiteral("Copier"), QStringLiteral("Montrer les relevés"), QStringLiteral("Fermer")}};
}

void montrer(const Etat& etat) {
    // Read before the alert opens, so the copy describes the situation that led to the diagnostic
    // and not the one left after the dialog closes.
    const QString rapport = lignes(etat).join(QLatin1Char('\n'));
    const int choice = Alerts::run(alerte(etat));
    if (choice == 0) {
        // The clipboard needs a GUI application; under a plain QCoreApplication the copy is
        // skipped.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(rapport);
        }
    } else if (choice == 1) {
        // Listed only now, so reports saved while the alert was open are included. With none to
        // show, the data folder itself is opened.
        const QStringList reportFiles = releves();
        if (!reportFiles.isEmpty())
            Reveal::files(reportFiles);
        else
            Workspace::current().openURL(QUrl::fromLocalFile(Folders::current().appData()));
    }
}

} // namespace vl::DisplayDiagnostic
