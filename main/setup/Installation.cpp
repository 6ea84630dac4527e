/*
 * Offers at launch to copy the running bundle into the applications folder and carry on from the
 * copy. The decision, the question and the stored refusal live in proposerApplications, while what
 * touches the system goes through the Operations it receives, so tests can swap those steps. Their
 * order matters: clear the destination, copy, lift the quarantine, start the copy, then quit once
 * the start reports back. The texts come from one table, indexed by the number langue returns.
 */
#include "Installation.h"

#include "Verifications.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "desktop/Application.h"
#include "desktop/Quarantine.h"
#include "desktop/Relauncher.h"
#include "texts/UiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace vl::Installation {

namespace {

// Setting that remembers "Don't ask again"; while it is true, proposerApplications returns before
// showing anything.
const QString kPlus = QStringLiteral("vlNePlusProposerApplications");

// Each list must hold English, French and Spanish in that order, because t indexes it with langue
// (0, 1 or 2). A shorter list would put at() out of range.
const QHash<QString, QStringList>& textes() {
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("titre"),
         {QStringLiteral("Move %@ to the Applications folder?"),
          QStringLiteral("Déplacer %@ dans le dossier Applications ?"),
          QStringLiteral("¿Mover %@ a la carpeta Aplicaciones?")}},
        {QStringLiteral("info"),
         {QStringLiteral(
              "%@ is not in the Applications folder. macOS then runs it from a temporary location and can "
              "forget its permissions at each launch. Move it to Applications so it works reliably."),
          QStringLiteral(
              "%@ n’est pas dans le dossier Applications. macOS la fait alors tourner depuis un emplacement "
              "temporaire et peut oublier ses autorisations à chaque lancement. Déplacez-la dans "
              "Applications pour qu’elle fonctionne bien."),
          QStringLiteral(
              "%@ no está en la carpeta Aplicaciones. macOS la ejecuta entonces desde una ubicación "
              "temporal y puede olvidar sus permisos en cada inicio. Muévela a Aplicaciones para que "
              "funcione bien.")}},
        {QStringLiteral("deplacer"),
         {QStringLiteral("Move to Applications"), QStringLiteral("Déplacer dans Applications"),
          QStringLiteral("Mover a Aplicaciones")}},
        {QStringLiteral("pas"),
         {QStringLiteral("Not now"), QStringLiteral("Pas maintenant"), QStringLiteral("Ahora no")}},
        {QStringLiteral("plus"),
         {QStringLiteral("Don’t ask again"), QStringLiteral("Ne plus demander"),
          QStringLiteral("No volver a preguntar")}},
        {QStringLiteral("echec"),
         {QStringLiteral(
              "%@ could not be copied. Drag it into the Applications folder yourself, then open it from "
              "there."),
          QStringLiteral(
              "Impossible de copier %@. Glissez-la vous-même dans le dossier Applications, puis ouvrez-la "
              "depuis là."),
          QStringLiteral(
              "No se pudo copiar %@. Arrástrala tú mismo a la carpeta Aplicaciones y ábrela desde allí.")}},
    };
    return table;
}

// t returns a copy, so replacing each "%@" here leaves the shared table intact.
QString withName(const QString& key, const QString& nom) {
    QString texte = t(key);
    return texte.replace(QStringLiteral("%@"), nom);
}

// Stops at the first failure and leaves in place what was already copied. QFile::copy refuses to
// overwrite, so the destination has to be free beforehand.
bool copyFolder(const QString& from, const QString& to) {
    const QFileInfo source(from);
    if (!source.isDir()) return QFile::copy(from, to);
    if (!QDir().mkpath(to)) return false;
    // Without FollowSymlinks the iterator does not enter linked folders. Hidden and System bring
    // in dot files and broken links, which a default listing leaves out.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(from);
    while (it.hasNext()) {
        const QFileInfo entree(it.next());
        // Rebuilds the same relative path under the target: "/a/X.app/Contents/Info.plist" copied
        // from "/a/X.app" to "/b/X.app" becomes "/b/X.app/Contents/Info.plist".
        const QString cible = QDir(to).filePath(base.relativeFilePath(entree.filePath()));
        // Must come before isDir, which follows links: a link to a folder would otherwise be
        // created as an ordinary folder.
        if (entree.isSymLink()) {
            if (!QFile::link(entree.symLinkTarget(), cible)) return false;
        } else if (entree.isDir()) {
            if (!QDir().mkpath(cible)) return false;
        } else if (!QFile::copy(entree.filePath(), cible)) {
            return false;
        }
    }
    return true;
}

} // namespace

Operations Operations::systeme() {
    Operations ops;
    ops.corbeille = [](const QString& path) { return QFile::moveToTrash(path); };
    ops.copier = copyFolder;
    ops.quarantaine = Quarantine::clear;
    ops.ouvrir = [](const QString& bundle, std::function<void(bool)> done) {
        // The copy's executable has this one's name, inside the new bundle.
        static Relauncher relauncher;
        relauncher.setProgram(
            QDir(bundle).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()), {});
        relauncher.relaunch(std::move(done));
    };
    ops.quitter = [] { Application::terminate(); };
    return ops;
}

int langue() {
    return UiLanguage::chosen().exactIndex();
}

QString t(const QString& key) {
    const auto found = textes().find(key);
    return found == textes().end() ? key : found->at(langue());
}

// The button order is a contract with proposerApplications, which reads index 0 as the move.
// completeBaseName drops only the last suffix, so "My App 1.2.app" is shown as "My App 1.2".
Alert offre(const QString& bundlePath) {
    const QString nom = QFileInfo(bundlePath).completeBaseName();
    Alert alert{withName(QStringLiteral("titre"), nom),
                withName(QStringLiteral("info"), nom),
                {t(QStringLiteral("deplacer")), t(QStringLiteral("pas"))},
                t(QStringLiteral("plus"))};
    // "Not now": nothing moves unless the user says so.
    alert.cancel = 1;
    return alert;
}

bool proposerApplications(const Operations& operations) {
    const QString chemin = Application::bundlePath();
    if (Verifications::inApplications(chemin)) return false;
    Defaults& defaults = Defaults::current();
    if (defaults.boolValue(kPlus)) return false;

    const QFileInfo bundle(chemin);
    const QString nom = bundle.completeBaseName();
    const AlertAnswer reponse = Alerts::runWithSuppression(offre(chemin));
    // Stored before the button is examined, so the ticked box counts whichever button closes the
    // alert.
    if (reponse.suppressed) defaults.setValue(kPlus, true);
    if (reponse.button != 0) return false;

    const QString destination = QDir(Folders::current().applications).filePath(bundle.fileName());
    // The trash is used only when something already has that name. If it refuses, the copy is not
    // attempted and the user gets the failure alert.
    const bool place = !QFileInfo::exists(destination) || operations.corbeille(destination);
    if (!place || !operations.copier(chemin, destination)) {
        Alerts::run({withName(QStringLiteral("echec"), nom), {}, {}});
        return false;
    }
    // Done before the start, since macOS may run a quarantined bundle from a temporary location,
    // the very situation this move is meant to end.
    operations.quarantaine(destination);
    // The callback may run after this function has returned, so it holds its own copy of quitter
    // instead of a reference to operations.
    operations.ouvrir(destination, [quitter = operations.quitter](bool) { quitter(); });
    return true;
}

} // namespace vl::Installation
