/*
 * Builds the rows of the set-up check by looking at the machine at the moment of the call. Each
 * row function returns a Verif holding its text, its state and, where useful, a button label and
 * an action; toutes puts them in order. A missing requirement gives bloque, a missing
 * recommendation conseil. Rows do not update themselves, so a fresh picture takes another call to
 * toutes. The one result remembered between calls is that of luaVu, kept in the settings.
 */
#include "Verifications.h"

#include "ax/Trust.h"
#include "core/BundleInfo.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "desktop/Application.h"
#include "desktop/Reveal.h"
#include "desktop/ScreenCapture.h"
#include "texts/Texts.h"
#include "texts/VLApp.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vl::Verifications {

namespace {

const QString kLogicID = QStringLiteral("com.apple.logic10");

// A fixed text in English, French and Spanish.
struct Texte {
    const char* en;
    const char* fr;
    const char* es;
    // L is called at each use, not when the constants below are built, so no language is needed
    // during static initialisation. The literals hold UTF-8, hence fromUtf8 for the accents.
    QString operator()() const {
        return L(QString::fromUtf8(en), QString::fromUtf8(fr), QString::fromUtf8(es));
    }
};

const Texte kAppsTitle{"In the Applications folder", "Dans le dossier Applications",
                       "En la carpeta Aplicaciones"};
const Texte kAppsOk{"The app runs from Applications: macOS keeps its permissions.",
                    "L’appli tourne depuis Applications : macOS garde ses autorisations.",
                    "La app se ejecuta desde Aplicaciones: macOS conserva sus permisos."};
const Texte kAppsButton{"Show in Finder", "Montrer dans le Finder", "Mostrar en Finder"};
const Texte kAxTitle{"Accessibility permission", "Autorisation Accessibilité", "Permiso de Accesibilidad"};
const Texte kAxButton{"Open Accessibility settings", "Ouvrir les réglages Accessibilité",
                      "Abrir ajustes de Accesibilidad"};
const Texte kScreenTitle{"Screen Recording permission", "Autorisation Enregistrement de l’écran",
                         "Permiso de Grabación de pantalla"};
const Texte kEcranOk{"Granted.", "Accordée.", "Concedido."};
const Texte kEcranNon{
    "Recommended: lets Tarnly capture plugin thumbnails and read some instrument windows.",
    "Conseillée : permet à Tarnly de capturer les vignettes des plugins et de lire certaines "
    "fenêtres d’instruments.",
    "Recomendado: permite a Tarnly capturar miniaturas de plugins y leer algunas ventanas de "
    "instrumentos."};
const Texte kScreenButton{"Open Screen Recording settings", "Ouvrir les réglages Enregistrement de l’écran",
                          "Abrir ajustes de Grabación de pantalla"};
const Texte kLogicTitle{"Logic Pro 12 or later", "Logic Pro 12 ou plus récent", "Logic Pro 12 o posterior"};
const Texte kLogicAbsent{"Logic Pro was not found on this Mac.", "Logic Pro est introuvable sur ce Mac.",
                         "No se encontró Logic Pro en este Mac."};
const Texte kLogicButton{"Open the App Store", "Ouvrir l’App Store", "Abrir la App Store"};
const Texte kK8Title{"Kontakt 8", "Kontakt 8", "Kontakt 8"};
const Texte kKdevTitle{"Kontakt Developer Options", "Developer Options de Kontakt",
                       "Developer Options de Kontakt"};
// The last sentence depends on luaVu: the row turns green once an answer file has been seen.
const Texte kKdevNon{"Recommended for protected Kontakt libraries: in Kontakt 8 (full version, not Kontakt "
                     "Player), open File › "
                     "Options… (F12) › Developer, and tick Developer Options. This point turns green the "
                     "first time Kontakt answers.",
                     "Conseillé pour les banques Kontakt protégées : dans Kontakt 8 (version complète, pas "
                     "Kontakt Player), ouvrez "
                     "File › Options… (F12) › Developer et cochez Developer Options. Ce point passe au vert "
                     "la première fois que "
                     "Kontakt répond.",
                     "Recomendado para librerías Kontakt protegidas: en Kontakt 8 (versión completa, no "
                     "Kontakt Player), abre File › "
                     "Options… (F12) › Developer y marca Developer Options. Este punto se pone en verde la "
                     "primera vez que Kontakt "
                     "responde."};
const Texte kKdevButton{"Kontakt manual (Developer Options)", "Manuel de Kontakt (Developer Options)",
                        "Manual de Kontakt (Developer Options)"};
const Texte kArtTitle{"Articulation sets", "Jeux d’articulations", "Juegos de articulaciones"};
const Texte kArtOk{"Articulation sets found.", "Jeux d’articulations trouvés.",
                   "Juegos de articulaciones encontrados."};
// The advice names no particular maker beside the set it gives as an example.
const Texte kArtNon{
    "Recommended for articulations and automatic delays: put a Logic articulation set on your "
    "tracks (for example Ved Ozodevero).",
    "Conseillé pour les articulations et les délais automatiques : mettez un jeu d’articulations "
    "Logic sur vos pistes (par exemple Ved Ozodevero).",
    "Recomendado para articulaciones y retardos automáticos: pon un juego de articulaciones de "
    "Logic en tus pistas (por ejemplo Ved Ozodevero)."};

// The order here is the order of the names in the row's text. Each entry must end in ".component",
// because kontaktRows cuts that many characters without checking them.
const QStringList kOldKontakts = {QStringLiteral("Kontakt 7.component"), QStringLiteral("Kontakt.component"),
                                  QStringLiteral("Kontakt 6.component"),
                                  QStringLiteral("Kontakt 5.component")};

// Addresses can come from the settings, so one that is invalid or has no scheme is dropped
// silently. "example.com/page" is a valid relative URL, for instance, yet has no scheme and opens
// nothing.
void ouvrir(const QString& adresse) {
    const QUrl url(adresse);
    if (url.isValid() && !url.scheme().isEmpty()) Workspace::current().openURL(url);
}

// Uses the same inApplications test as the offer made at launch, so the two agree on what counts
// as a proper location.
Verif appsRow() {
    const QString nom = VLApp::nom();
    Verif v{QStringLiteral("apps"), kAppsTitle(), {}, EtatVerif::ok, {}, {}};
    if (inApplications(Application::bundlePath())) {
        v.detail = kAppsOk();
    } else {
        v.etat = EtatVerif::bloque;
        v.detail =
            L(QStringLiteral("Drag ") + nom +
                  QStringLiteral(" into Applications, then open it from there. Otherwise macOS can forget "
                                 "its permissions at each launch."),
              QStringLiteral("Glissez ") + nom +
                  QStringLiteral(" dans Applications, puis ouvrez-la depuis là. Sinon macOS peut oublier ses "
                                 "autorisations à chaque lancement."),
              QStringLiteral("Arrastra ") + nom +
                  QStringLiteral(" a Aplicaciones y ábrela desde allí. Si no, macOS puede olvidar sus "
                                 "permisos en cada inicio."));
        v.bouton = kAppsButton();
    }
    // Brings up both ends of the drag: the bundle itself, then the folder it should go to. The
    // action is set in either state; only the button label depends on the result.
    v.action = [] {
        Reveal::files({Application::bundlePath()});
        Workspace::current().openURL(QUrl::fromLocalFile(Folders::current().applications));
    };
    return v;
}

// Missing access is bloque here, unlike in screenRow, because reading and driving the host depends
// on it.
Verif axRow() {
    const QString nom = VLApp::nom();
    Verif v{QStringLiteral("ax"), kAxTitle(), {}, EtatVerif::ok, {}, {}};
    if (ax::isProcessTrusted(false)) {
        v.detail =
            L(QStringLiteral("Granted: ") + nom + QStringLiteral(" can read and drive Logic Pro."),
              QStringLiteral("Accordée : ") + nom + QStringLiteral(" peut lire et piloter Logic Pro."),
              QStringLiteral("Concedido: ") + nom + QStringLiteral(" puede leer y controlar Logic Pro."));
    } else {
        v.etat = EtatVerif::bloque;
        v.detail =
            L(QStringLiteral("Required to read and drive Logic Pro. In System Settings › Privacy & Security "
                             "› Accessibility, switch on ") +
                  nom + QStringLiteral("."),
              QStringLiteral("Obligatoire pour lire et piloter Logic Pro. Dans Réglages Système › "
                             "Confidentialité et sécurité › Accessibilité, activez ") +
                  nom + QStringLiteral("."),
              QStringLiteral("Obligatorio para leer y controlar Logic Pro. En Ajustes del Sistema › "
                             "Privacidad y seguridad › Accesibilidad, activa ") +
                  nom + QStringLiteral("."));
        v.bouton = kAxButton();
    }
    // The flag is true only here, when the action runs; building the row passes false.
    v.action = [] {
        ax::isProcessTrusted(true);
        reglages(QStringLiteral("Privacy_Accessibility"));
    };
    return v;
}

// Building the row only checks the access. The request to macOS waits for the action, so listing
// the rows does not bring up its permission prompt.
Verif screenRow() {
    Verif v{QStringLiteral("ecran"), kScreenTitle(), {}, EtatVerif::ok, {}, {}};
    if (ScreenCapture::preflightAccess()) {
        v.detail = kEcranOk();
    } else {
        v.etat = EtatVerif::conseil;
        v.detail = kEcranNon();
        v.bouton = kScreenButton();
    }
    v.action = [] {
        ScreenCapture::requestAccess();
        reglages(QStringLiteral("Privacy_ScreenCapture"));
    };
    return v;
}

// Starts as bloque and turns ok when at least one installed copy is version 12 or later, even
// beside older ones. With 11.2 and 12.0.1 installed, the text lists only 12.0.1; with 10.8 and
// 11.2, it lists both and the row stays blocked.
Verif logicRow() {
    Verif v{QStringLiteral("logic"), kLogicTitle(), {}, EtatVerif::bloque, {}, {}};
    QStringList versions;
    QStringList recentes;
    for (const QString& bundle : Workspace::current().applicationLocations(kLogicID)) {
        const QString numero = version(bundle);
        versions.append(numero);
        // An unreadable number gives 0 from majeure, so that copy counts as found but not as
        // recent.
        if (majeure(numero) >= 12) recentes.append(numero);
    }
    const QString sep = QStringLiteral(", ");
    if (!recentes.isEmpty()) {
        const QString liste = recentes.join(sep);
        v.etat = EtatVerif::ok;
        v.detail = L(QStringLiteral("Found: Logic Pro ") + liste + QStringLiteral("."),
                     QStringLiteral("Trouvé : Logic Pro ") + liste + QStringLiteral("."),
                     QStringLiteral("Encontrado: Logic Pro ") + liste + QStringLiteral("."));
    } else if (!versions.isEmpty()) {
        const QString liste = versions.join(sep);
        v.detail = L(QStringLiteral("Only Logic Pro ") + liste +
                         QStringLiteral(" found: please update Logic Pro from the App Store."),
                     QStringLiteral("Seulement Logic Pro ") + liste +
                         QStringLiteral(" : mettez Logic Pro à jour depuis l’App Store."),
                     QStringLiteral("Solo Logic Pro ") + liste +
                         QStringLiteral(": actualiza Logic Pro desde la App Store."));
        v.bouton = kLogicButton();
    } else {
        v.detail = kLogicAbsent();
        v.bouton = kLogicButton();
    }
    if (v.etat == EtatVerif::ok) v.bouton.reset();
    v.action = [] { ouvrir(pageLogic()); };
    return v;
}

// Appends to the list instead of returning one row because the number varies: two when version 8
// is present, one when only older versions are, none otherwise.
void kontaktRows(QList<Verif>& lignes) {
    const QDir composants(Folders::current().systemComponents());
    const QString k8 = composants.filePath(QStringLiteral("Kontakt 8.component"));
    if (QFileInfo::exists(k8)) {
        const QString numero = version(k8);
        lignes.append({QStringLiteral("k8"),
                       kK8Title(),
                       L(QStringLiteral("Found: Kontakt ") + numero + QStringLiteral("."),
                         QStringLiteral("Trouvé : Kontakt ") + numero + QStringLiteral("."),
                         QStringLiteral("Encontrado: Kontakt ") + numero + QStringLiteral(".")),
                       EtatVerif::ok,
                       {},
                       {}});
        const QString nom = VLApp::nom();
        Verif dev{QStringLiteral("kdev"), kKdevTitle(), {}, EtatVerif::ok, {}, {}};
        // This call can also write the setting, so building the rows is not purely a read.
        if (luaVu()) {
            dev.detail = L(
                QStringLiteral("Kontakt already answered ") + nom + QStringLiteral(": everything is ready."),
                QStringLiteral("Kontakt a déjà répondu à ") + nom + QStringLiteral(" : tout est prêt."),
                QStringLiteral("Kontakt ya respondió a ") + nom + QStringLiteral(": todo está listo."));
        } else {
            dev.etat = EtatVerif::conseil;
            dev.detail = kKdevNon();
            dev.bouton = kKdevButton();
        }
        dev.action = [] { ouvrir(pageManuelKontakt()); };
        lignes.append(dev);
        // Leaving here keeps older versions out of the report once version 8 is found.
        return;
    }
    // Names are shown without their suffix: chopping the 10 characters of ".component" turns "X
    // 7.component" into "X 7".
    QStringList oldOnes;
    for (const QString& nom : kOldKontakts)
        if (QFileInfo::exists(composants.filePath(nom)))
            oldOnes.append(nom.chopped(static_cast<qsizetype>(std::char_traits<char>::length(".component"))));
    // With no version installed there is nothing to recommend, so the check stays silent instead
    // of showing a warning.
    if (oldOnes.isEmpty()) return;
    const QString noms = oldOnes.join(QStringLiteral(", "));
    lignes.append(
        {QStringLiteral("k8"),
         kK8Title(),
         L(QStringLiteral("Only an older Kontakt is installed (") + noms +
               QStringLiteral("). Kontakt 8 or later is recommended for Kontakt libraries."),
           QStringLiteral("Seul un ancien Kontakt est installé (") + noms +
               QStringLiteral("). Kontakt 8 ou plus récent est conseillé pour les banques Kontakt."),
           QStringLiteral("Solo hay un Kontakt antiguo (") + noms +
               QStringLiteral("). Se recomienda Kontakt 8 o posterior para las librerías Kontakt.")),
         EtatVerif::conseil,
         {},
         {}});
}

// One matching name at any depth of the folder is enough. A missing folder reads as empty and
// gives the advice, and the row has neither button nor action.
Verif artRow() {
    const QString dossier =
        Folders::current().inHome(QStringLiteral("Music/Audio Music Apps/Articulation Settings"));
    const bool found = contient(dossier, QStringLiteral(".plist"));
    return {QStringLiteral("art"),
            kArtTitle(),
            found ? kArtOk() : kArtNon(),
            found ? EtatVerif::ok : EtatVerif::conseil,
            {},
            {}};
}

} // namespace

