/*
 * Fills the context menu of a plug-in card and decides what a click on a card means. fill adds the
 * block for the whole selection when the card belongs to one, then leaves the rest to fillSingle.
 * Labels and ticks are fixed while the menu is built, whereas the toggles and the selection
 * actions read the current sets again when triggered. The actions hold references to the library
 * and, in the block, to the selection, so both must outlive the menu; the connections end with it.
 */
#include "CardMenu.h"

#include "library/CategoryTable.h"
#include "library/Library.h"
#include "texts/Texts.h"

#include <QMenu>

namespace vl::CardMenu {

namespace {

// The set comes in by value, so the change is made on a copy, and store receives the whole new
// set.
void toggleIn(QSet<QString> set, const QString& name,
              const std::function<void(const QSet<QString>&)>& store) {
    if (set.contains(name))
        set.remove(name);
    else
        set.insert(name);
    store(set);
}

} // namespace

Click click(bool shiftOrCommand, bool selecting, bool sorting) {
    // The selection is tested first, so a click while cards are being selected in sorting mode
    // selects the card and hides nothing.
    if (shiftOrCommand || selecting) return Click::select;
    return sorting ? Click::hide : Click::insert;
}

void fill(QMenu& menu, Library& lib, QSet<QString>& selected, const LibPlugin& plugin,
          const TileMenuHooks& hooks) {
    // The type matches the %lld in the translated texts below.
    const long long n = selected.size();
    // A menu opened on a card outside the selection, or with one card selected, shows only the
    // single items.
    if (n >= 2 && selected.contains(plugin.name)) {
        QObject::connect(menu.addAction(vl::tr("Masquer ces %lld plugins", n)), &QAction::triggered, &menu,
                         [&lib, &selected] {
                             // The union only adds names, so plug-ins already hidden stay hidden.
                             // The selection is read at this moment, not when the menu was built.
                             lib.setHidden(lib.hidden() | selected);
                             // The selection is emptied last, because the line above still reads
                             // it through the reference.
                             selected.clear();
                         });
        QObject::connect(menu.addAction(vl::tr("Ajouter ces %lld plugins aux favoris", n)),
                         &QAction::triggered, &menu, [&lib, &selected] {
                             lib.setFavorites(lib.favorites() | selected);
                             selected.clear();
                         });
        QMenu* move = menu.addMenu(vl::tr("Déplacer ces %lld plugins vers", n));
        for (const QString& category : CategoryTable::allTypes())
            QObject::connect(move->addAction(category), &QAction::triggered, &menu,
                             [&lib, &selected, category] {
                                 // All names go into one copy that is stored once, so the library
                                 // gets a single change instead of one for each plug-in. An
                                 // override already there is replaced.
                                 QHash<QString, QString> overrides = lib.catOverride();
                                 // Without as_const the loop could detach the shared set and copy
                                 // it for nothing.
                                 for (const QString& name : std::as_const(selected))
                                     overrides.insert(name, category);
                                 lib.setCatOverride(overrides);
                                 selected.clear();
                             });
        QObject::connect(menu.addAction(vl::tr("Annuler la sélection")), &QAction::triggered, &menu,
                         [&selected] { selected.clear(); });
        menu.addSeparator();
    }
    fillSingle(menu, lib, plugin, hooks);
}

void fillSingle(QMenu& menu, Library& lib, const LibPlugin& plugin, const TileMenuHooks& hooks) {
    // The actions run after this call returns, so they capture copies of the name or the plug-in
    // and not the reference passed in.
    const QString name = plugin.name;
    // This chooses the label only; toggleIn looks the name up again when the item is triggered.
    const bool favorite = lib.favorites().contains(name);
    QObject::connect(menu.addAction(favorite ? vl::tr("Retirer des favoris") : vl::tr("Ajouter aux favoris")),
                     &QAction::triggered, &menu, [&lib, name] {
                         toggleIn(lib.favorites(), name,
                                  [&lib](const QSet<QString>& s) { lib.setFavorites(s); });
                     });
    // The submenu is created only when a hook is there to fill it, so no empty one appears.
    if (hooks.folderMenu) hooks.folderMenu(plugin, *menu.addMenu(vl::tr("Add to Folder")));

    QMenu* move = menu.addMenu(vl::tr("Déplacer vers"));
    // The tick marks the category the library gives for this plug-in now, which is compared with
    // each type in the loop.
    const QString current = lib.category(plugin);
    for (const QString& category : CategoryTable::allTypes())
        QObject::connect(move->addAction((category == current ? QStringLiteral("✓ ") : QString()) + category),
                         &QAction::triggered, &menu,
                         [&lib, plugin, category] { TileMenu::moveTo(lib, plugin, category); });
    // The way back is offered only while an override exists for this name; it goes through the
    // same moveTo call with the plug-in's own category.
    if (lib.catOverride().contains(name)) {
        move->addSeparator();
        QObject::connect(move->addAction(vl::tr("Catégorie d'origine (%@)", plugin.category)),
                         &QAction::triggered, &menu,
                         [&lib, plugin] { TileMenu::moveTo(lib, plugin, plugin.category); });
    }

    menu.addSeparator();
    TileMenu::addThumbnailItems(menu, plugin, hooks,
                                {.refresh = "Rafraîchir la vignette (insertion, capture, retrait)",
                                 .choose = "Choisir une image pour la vignette…",
                                 .remove = "Supprimer la vignette"});

    menu.addSeparator();
    const QString id = plugin.id();
    // The missing set and its reasons are keyed by the plug-in's id, while the hidden, favourite
    // and forced sets use its name. Mixing the two would make lookups fail silently.
    if (lib.missing().contains(id)) {
        const QString reason = lib.missingReason().value(id, QStringLiteral("masqué automatiquement"));
        QObject::connect(menu.addAction(vl::tr("Garder ce plugin (%@)", reason)), &QAction::triggered, &menu,
                         [&lib, name] { lib.setForceShow(lib.forceShow() | QSet<QString>{name}); });
    }
    const bool hidden = lib.hidden().contains(name);
    QObject::connect(menu.addAction(hidden ? vl::tr("Réafficher ce plugin") : vl::tr("Masquer ce plugin")),
                     &QAction::triggered, &menu, [&lib, name] {
                         toggleIn(lib.hidden(), name, [&lib](const QSet<QString>& s) { lib.setHidden(s); });
                     });
    // Without a known maker neither item appears. With one, both are offered, as some of its
    // plug-ins may be hidden and others not.
    if (const std::optional<QString> maker = lib.maker(plugin)) {
        QObject::connect(menu.addAction(vl::tr("Masquer tous les plugins %@", *maker)), &QAction::triggered,
                         &menu, [&lib, maker = *maker] { lib.setMakerHidden(maker, true); });
        QObject::connect(menu.addAction(vl::tr("Réafficher tous les plugins %@", *maker)),
                         &QAction::triggered, &menu,
                         [&lib, maker = *maker] { lib.setMakerHidden(maker, false); });
    }
}

} // namespace vl::CardMenu
