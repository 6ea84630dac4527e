/*
 * Supplies the wording of the bounce menu and window, and prepares free text for the widgets that
 * show it. Each wording function hands L its English, French and Spanish forms, in that order, and
 * returns the result. The wordings are plain text: a caller that puts a file name, a project name
 * or a sentence in a menu item or a tool tip passes it through singleLine or bulle first.
 */
#include "BounceTexts.h"

#include "texts/Texts.h"

#include <QHash>

namespace vl {

namespace BounceTexts {

QString titre() {
    return L(QStringLiteral("Recent Bounces"), QStringLiteral("Derniers bounces"),
             QStringLiteral("Últimos bounces"));
}

// Shown as a disabled menu item, so it has to read well on one line.
QString noneInMenuText() {
    return L(QStringLiteral("No bounce yet: bounce from Logic and it appears here."),
             QStringLiteral("Aucun bounce pour l’instant : faites un bounce dans Logic, il apparaît ici."),
             QStringLiteral("Aún no hay bounces: haz un bounce en Logic y aparecerá aquí."));
}

QString allBounces() {
    return L(QStringLiteral("Show All Bounces…"), QStringLiteral("Tous les bounces…"),
             QStringLiteral("Todos los bounces…"));
}

// The menu's wording; the window's button for the same folder uses the shorter dossierDuProjet.
QString openProjectFolder() {
    return L(QStringLiteral("Open This Project’s Bounces Folder"),
             QStringLiteral("Ouvrir le dossier Bounces du projet"),
             QStringLiteral("Abrir la carpeta Bounces del proyecto"));
}

QString dossierDuProjet() {
    return L(QStringLiteral("Project’s Bounces folder"), QStringLiteral("Dossier Bounces du projet"),
             QStringLiteral("Carpeta Bounces del proyecto"));
}

// Longer than a menu text: the window wraps it in a label of limited width.
QString noneInWindowText() {
    return L(
        QStringLiteral(
            "Bounce from Logic: the file appears here as soon as it is written, wherever it is saved."),
        QStringLiteral("Faites un bounce dans Logic : le fichier apparaît ici dès qu’il est écrit, où qu’il "
                       "soit enregistré."),
        QStringLiteral(
            "Haz un bounce en Logic: el archivo aparece aquí en cuanto se escribe, esté donde esté."));
}

// Describes the drag that a row starts once the mouse has moved far enough.
QString astuce() {
    return L(QStringLiteral("Drag a file into a mail, a messaging app or the Finder."),
             QStringLiteral("Glissez un fichier dans un mail, une appli de messagerie ou le Finder."),
             QStringLiteral("Arrastra un archivo a un correo, una app de mensajería o el Finder."));
}

QString clearList() {
    return L(QStringLiteral("Clear List"), QStringLiteral("Vider la liste"),
             QStringLiteral("Vaciar la lista"));
}

QString ecouter() {
    return L(QStringLiteral("Listen"), QStringLiteral("Écouter"), QStringLiteral("Escuchar"));
}

// A tool tip for the row's copy button; the context menu uses copyFile for the same action.
QString copierAide() {
    return L(QStringLiteral("Copy the file (then ⌘V in a mail or a messaging app)"),
             QStringLiteral("Copier le fichier (puis ⌘V dans un mail ou une appli de messagerie)"),
             QStringLiteral("Copiar el archivo (luego ⌘V en un correo o una app de mensajería)"));
}

// Serves both as the tool tip of a row's folder button and as an item of its context menu.
QString montrerDansFinder() {
    return L(QStringLiteral("Show in Finder"), QStringLiteral("Montrer dans le Finder"),
             QStringLiteral("Mostrar en el Finder"));
}

QString copyFile() {
    return L(QStringLiteral("Copy the File"), QStringLiteral("Copier le fichier"),
             QStringLiteral("Copiar el archivo"));
}

QString removeFromList() {
    return L(QStringLiteral("Remove from the List"), QStringLiteral("Retirer de la liste"),
             QStringLiteral("Quitar de la lista"));
}

// Works on a copy. "A&B", a line feed and "C" become "A&&B C", which a menu shows as "A&B C". A
// carriage return followed by a line feed leaves two blanks, as characters are replaced one for
// one.
QString singleLine(const QString& text) {
    QString line = text;
    for (QChar& c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    // A menu item reads "&" as the mark of its mnemonic.
    line.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return line;
}

// The pre style keeps runs of blanks and line breaks and stops wrapping, so a path stays on its
// line. A name such as "<b>mix" is shown with its brackets.
QString bulle(const QString& text) {
    // Written as markup whose text is escaped, so that nothing in it is read as markup.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace BounceTexts

} // namespace vl