// Four fixed rows, then zero to two from kontaktRows, then the articulation row: five to seven in
// all. Code using the list should find a row by its identifier, not by its position after the
// fourth.
QList<Verif> toutes() {
    QList<Verif> lignes{appsRow(), axRow(), screenRow(), logicRow()};
    kontaktRows(lignes);
    lignes.append(artRow());
    return lignes;
}

// The pane is appended unescaped after the "?", so it must be an anchor known to System Settings,
// such as "Privacy_Accessibility".
void reglages(const QString& pane) {
    ouvrir(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + pane);
}

QString version(const QString& bundle) {
    return bundleShortVersion(bundle);
}

// Reads the first non-empty piece between dots: "12.0.1" gives 12. An empty text, "12b" or " 12"
// gives 0, which fails the minimum tested in logicRow.
int majeure(const QString& version) {
    const QStringList pieces = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // Whitespace around the number makes it no number (Qt's reader would skip it).
    if (pieces.isEmpty() || pieces.first().trimmed() != pieces.first()) return 0;
    bool ok = false;
    const int major = pieces.first().toInt(&ok, 10);
    return ok ? major : 0;
}

// Once true, the answer is stored and stays true even if the file later disappears.
bool luaVu() {
    Defaults& defaults = Defaults::current();
    const QString cle = QStringLiteral("vlKontaktLuaOK");
    if (defaults.boolValue(cle)) return true;
    const Folders& folders = Folders::current();
    for (const QString& dossier :
         {QStringLiteral("Music/VelmorTarnly"), QStringLiteral("Music/VelmorTemplate/capture")}) {
        // Only the file's existence counts, in either folder; its content is not read.
        if (QFileInfo::exists(QDir(folders.inHome(dossier)).filePath(QStringLiteral("reponse.txt")))) {
            defaults.setValue(cle, true);
            return true;
        }
    }
    // A negative result is not stored, so the next call looks at the disk again.
    return false;
}

