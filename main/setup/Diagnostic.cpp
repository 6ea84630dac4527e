/*
 * Writes a plain text report for support, with labels in French, and places it on the desktop.
 * creer is the entry that touches the disk: it checks the folder, has lignes gather the text,
 * saves it and reveals the file. lignes fixes the order of the sections, and the section helpers
 * append to the list they are given. A fact that cannot be found becomes "?", a "none found" line
 * or a section left out, so one gap does not stop the report.
 */
#include "Diagnostic.h"

#include "ax/Trust.h"
#include "core/BundleInfo.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/SystemInfo.h"
#include "desktop/Application.h"
#include "desktop/Reveal.h"
#include "desktop/ScreenCapture.h"
#include "texts/UiLanguage.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>
#include <QTimeZone>
#include <QWindow>

#include <cmath>

namespace vl::Diagnostic {

namespace {

const QString kLogicID = QStringLiteral("com.apple.logic10");
// Compared with lower-cased file names, so an entry containing a capital would not match anything.
const QStringList kPlayers = {
    QStringLiteral("kontakt"),  QStringLiteral("sine"),       QStringLiteral("spitfire"),
    QStringLiteral("labs"),     QStringLiteral("synchron"),   QStringLiteral("uvi"),
    QStringLiteral("keyscape"), QStringLiteral("omnisphere"), QStringLiteral("opus"),
    QStringLiteral("modo"),     QStringLiteral("pigments"),   QStringLiteral("play")};
const QString kComponent = QStringLiteral(".component");

// Gives an empty string when the property list, the key or a text value is missing; callers test
// for empty and choose their own fallback.
QString infoText(const std::optional<PlistValue::Dictionary>& info, const QString& cle) {
    if (!info) return {};
    const auto found = info->find(cle);
    return found != info->end() && found->second.isString() ? found->second.toString() : QString();
}

QString appName() {
    const QString nom = infoText(bundleInfo(Application::bundlePath()), QStringLiteral("CFBundleName"));
    return nom.isEmpty() ? QCoreApplication::applicationName() : nom;
}

// Read from the program's clock rather than from the system, so the report follows whatever clock
// is current. Seconds are rounded to milliseconds: 12.3456 s becomes 12346 ms. The result is in
// UTC, and lignes converts it for its date line.
QDateTime maintenant() {
    return QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(std::llround(Clock::current().wallTime() * 1000.0)), QTimeZone::utc());
}

// Cuts towards zero, so 12.7 gives 12 and -12.7 gives -12. Infinity and NaN give 0, since
// converting them to an integer is undefined.
long long tronque(double value) {
    return std::isfinite(value) ? static_cast<long long>(std::trunc(value)) : 0;
}

// Lists the known instrument players among the Audio Units, system folder first. A word may stand
// anywhere in the name: "Player 2.component" contains "play" and is listed as "Player 2" with its
// version. The count spans both folders, so the "none" line appears only when neither has a match.
void playersSection(QStringList& out) {
    const Folders& folders = Folders::current();
    int foundOnes = 0;
    for (const QString& dossier : {folders.systemComponents(), folders.userComponents()}) {
        QStringList noms = QDir(dossier).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
        // The folder is read unsorted and put in order here by plain character comparison, which
        // does not depend on the user's language.
        std::sort(noms.begin(), noms.end());
        for (const QString& nom : noms) {
            if (!nom.endsWith(kComponent)) continue;
            const QString bottom = nom.toLower();
            if (std::none_of(kPlayers.begin(), kPlayers.end(),
                             [&](const QString& mot) { return bottom.contains(mot); }))
                continue;
            QString shown = nom;
            shown.remove(kComponent);
            out.append(QStringLiteral("  ") + shown + QLatin1Char(' ') +
                       bundleShortVersion(QDir(dossier).filePath(nom)));
            ++foundOnes;
        }
    }
    if (foundOnes == 0) out.append(QStringLiteral("  aucun trouvé"));
}

void sectionEcrans(QStringList& out) {
    const QList<Screen> ecrans = Workspace::current().screens();
    out.append(QStringLiteral("ÉCRANS (%1) · bureaux séparés par écran : non").arg(ecrans.size()));
    // The first screen is taken as the main one, and its height is the reference for turning every
    // rectangle over, including those of the other screens and of the windows.
    const double height = ecrans.isEmpty() ? 0.0 : ecrans.first().frame.height();
    const auto rect = [&](const QRectF& r) { return rectangle(r.x(), r.y(), r.width(), r.height(), height); };
    for (qsizetype i = 0; i < ecrans.size(); ++i) {
        const Screen& ecran = ecrans[i];
        const QString etiquette =
            i == 0 ? QStringLiteral("principal") : QStringLiteral("écran %1").arg(i + 1);
        QString echelle = QString::number(ecran.scale, 'f', 6);
        // Drops padding zeros but keeps one decimal: "2.000000" becomes "2.0" and "1.250000"
        // becomes "1.25".
        while (echelle.endsWith(QLatin1Char('0')) && !echelle.endsWith(QLatin1String(".0")))
            echelle.chop(1);
        out.append(QStringLiteral("  ") + etiquette + QStringLiteral(" : ") + ecran.name +
                   QStringLiteral(" · cadre ") + rect(ecran.frame) + QStringLiteral(" · zone utile ") +
                   rect(ecran.visibleFrame) + QStringLiteral(" · ×") + echelle);
    }
    // Windows can be listed only under a GUI application; under a plain core application the
    // section ends after the screens.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    for (QWindow* fenetre : QGuiApplication::topLevelWindows()) {
        // Keeps the floating windows on show; the welcome page, which sets this flag, is listed
        // while it is open.
        if (!fenetre->isVisible() || !(fenetre->flags() & Qt::WindowStaysOnTopHint)) continue;
        out.append(QStringLiteral("  fenêtre Tarnly visible : ") + rect(QRectF(fenetre->frameGeometry())));
    }
}

