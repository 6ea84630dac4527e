/*
 * Fills a submenu with one row per stored folder and connects each row to the library or palette
 * that carries out the choice. The rows are a snapshot, so add refills them from the store just
 * before display. Handlers keep weak pointers and copied strings, which lets the menu outlive the
 * objects it acts on.
 */
#include "FolderMenu.h"

#include "library/FolderStore.h"
#include "library/Library.h"
#include "logic/LogicAX.h"
#include "palette/PaletteState.h"
#include "texts/Texts.h"

#include <QMenu>
#include <QPointer>

namespace vl::FolderMenu {

void fill(QMenu& menu, Library& lib, PaletteState& palette, const LibPlugin& plugin) {
    // Clearing deletes the rows the menu owns, and their connections with them, so refilling never
    // triggers a choice twice.
    menu.clear();
    const QString folded = LogicAX::fold(plugin.name);
    const QList<PluginFolder> folders = FolderStore::load(FolderStore::plugins);
    for (const PluginFolder& folder : folders) {
        bool holds = false;
        for (const QString& item : folder.plugins)
            holds = holds || LogicAX::fold(item) == folded;
        QAction* row = menu.addAction(holds ? QStringLiteral("✓ ") + folder.name : folder.name);
        // Copied because the handler runs later, when the loop's folder and the caller's plug-in
        // may be gone.
        const QString name = plugin.name, id = folder.id;
        QPointer<Library> guard(&lib);
        QObject::connect(row, &QAction::triggered, &menu, [guard, name, id] {
            if (guard) guard->toggle(name, id);
        });
    }
    if (!folders.isEmpty()) menu.addSeparator();
    QAction* fresh = menu.addAction(vl::tr("New Folder…"));
    const QString name = plugin.name;
    QPointer<PaletteState> pal(&palette);
    QObject::connect(fresh, &QAction::triggered, &menu, [pal, name] {
        if (pal) pal->newFolder(FolderStore::plugins, name);
    });
}

QMenu* add(QMenu& menu, Library& lib, PaletteState& palette, const LibPlugin& plugin) {
    QMenu* sub = menu.addMenu(vl::tr("Add to Folder"));
    QPointer<Library> libGuard(&lib);
    QPointer<PaletteState> palGuard(&palette);
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, libGuard, palGuard, plugin] {
        if (libGuard && palGuard) fill(*sub, *libGuard, *palGuard, plugin);
    });
    fill(*sub, lib, palette, plugin);
    return sub;
}

} // namespace vl::FolderMenu
