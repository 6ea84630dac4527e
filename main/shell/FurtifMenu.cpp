/*
 * Describes stealth mode's menu rows as data and carries out what they ask. Building a row reads
 * the current settings for its check mark and gives it an action string; the three functions at
 * the end change the Furtif object they are handed, then put the check marks of the live menu
 * right, so an open menu follows without being rebuilt. The delay rows share one action string and
 * differ only in the number each carries.
 */
#include "FurtifMenu.h"

#include "StatusMenuView.h"
#include "panels/Furtif.h"
#include "texts/Texts.h"

#include <QAction>
#include <QMenu>

#include <cmath>

namespace vl::FurtifMenu {

namespace {

MenuEntry row(const QString& title, const char* action, bool checked, QVariant represented = {}) {
    MenuEntry e;
    e.title = title;
    e.action = QString::fromLatin1(action);
    e.checked = checked;
    e.represented = std::move(represented);
    e.indentation = 1;
    return e;
}

} // namespace

QList<MenuEntry> elementsMenu() {
    MenuEntry separator;
    separator.kind = MenuEntry::Kind::separator;
    MenuEntry on = row(L(QStringLiteral("Hide Automatically (Stealth Mode)"),
                         QStringLiteral("Masquer automatiquement (mode furtif)"),
                         QStringLiteral("Ocultar automáticamente (modo furtivo)")),
                       "basculer:", Furtif::actif());
    // The switch stands at the outer level; the rows after it keep the indentation of 1 and so
    // read as its options.
    on.indentation = 0;
    const QString titles[][3] = {
        {QStringLiteral("Appear: immediately"), QStringLiteral("Apparition : immédiate"),
         QStringLiteral("Aparición: inmediata")},
        {QStringLiteral("Appear: after a short push"),
         QStringLiteral("Apparition : après une courte poussée"),
         QStringLiteral("Aparición: tras un breve empuje")},
        {QStringLiteral("Appear: after a long push"), QStringLiteral("Apparition : après une longue poussée"),
         QStringLiteral("Aparición: tras un empuje largo")},
    };
    QList<MenuEntry> list{separator, on};
    for (int i = 0; i < 3; ++i) {
        // The titles and Furtif::delays are paired by index, so both must keep the same order.
        const double delay = Furtif::delays[i];
        // The tolerance ticks the row although the setting may not be the identical double: a
        // difference of 0.004 still ticks it, 0.02 does not.
        list.append(row(L(titles[i][0], titles[i][1], titles[i][2]),
                        "choisirDelai:", std::abs(delay - Furtif::delai()) < 0.01, delay));
    }
    list.append(
        row(L(QStringLiteral("Show a thin line at the edge"), QStringLiteral("Montrer un liseré au bord"),
              QStringLiteral("Mostrar una línea fina en el borde")),
            "basculerLisere:", Furtif::lisere()));
    return list;
}

void basculer(Furtif& furtif, QAction* item) {
    const bool on = furtif.basculer();
    if (item) item->setChecked(on);
}

void choisirDelai(Furtif& furtif, QAction* item) {
    if (!item) return;
    bool ok = false;
    // The delay travels in the action's data. An item whose data is no number leaves the setting
    // and the check marks as they are.
    const double delay = item->data().toDouble(&ok);
    if (!ok) return;
    furtif.choisirDelai(delay);
    // The delays exclude one another, so every menu holding this item has its delay rows ticked
    // again. Rows with another action string are passed over. Exact comparison is enough here, as
    // the chosen item is compared with its own number.
    for (QObject* owner : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            for (QAction* sibling : menu->actions())
                if (StatusMenuView::actionOf(sibling) == QLatin1String("choisirDelai:"))
                    sibling->setChecked(sibling->data().toDouble() == delay);
}

void basculerLisere(Furtif& furtif, QAction* item) {
    const bool on = furtif.basculerLisere();
    if (item) item->setChecked(on);
}

} // namespace vl::FurtifMenu