void sectionLogic(QStringList& out) {
    Workspace& workspace = Workspace::current();
    const QStringList copies = workspace.applicationLocations(kLogicID);
    for (const QString& copie : copies)
        out.append(QStringLiteral("  ") + QFileInfo(copie).fileName() + QLatin1Char(' ') +
                   bundleShortVersion(copie) + QStringLiteral(" — ") + copie);
    if (copies.isEmpty()) out.append(QStringLiteral("  aucun Logic Pro trouvé"));
    QString ouvert = QStringLiteral("non");
    const QList<RunningApplication> lances = workspace.runningApplications(kLogicID);
    if (!lances.isEmpty()) {
        // With several copies installed, the bundle's file name tells which one is running.
        // Without a known location the answer is a bare "oui".
        const QString chemin = lances.first().bundleLocation();
        ouvert = chemin.isEmpty() ? QStringLiteral("oui") : QFileInfo(chemin).fileName();
    }
    out.append(QStringLiteral("  Ouvert maintenant : ") + ouvert);
}

void sectionJournal(QStringList& out, const QString& journal) {
    QFile file(journal);
    // A log that cannot be opened leaves out the whole section, heading included; that is why the
    // blank line before it is added here and not by lignes.
    if (!file.open(QIODevice::ReadOnly)) return;
    QStringList lignes = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece after the split, which would otherwise count as
    // one of the 200 lines.
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
    out.append(QString());
    out.append(QStringLiteral("JOURNAL (200 dernières lignes de ") + QFileInfo(journal).fileName() +
               QStringLiteral(")"));
    // With 250 lines the copy starts at index 50; with 120 the difference is negative, so it
    // starts at 0 and takes them all.
    for (const QString& ligne : lignes.mid(std::max<qsizetype>(0, lignes.size() - 200)))
        out.append(QStringLiteral("  ") + ligne);
}

} // namespace

// Turns a rectangle measured from the top into one measured from the bottom of the main screen, as
// macOS does. On a main screen 900 high, y 25 and height 795 give 900 - 820 = 80, printed "0,80
// 1440×795" for x 0 and width 1440.
QString rectangle(double x, double y, double width, double height, double mainHeight) {
    const double bottom = mainHeight - (y + height);
    return QStringLiteral("%1,%2 %3×%4")
        .arg(tronque(x))
        .arg(tronque(bottom))
        .arg(tronque(width))
        .arg(tronque(height));
}

