/*
 * Builds the context menu of a plug-in tile and carries out what the user picks. Labels, the tick
 * and the choice of items come from the library and the folder store at the moment the menu is
 * filled. The favorites, hidden and category actions read the current set or map again when
 * triggered, change one entry and write the whole back. The actions are connected with the menu as
 * context, so they end with it; the library is captured by reference and has to outlive the menu.
 */
#include "TileMenu.h"

#include "PaletteState.h"
#include "library/CategoryTable.h"
#include "library/FolderStore.h"
#include "library/Library.h"
#include "library/PluginNames.h"
#include "texts/Texts.h"

#include <QMenu>

namespace vl::TileMenu {

QString folderEntry(const QString& folderId, const QString& name) {
    // Stored items can be spelled differently from the plug-in's name, so both sides are folded
    // and the first match is returned in the folder's own spelling, which is what the store's move
    // and toggle are then given.
    const QString folded = PluginNames::fold(name);
    for (const PluginFolder& folder : FolderStore::load(FolderStore::plugins))
        if (folder.id == folderId)
            for (const QString& item : folder.plugins)
                if (PluginNames::fold(item) == folded) return item;
    return name;
}

void addThumbnailItems(QMenu& menu, const LibPlugin& plugin, const TileMenuHooks& hooks,
                       ThumbnailTitles titles) {
    // The connection copies the hook and the plug-in, because the references held by this helper
    // end when the function returns, long before an item is clicked.
    const auto item = [&](const char* title, const std::function<void(const LibPlugin&)>& hook) {
        QAction* action = menu.addAction(vl::tr(title));
        // An item without a hook stays in the menu, greyed out.
        action->setEnabled(bool(hook));
        QObject::connect(action, &QAction::triggered, &menu, [hook, plugin] {
            if (hook) hook(plugin);
        });
    };
    item(titles.refresh, hooks.refreshThumb);
    item(titles.choose, hooks.chooseThumb);
    item(titles.remove, hooks.removeThumb);
}

void moveTo(Library& lib, const LibPlugin& plugin, const QString& category) {
    QHash<QString, QString> overrides = lib.catOverride();
    // Writing the plug-in's own category would leave an override that changes nothing. With an own
    // category "EQ", moving to "Delay" stores name → "Delay", and moving back to "EQ" erases that
    // entry.
    if (category == plugin.category)
        overrides.remove(plugin.name);
    else
        overrides.insert(plugin.name, category);
    lib.setCatOverride(overrides);
}

void fill(QMenu& menu, Library& lib, const LibPlugin& plugin, const std::optional<QString>& openCat,
          const TileMenuHooks& hooks) {
    const QString name = plugin.name;
    // Read once, so the action does what its label said even if the favorites change while the
    // menu is open.
    const bool favorite = lib.favorites().contains(name);
    QObject::connect(menu.addAction(favorite ? vl::tr("Remove from Favorites") : vl::tr("Add to Favorites")),
                     &QAction::triggered, &menu, [&lib, name, favorite] {
                         QSet<QString> favorites = lib.favorites();
                         if (favorite)
                             favorites.remove(name);
                         else
                             favorites.insert(name);
                         lib.setFavorites(favorites);
                     });
    // The submenu is created only when there is a hook, which fills it right away.
    if (hooks.folderMenu) hooks.folderMenu(plugin, *menu.addMenu(vl::tr("Add to Folder")));

    const QString folderPrefix = QStringLiteral("folder:");
    if (openCat && openCat->startsWith(folderPrefix)) {
        // For the key "folder:abc" this leaves the id "abc".
        const QString id = openCat->mid(folderPrefix.size());
        const QString entry = folderEntry(id, name);
        const QString store = FolderStore::plugins;
        QObject::connect(menu.addAction(vl::tr("Move Up")), &QAction::triggered, &menu,
                         [store, entry, id] { FolderStore::move(store, entry, id, -1); });
        QObject::connect(menu.addAction(vl::tr("Move Down")), &QAction::triggered, &menu,
                         [store, entry, id] { FolderStore::move(store, entry, id, 1); });
        QObject::connect(menu.addAction(vl::tr("Remove from Folder")), &QAction::triggered, &menu,
                         [store, entry, id] { FolderStore::toggle(store, entry, id); });
    }

    QMenu* move = menu.addMenu(vl::tr("Move to"));
    // The tick follows the category the library reports now, which an override can make different
    // from `plugin.category`.
    const QString current = lib.category(plugin);
    for (const QString& category : CategoryTable::allTypes()) {
        const QString title =
            (category == current ? QStringLiteral("✓ ") : QString()) + paletteName(category);
        QObject::connect(move->addAction(title), &QAction::triggered, &menu,
                         [&lib, plugin, category] { moveTo(lib, plugin, category); });
    }
    // Offered only while an override exists; the title names the category stored in the plug-in
    // itself, the one `moveTo` treats as needing no override.
    if (lib.catOverride().contains(name)) {
        move->addSeparator();
        QObject::connect(move->addAction(vl::tr("Original Category (%@)", paletteName(plugin.category))),
                         &QAction::triggered, &menu, [&lib, name] {
                             QHash<QString, QString> overrides = lib.catOverride();
                             overrides.remove(name);
                             lib.setCatOverride(overrides);
                         });
    }

    menu.addSeparator();
    addThumbnailItems(menu, plugin, hooks,
                      {.refresh = "Refresh Thumbnail (insert, capture, remove)",
                       .choose = "Choose an Image for the Thumbnail…",
                       .remove = "Remove Thumbnail"});

    menu.addSeparator();
    QObject::connect(menu.addAction(vl::tr("Hide This Plugin")), &QAction::triggered, &menu, [&lib, name] {
        QSet<QString> hidden = lib.hidden();
        hidden.insert(name);
        lib.setHidden(hidden);
    });
    // A plug-in without a known maker gets no such item. The name is copied into the action
    // because the optional ends with this statement.
    if (const std::optional<QString> maker = lib.maker(plugin))
        QObject::connect(menu.addAction(vl::tr("Hide All %@ Plugins", *maker)), &QAction::triggered, &menu,
                         [&lib, maker = *maker] { lib.setMakerHidden(maker, true); });
}

} // namespace vl::TileMenu
