/*
 * Carries out the shell's menu commands: flips the column switches, changes layout or language,
 * toggles the login item, opens documents and shows short status messages. Commands that carry a
 * choice read it from the menu item's data through code(), and do nothing when no text is there.
 * Documents leave the resources through copieTemporaire(), since other applications cannot open a
 * resource path. The switches and the live state are held by reference and must outlive this
 * object.
 */
#include "ShellCommands.h"

#include "AppLanguage.h"
#include "RestartProgram.h"
#include "ShellSwitches.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "desktop/Alerts.h"
#include "desktop/LoginItem.h"
#include "shortcuts/Live.h"
#include "texts/Texts.h"
#include "texts/UiLanguage.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace vl {

namespace {

// The program's documents among its resources.
QString document(const QString& name) {
    return QStringLiteral(":/docs/") + name;
}

// A document of the resources as a file of its own, for the user's applications to open; empty
// when the resources lack it or the copy fails.
QString copieTemporaire(const QString& name) {
    const QString source = document(name);
    if (!QFileInfo::exists(source)) return {};
    const QString folder = Folders::current().temporary;
    if (!ensureFolder(folder)) return {};
    const QString copie = QDir(folder).filePath(name);
    // QFile::copy does not overwrite, so a copy left by an earlier call has to go first.
    QFile::remove(copie);
    if (!QFile::copy(source, copie)) return {};
    // Resource files are read-only and the copy inherits that, so owner write access is added to
    // the permissions it has.
    QFile::setPermissions(copie, QFile::permissions(copie) | QFileDevice::WriteOwner);
    return copie;
}

// The represented text code of a menu item, or nothing.
std::optional<QString> code(const QAction* item) {
    if (!item) return std::nullopt;
    const QVariant data = item->data();
    // Checked by type because toString() would also turn a number into text and pass it off as a
    // code.
    if (data.typeId() != QMetaType::QString) return std::nullopt;
    return data.toString();
}

} // namespace

ShellCommands::ShellCommands(ShellSwitches& switches, Live& live, std::function<void()> tick)
    : m_switches(switches), m_live(live), m_tick(std::move(tick)) {}

void ShellCommands::toggleRack() {
    m_switches.setRackOn(!m_switches.rackOn());
    // Runs after the switch is set, so this pass already sees the new value; an empty function is
    // skipped.
    if (m_tick) m_tick();
}

void ShellCommands::toggleLibrary() {
    m_switches.setLibraryOn(!m_switches.libraryOn());
    if (m_tick) m_tick();
}

void ShellCommands::togglePinned() {
    m_switches.setPinned(!m_switches.pinned());
    if (m_tick) m_tick();
}

void ShellCommands::setLayout(const QAction* item) {
    const auto layout = code(item);
    if (!layout) return;
    Defaults& defaults = Defaults::current();
    // An unset layout counts as "auto", so choosing "auto" then neither writes nor restarts.
    if (*layout == defaults.stringValue(QStringLiteral("layoutMode"), QStringLiteral("auto"))) return;
    defaults.setValue(QStringLiteral("layoutMode"), *layout);
    // Flushed before the relaunch, because the new process reads its settings from the store.
    defaults.sync();
    restartProgram();
}

void ShellCommands::switchLanguage(const QAction* item) {
    if (const auto language = code(item)) AppLanguage::set(*language);
}

void ShellCommands::toggleLoginItem(QAction* item) {
    if (LoginItem::status() == LoginItem::Status::enabled)
        LoginItem::unregisterApp();
    else
        LoginItem::registerApp();
    if (item) item->setChecked(LoginItem::status() == LoginItem::Status::enabled);
}

void ShellCommands::montrerIdees() {
    const QString langue = UiLanguage::chosen().exactCode();
    const QString copie =
        copieTemporaire(QStringLiteral("Idees-raccourcis-") + langue + QStringLiteral(".txt"));
    if (!copie.isEmpty()) Workspace::current().openURL(QUrl::fromLocalFile(copie));
}

QString ShellCommands::credits() {
    QString html = QStringLiteral("<p align=\"center\" style=\"font-size:13pt; font-weight:600;\">Logic Pro, "
                                  "reborn.</p>");
    const QString licences = copieTemporaire(QStringLiteral("licences-tierces.html"));
    // The second paragraph links to the copied file, so it is left out as a whole when there is no
    // copy.
    if (!licences.isEmpty()) {
        html +=
            QStringLiteral("<p align=\"center\" style=\"font-size:11pt; color:gray;\">") +
            vl::tr("Polices Inter et Sora : SIL Open Font License 1.1").toHtmlEscaped() +
            QStringLiteral("<br>") +
            vl::tr("Ved Ozodevero est une marque de Babylonwaves ; MetaGrid, de MetaSystem ; PlugSearch, de "
                   "Speakerfood.")
                .toHtmlEscaped() +
            QStringLiteral("<br><a href=\"") + QUrl::fromLocalFile(licences).toString().toHtmlEscaped() +
            QStringLiteral("\">") + vl::tr("Licences tierces").toHtmlEscaped() + QStringLiteral("</a></p>");
    }
    return html;
}

void ShellCommands::showAbout() {
    Alerts::about(QStringLiteral("VelmorTarnly"), credits());
}

void ShellCommands::showStatus(const QString& message) {
    m_live.setStatus(message);
    // The timer can outlive the live state, hence the guarded pointer. With A shown at 0 s and B
    // at 2 s, the timer at 4 s finds B and leaves it; B's own timer clears it at 6 s.
    QPointer<Live> live(&m_live);
    Clock::current().schedule(4.0, [live, message] {
        if (live && live->status() == message) live->setStatus(QString());
    });
}

} // namespace vl