QStringList lignes(const QStringList& infos, const QString& journal) {
    const QString bundle = Application::bundlePath();
    const auto info = bundleInfo(bundle);
    QString version = infoText(info, QStringLiteral("CFBundleShortVersionString"));
    // The application's own version stands in only when there is no property list at all; a list
    // without a version gives "?".
    if (version.isEmpty() && !info) version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) version = QStringLiteral("?");
    QString build = infoText(info, QStringLiteral("CFBundleVersion"));
    if (build.isEmpty()) build = QStringLiteral("?");
    const SystemFacts systeme = SystemFacts::current();
    const QLocale locale;
    const QDateTime date = maintenant().toLocalTime();

    QStringList out;
    out.append(appName() + QStringLiteral(" — diagnostic pour le support"));
    out.append(QStringLiteral("Date : ") + locale.toString(date.date(), QLocale::LongFormat) +
               QLatin1Char(' ') + locale.toString(date.time(), QLocale::ShortFormat));
    out.append(QString());
    out.append(QStringLiteral("APPLICATION"));
    out.append(QStringLiteral("  Version : ") + version + QStringLiteral(" (") + build + QStringLiteral(")"));
    out.append(QStringLiteral("  Emplacement : ") + bundle);
    out.append(QStringLiteral("  Langue de l’appli : ") + UiLanguage::chosen().stored());
    out.append(QString());
    out.append(QStringLiteral("SYSTÈME"));
    out.append(QStringLiteral("  macOS : ") + systeme.osVersion);
    // The shift by 30 turns bytes into whole units of 2^30, rounding down: 17179869184 prints as
    // 16.
    out.append(QStringLiteral("  Processeur : %1, %2 cœurs, mémoire %3 Go")
                   .arg(systeme.machine)
                   .arg(systeme.processorCount)
                   .arg(systeme.physicalMemory >> 30));
    out.append(QStringLiteral("  Langues : ") + systeme.languages.mid(0, 3).join(QStringLiteral(", ")));
    out.append(QString());
    sectionEcrans(out);
    out.append(QString());
    out.append(QStringLiteral("AUTORISATIONS"));
    out.append(QStringLiteral("  Accessibilité : ") +
               (ax::isProcessTrusted(false) ? QStringLiteral("oui") : QStringLiteral("NON")));
    out.append(QStringLiteral("  Enregistrement de l’écran : ") +
               (ScreenCapture::preflightAccess() ? QStringLiteral("oui") : QStringLiteral("non")));
    out.append(QString());
    out.append(QStringLiteral("LOGIC PRO"));
    sectionLogic(out);
    out.append(QString());
    out.append(QStringLiteral("LECTEURS D’INSTRUMENTS (Audio Units)"));
    playersSection(out);
    if (!infos.isEmpty()) {
        out.append(QString());
        out.append(QStringLiteral("RÉGLAGES ET ÉTAT DE L’APPLI"));
        for (const QString& ligne : infos)
            out.append(QStringLiteral("  ") + ligne);
    }
    if (!journal.isEmpty()) sectionJournal(out, journal);
    return out;
}

// The name holds the day but no time, so a second report on the same day has the same name and
// replaces the first.
QString fileName() {
    return appName() + QStringLiteral(" - diagnostic - ") +
           maintenant().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
}

std::optional<QString> creer(const QStringList& infos, const QString& journal) {
    const QString bureau = Folders::current().desktop;
    if (bureau.isEmpty() || !QFileInfo(bureau).isDir()) return std::nullopt;
    const QString chemin = QDir(bureau).filePath(fileName());
    // The text goes to a temporary file that takes the final name on commit. A failed write makes
    // commit fail, which is why write's own result is not tested and no half-written report is
    // left behind.
    QSaveFile file(chemin);
    if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
    file.write(lignes(infos, journal).join(QLatin1Char('\n')).toUtf8());
    if (!file.commit()) return std::nullopt;
    Reveal::files({chemin});
    return chemin;
}

} // namespace vl::Diagnostic
