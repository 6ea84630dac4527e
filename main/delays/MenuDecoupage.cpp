/*
 * Fills a take-splitting submenu afresh whenever it is about to show. elements() decides the rows
 * from plain values, remplir() turns them into actions, and menuNeedsUpdate() joins both and
 * connects the clicks. The stored choice is read again at each opening, so a click only has to
 * write it and no copy is kept here.
 */
#include "MenuDecoupage.h"

#include "Decoupage.h"

#include "core/Defaults.h"
#include "texts/Texts.h"

#include <QAction>
#include <QMenu>

namespace vl {

MenuDecoupage::MenuDecoupage(Decoupage& decoupage, QObject* parent)
    : QObject(parent), m_decoupage(decoupage) {}

QString MenuDecoupage::titre() {
    return vl::tr("Takes with several articulations");
}

QList<MenuDecoupage::Element> MenuDecoupage::elements(bool enAttente, const QString& chosen) {
    QList<Element> rows;
    rows.append({vl::tr("Split the last take…"), false, enAttente, {}, false, false});
    rows.append({{}, true, true, {}, false, false});
    const std::pair<const char*, QString> choices[] = {{"Ask each time", QString()},
                                                       {"Always split", QStringLiteral("oui")},
                                                       {"Never split", QStringLiteral("non")}};
    // The empty text stands for "Ask each time", so an empty `chosen` ticks that row; a stored
    // text that matches no row ticks none.
    for (const auto& [key, text] : choices)
        rows.append({vl::tr(key), false, true, text, true, chosen == text});
    return rows;
}

void MenuDecoupage::attacher(QMenu* menu) {
    if (!menu) return;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
}

QList<QAction*> MenuDecoupage::remplir(QMenu* menu, const QList<Element>& rows) {
    QList<QAction*> items;
    for (const Element& row : rows) {
        if (row.separateur) {
            menu->addSeparator();
            // The null keeps items and rows at the same index, which menuNeedsUpdate() relies on.
            items.append(nullptr);
            continue;
        }
        QAction* item = menu->addAction(row.titre);
        item->setEnabled(row.actif);
        if (row.chosen) {
            item->setCheckable(true);
            item->setChecked(row.coche);
        }
        items.append(item);
    }
    return items;
}

void MenuDecoupage::menuNeedsUpdate(QMenu* menu) {
    // Deletes the menu's own earlier actions and with them their connections, so clicks do not add
    // up over openings.
    menu->clear();
    const QList<Element> rows =
        elements(m_decoupage.enAttente().has_value(), Defaults::current().stringValue(Decoupage::choiceKey));
    const QList<QAction*> items = remplir(menu, rows);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!items[i]) continue;
        // The text is captured by value because `rows` ends with this call.
        if (rows[i].chosen)
            connect(items[i], &QAction::triggered, this, [text = rows[i].represente] { choisir(text); });
        else
            connect(items[i], &QAction::triggered, this, [this] { m_decoupage.decouperDernierePrise(); });
    }
}

void MenuDecoupage::choisir(const QString& represente) {
    if (represente.isEmpty())
        Defaults::current().remove(Decoupage::choiceKey);
    else
        Defaults::current().setValue(Decoupage::choiceKey, represente);
}

} // namespace vl

#include "moc_MenuDecoupage.cpp"
