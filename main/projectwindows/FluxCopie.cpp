/*
 * Runs the copy sequence as one coroutine: save through Logic's menu, copy and change on a worker,
 * close the original, open the copy. Logic is driven by its menus and watched by polling, and both
 * waits have a limit. A failed save wait or worker step comes back as an exception_ptr in Issue,
 * which errorText turns into user text. succes announces a finished copy.
 */
#include "FluxCopie.h"

#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "project/LogicWindowSourceAX.h"
#include "project/ProjetLogic.h"
#include "texts/Texts.h"

#include "core/OffMain.h"
#include "desktop/Alerts.h"
#include "desktop/Reveal.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>
#include <memory>

namespace vl::FluxCopie {

namespace {

// Thirty polls half a second apart give Logic about 15 s to close the project. executer allows
// this twice, once after each use of the menu item.
constexpr int closePolls = 30;
constexpr double closePollInterval = 0.5;

const QList<QStringList> saveMenuItem = {
    {QStringLiteral("Fichier"), QStringLiteral("Enregistrer")},
    {QStringLiteral("File"), QStringLiteral("Save")},
    {QStringLiteral("Archivo"), QStringLiteral("Guardar")},
};
const QList<QStringList> closeMenuItem = {
    {QStringLiteral("Fichier"), QStringLiteral("Fermer le projet")},
    {QStringLiteral("File"), QStringLiteral("Close Project")},
    {QStringLiteral("Archivo"), QStringLiteral("Cerrar proyecto")},
};

// Both sides of a comparison go through here: “/a/b/../Song.logicx/” becomes “/a/Song.logicx”.
// Symbolic links are not resolved, so a link and its target stay different.
QString standard(const QString& chemin) {
    return QDir::cleanPath(QDir(chemin).absolutePath());
}

void activerLogic() {
    if (auto app = LogicAX::app()) app->activate();
}

// Whether a ".bak" lies beside the package's project data: Logic is still writing it.
bool savingInProgress(const QString& projet) {
    const auto fichier = ProjetLogic::donnees(projet);
    if (!fichier) return false;
    const QDir dossier = QFileInfo(*fichier).absoluteDir();
    for (const QString& nom :
         dossier.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (nom.endsWith(QLatin1String(".bak"))) return true;
    return false;
}

} // namespace

SaveInProgress::SaveInProgress() : std::runtime_error("Logic is still saving the project") {}

QString copierEtModifier(const QString& projet, const QString& suffixe, const Modification& modifier,
                         const Copie& copier) {
    const QString copie = nomLibre(projet, suffixe);
    // copierProjet removes what it made when it fails, and makes nothing when the target exists
    // (someone else's package): nothing to remove here.
    if (copier)
        copier(projet, copie);
    else
        ProjetLogic::copierProjet(projet, copie);
    try {
        // A copy without project data counts as unreadable, even when there is no change to make.
        if (!ProjetLogic::donnees(copie)) throw ProjetLogic::Erreur(ProjetLogic::Erreur::Cas::illisible);
        if (modifier) modifier(copie);
    } catch (...) {
        // With an error_code a failed removal does not raise, so the bare throw passes on the
        // first error with its own type, which errorText depends on.
        std::error_code ignore;
        std::filesystem::remove_all(std::filesystem::path(copie.toStdString()), ignore);
        throw;
    }
    return copie;
}

bool estOuvert(const QString& projet) {
    const auto ouvert = ProjetLogic::projetOuvert();
    return ouvert && standard(*ouvert) == standard(projet);
}

QString nomLibre(const QString& projet, const QString& suffixe) {
    const QFileInfo info(standard(projet));
    const QDir dossier = info.absoluteDir();
    const QString base = info.completeBaseName();
    QString nom = base + u' ' + suffixe + QStringLiteral(".logicx");
    // exists() follows links and answers false for a broken one, hence the second test. With “Song
    // optimised.logicx” and “Song optimised 2.logicx” taken, the result is “Song optimised
    // 3.logicx”.
    for (qint64 n = 2;
         QFileInfo::exists(dossier.filePath(nom)) || QFileInfo(dossier.filePath(nom)).isSymLink(); ++n)
        nom = base + u' ' + suffixe + u' ' + QString::number(n) + QStringLiteral(".logicx");
    return dossier.filePath(nom);
}

Task<Issue> executer(QString projet, Parametres p) {
    auto message = [&p](const char* cle) {
        if (p.message) p.message(tr(cle));
    };

    // 1. Save the open project and wait for Logic to finish writing it.
    if (estOuvert(projet)) {
        message("Saving the project in Logic…");
        activerLogic();
        co_await sleep(0.3);
        // Read before Save is triggered: the wait recognises Logic's write by a date later than
        // this one, and a date read afterwards could already be that of the new file.
        const QDateTime avant = ProjetLogic::dateDonnees(projet);
        PatchTrackMaker maker;
        if (maker.actionnerMenu(saveMenuItem)) {
            const bool fini = co_await ProjetLogic::attendreFinEnregistrement(projet, avant);
            if (!fini) {
                // The wait gave up after about a minute. One more second is allowed, then the
                // “.bak” alone decides: still there, nothing is copied; gone, the flow goes on.
                co_await sleep(1.0);
                // Copying now would take a half-written file.
                if (savingInProgress(projet))
                    co_return Issue{std::nullopt, std::make_exception_ptr(SaveInProgress())};
            }
        }
    }

    // 2–4. Copy and change on a worker thread.
    message(p.copyText);
    // Temporaries inside a co_await expression are not safe with GCC 12: the work is named first.
    std::function<QString()> travail = [projet, suffixe = p.suffixe, modifier = p.modifier,
                                        copier = p.copier] {
        return copierEtModifier(projet, suffixe, modifier, copier);
    };
    QString copie;
    std::exception_ptr erreur;
    try {
        copie = co_await offMain<QString>(std::move(travail));
    } catch (...) {
        erreur = std::current_exception();
    }
    if (erreur) co_return Issue{std::nullopt, erreur};

    // 5. Close the original.
    if (estOuvert(projet)) {
        // Reached only once the copy is complete, so a failed copy leaves the original open in
        // Logic.
        message("Closing the original project in Logic…");
        activerLogic();
        co_await sleep(0.6);
        PatchTrackMaker().actionnerMenu(closeMenuItem);
        bool secondeFois = false;
        int sondages = 0;
        for (;;) {
            co_await sleep(closePollInterval);
            if (!estOuvert(projet)) break;
            if (++sondages < closePolls) continue;
            // The second round has run out as well: the copy is kept but reported as not opened,
            // and the alert then asks the user to close the original.
            if (secondeFois) co_return Issue{Resultat{copie, false}, nullptr};
            PatchTrackMaker().actionnerMenu(closeMenuItem);
            secondeFois = true;
            sondages = 0;
        }
    }

    // 6. Open the copy with the running Logic.
    if (!p.openWithLogic) co_return Issue{Resultat{copie, false}, nullptr};
    const auto logic = LogicAX::app();
    const QString lieu = logic ? logic->bundleLocation() : QString();
    if (lieu.isEmpty()) co_return Issue{Resultat{copie, false}, nullptr};
    Workspace::current().openURL(QUrl::fromLocalFile(copie), lieu);
    co_return Issue{Resultat{copie, true}, nullptr};
}

Task<Issue> executer(QString projet, QString suffixe, Message message, Modification modifier) {
    // Parametres is filled by position, in its declaration order: suffix, change, message. The
    // last two arguments therefore trade places, and the other fields keep their defaults.
    return executer(std::move(projet),
                    Parametres{std::move(suffixe), std::move(modifier), std::move(message)});
}

Alert alerteSucces(const QString& titre, const QString& copie, bool ouverte) {
    const QString nom = QFileInfo(copie).completeBaseName();
    if (ouverte)
        return {titre,
                tr("The copy “%@” opens in Logic. The original project is unchanged.", nom),
                {QStringLiteral("OK")}};
    return {titre,
            tr("The copy “%@” is ready next to the original. Close the original project in Logic, then open "
               "the copy.",
               nom),
            {tr("Show in Finder"), QStringLiteral("OK")}};
}

Task<void> succes(QString titre, QString copie, bool ouverte) {
    const Alert alerte = alerteSucces(titre, copie, ouverte);
    if (ouverte) co_await sleep(1.5);
    // Index 0 is “Show in Finder” only for an unopened copy; for an opened one it is OK, hence the
    // second test.
    if (Alerts::run(alerte) == 0 && !ouverte) Reveal::files({copie});
}

QString errorText(const std::exception_ptr& erreur) {
    // Rethrowing gives back the error's real type. SaveInProgress and Erreur derive from
    // std::runtime_error, so the std::exception handler must come last or it would take them too.
    // A null pointer gives an empty text.
    try {
        if (erreur) std::rethrow_exception(erreur);
    } catch (const SaveInProgress&) {
        return tr("Logic is still saving the project: nothing was copied.");
    } catch (const ProjetLogic::Erreur& e) {
        switch (e.cas()) {
        case ProjetLogic::Erreur::Cas::illisible:
            return tr("The project could not be read.");
        case ProjetLogic::Erreur::Cas::ouvert:
            return tr("The project is open in Logic.");
        case ProjetLogic::Erreur::Cas::emptyName:
            return tr("A track name would be empty.");
        }
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

} // namespace vl::FluxCopie
