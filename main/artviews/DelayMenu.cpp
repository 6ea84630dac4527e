/*
 * Offers an articulation's delay through a right-click menu on its button. attachDelayMenu builds
 * a new menu at each request and lets fillDelayMenu decide whether there is an item to show. Both
 * keep a reference to the views object, which must outlive the button and the menu.
 */
#include "DelayMenu.h"

#include "ArtViewRules.h"
#include "ArtViews.h"

#include "articulations/ArtListener.h"
#include "delays/Delais.h"
#include "texts/Texts.h"

#include <QMenu>
#include <QWidget>

namespace vl {

void fillDelayMenu(QMenu& menu, const QString& articulation, const QList<DelaiGroupe>& groupes,
                   std::function<QString()> track, ArtViews& views) {
    const std::optional<qint64> ms =
        ArtViewRules::contextDelay(articulation, groupes, views.art().cc1Reference());
    if (!ms) return;
    QAction* apply = menu.addAction(tr("Apply this delay to the selected region (%lld ms)", *ms));
    QObject::connect(apply, &QAction::triggered, &menu, [articulation, groupes, track, &views] {
        // The groups are the copy taken when the menu was filled, but cc1Reference is read again,
        // so the result can differ from the label.
        const std::optional<qint64> now =
            ArtViewRules::contextDelay(articulation, groupes, views.art().cc1Reference());
        if (now) views.delais().apply(*now, articulation, track(), 0);
    });
}

void attachDelayMenu(QWidget* button, const QString& articulation,
                     std::function<QList<DelaiGroupe>()> groupes, std::function<QString()> track,
                     ArtViews& views) {
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(button, &QWidget::customContextMenuRequested, button,
                     [button, articulation, groupes, track, &views](const QPoint& at) {
                         // exec returns only once the menu has closed, so a local menu is enough.
                         QMenu menu;
                         fillDelayMenu(menu, articulation, groupes(), track, views);
                         if (!menu.isEmpty()) menu.exec(button->mapToGlobal(at));
                     });
}

} // namespace vl