// Walks the tree with an explicit stack instead of recursion and stops at the first match. The
// suffix is compared case-sensitively and applies to folders as well as files: a folder named
// "x.plist" counts.
bool contient(const QString& folder, const QString& suffix) {
    QStringList aVisiter{folder};
    while (!aVisiter.isEmpty()) {
        const QDir dir(aVisiter.takeLast());
        // Hidden is not requested, so dot files and dot folders are neither matched nor entered. A
        // folder that does not exist gives an empty list, hence false.
        const QFileInfoList entrees =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
        for (const QFileInfo& entree : entrees) {
            // Skipped before both tests below, so neither an entry with this name nor anything
            // under it can match.
            if (entree.fileName() == QLatin1String("_to_delete")) continue;
            if (entree.filePath().endsWith(suffix)) return true;
            // Linked folders are not entered; a link pointing back to a parent would otherwise
            // keep the walk going round.
            if (entree.isDir() && !entree.isSymLink()) aVisiter.append(entree.filePath());
        }
    }
    return false;
}

// The added "/" makes the match stop at a folder boundary: with "/Applications" as the folder,
// "/Applications/Tools/X.app" passes but "/Applications Old/X.app" does not. The path is compared
// as given, without resolving links. The last test accepts its folder name anywhere in the path.
bool inApplications(const QString& path) {
    const Folders& folders = Folders::current();
    return path.startsWith(folders.applications + QLatin1Char('/')) ||
           path.startsWith(folders.userApplications() + QLatin1Char('/')) ||
           path.contains(QLatin1String("/DEV APP QX/"));
}

// The setting takes precedence over the built-in address, so the page can change without a new
// build. Whatever it holds goes through ouvrir, which ignores a text without a scheme.
QString pageLogic() {
    return Defaults::current().stringValue(QStringLiteral("vlLogicStorePage"),
                                           QStringLiteral("https://apps.example.com/logic-pro"));
}

// Follows the same rule as pageLogic, under its own key.
QString pageManuelKontakt() {
    return Defaults::current().stringValue(
        QStringLiteral("vlKontaktManualPage"),
        QStringLiteral("https://kontakt.example.com/manual/developer-options"));
}

} // namespace vl::Verifications
