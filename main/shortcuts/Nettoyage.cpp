/*
 * Finds the clean-up command in Logic's menus, asks the user, and presses it. The menu walk gives
 * a catalogue, choisir picks the command from it, and journal records the outcome before any check
 * can end the run. The press comes last, after the confirmation and after Logic has been activated
 * again.
 */
#include "Nettoyage.h"

#include "ax/Attributes.h"
#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace vl {

namespace {
VL_TRACE_CATEGORY(lcCleanUpDiagnostic, "vl.shortcuts.cleanup",
                  developerFile(QStringLiteral("diagnostic-nettoyage.txt")))
} // namespace

namespace {

// Both sides of a title comparison must have this form, so the words searched for below are
// written in lower case and without accents.
QString key(const QString& title) {
    return LogicAX::fold(LogicAX::clean(title));
}

// Only the start of the title is compared, so an ending such as an ellipsis does not matter.
bool isCleanUp(const QString& title) {
    const QString k = key(title);
    return k.startsWith(QLatin1String("nettoyer")) || k.startsWith(QLatin1String("clean up")) ||
           k.startsWith(QLatin1String("limpiar"));
}

bool underProjectManagement(const MenuNode& node) {
    if (node.path.size() < 2) return false;
    // The last entry is the command itself and is left out: for File, Project Management, Clean
    // Up, the first two are tested. The entry of the submenu itself therefore does not count as
    // being under it.
    for (qsizetype i = 0; i + 1 < node.path.size(); ++i) {
        const QString k = key(node.path[i]);
        if (k.contains(QLatin1String("gestion de projet")) ||
            k.contains(QLatin1String("project management")) ||
            k.contains(QLatin1String("gestion de proyectos")))
            return true;
    }
    return false;
}

const QString arrow = QStringLiteral(" ▸ ");

} // namespace

Nettoyage::Nettoyage(Confirmation confirmer) : m_confirmer(std::move(confirmer)) {}

Nettoyage::Choice Nettoyage::choisir(const QList<MenuNode>& catalogue) {
    Choice choice;
    for (const MenuNode& node : catalogue)
        if (underProjectManagement(node)) choice.gestion << node;
    // Commands under Project Management come first, so a similar title elsewhere in the menus
    // cannot win over them. Their paths hold at least two entries, which makes last() valid here.
    for (const MenuNode& node : choice.gestion)
        if (isCleanUp(node.path.last())) {
            choice.choisi = node;
            return choice;
        }
    // This wider search also sees nodes with an empty path, for which last() must not be called.
    // The first match in catalogue order is taken.
    for (const MenuNode& node : catalogue)
        if (!node.path.isEmpty() && isCleanUp(node.path.last())) {
            choice.choisi = node;
            return choice;
        }
    return choice;
}

std::pair<bool, QString> Nettoyage::lancer() const {
    const auto logic = LogicAX::app();
    if (!logic) return {false, QStringLiteral("Logic is not open.")};

    const Choice choice = choisir(LogicAX::walk(logic->processIdentifier()));
    QStringList lines;
    for (const MenuNode& node : choice.gestion)
        lines << node.path.join(arrow) + (node.enabled ? QString() : QStringLiteral("  (grisé)"));
    // Written before the tests below, so a command that is missing or greyed out leaves a trace
    // too.
    journal(lines, choice.choisi ? std::optional<QString>(choice.choisi->path.join(arrow)) : std::nullopt);

    if (!choice.choisi)
        return {false, QStringLiteral("“Clean Up” command not found in File ▸ Project Management.")};
    if (!choice.choisi->enabled)
        return {false, QStringLiteral("“Clean Up” is greyed out: save the project first.")};

    // The alert must come in front of Logic.
    Workspace& workspace = Workspace::current();
    if (const RunningApplication self =
            workspace.application(std::int32_t(QCoreApplication::applicationPid())))
        self.activate();
    // Without a confirmation function the answer counts as no, and nothing is pressed.
    const bool confirmed = m_confirmer && m_confirmer();
    // Logic goes back in front either way, so that whatever runs next (the rest of a macro)
    // acts on Logic and not on this program.
    logic->activate();
    if (!confirmed) return {true, QStringLiteral("Clean up cancelled.")};
    if (choice.choisi->element.performAction(ax::action::kPress) != ax::Error::success)
        return {false, QStringLiteral("Logic did not open the “Clean Up” window.")};
    return {true, QStringLiteral("Logic is showing the list of files to delete.")};
}

void Nettoyage::journal(const QStringList& lines, const std::optional<QString>& choisi) {
    const QString folder = Folders::current().developer();
    if (!QFileInfo(folder).isDir()) return;
    // The clock's seconds become milliseconds before the cast, so 1.5 gives 1500 and the fraction
    // is not lost.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000));
    QStringList text{
        QStringLiteral("Nettoyage — ") + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        QStringLiteral("Commande retenue : ") + choisi.value_or(QStringLiteral("aucune")),
        QString(),
        QStringLiteral("Menu Gestion de projet :"),
    };
    for (const QString& line : lines)
        text << QStringLiteral("  ") + line;
    writeTrace(lcCleanUpDiagnostic(), text.join(QLatin1Char('\n')));
}

} // namespace vl
