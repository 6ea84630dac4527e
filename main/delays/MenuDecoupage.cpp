#include "MenuDecoupage.h"

#include "Decoupage.h"

#include "core/Defaults.h"
#include "logic/Texts.h"

#include <QAction>
#include <QMenu>

namespace vl {

namespace {
const QString kChoix = QStringLiteral("decoupageMixte");
}

MenuDecoupage::MenuDecoupage(Decoupage& decoupage, QObject* parent) : QObject(parent), m_decoupage(decoupage) {}

QString MenuDecoupage::titre() {
    return vl::tr("Takes with several articulations");
}

QList<MenuDecoupage::Element> MenuDecoupage::elements(bool enAttente, const QString& choix) {
    QList<Element> rows;
    rows.append({vl::tr("Split the last take…"), false, enAttente, {}, false, false});
    rows.append({{}, true, true, {}, false, false});
    const std::pair<const char*, QString> choices[] = {{"Ask each time", QString()},
                                                       {"Always split", QStringLiteral("oui")},
                                                       {"Never split", QStringLiteral("non")}};
    for (const auto& [key, text] : choices)
        rows.append({vl::tr(key), false, true, text, true, choix == text});
    return rows;
}

void MenuDecoupage::attacher(QMenu* menu) {
    if (!menu) return;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
    menuNeedsUpdate(menu);
}

void MenuDecoupage::menuNeedsUpdate(QMenu* menu) {
    menu->clear();
    const QString choix = Defaults::shared().stringValue(kChoix);
    for (const Element& row : elements(m_decoupage.enAttente().has_value(), choix)) {
        if (row.separateur) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(row.titre);
        item->setEnabled(row.actif);
        if (row.choix) {
            item->setCheckable(true);
            item->setChecked(row.coche);
            connect(item, &QAction::triggered, this, [text = row.represente] { choisir(text); });
        } else {
            connect(item, &QAction::triggered, this, [this] { m_decoupage.decouperDernierePrise(); });
        }
    }
}

void MenuDecoupage::choisir(const QString& represente) {
    if (represente.isEmpty())
        Defaults::shared().remove(kChoix);
    else
        Defaults::shared().setValue(kChoix, represente);
}

} // namespace vl
