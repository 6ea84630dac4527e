#pragma once

#include "delays/DelaiArticulation.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace vl {

class ArtViews;

// The one-item context menu of an articulation button: apply the delay of its row (or of a
// substitute of its family) to the selected region, labelled with the articulation's own name.
// Adds nothing when no row fits. The delay is computed again when the item is chosen.
void fillDelayMenu(QMenu& menu, const QString& articulation, const QList<DelaiGroupe>& groupes,
                   std::function<QString()> track, ArtViews& views);

// Shows that menu at a right click on `button`, when it has an item.
void attachDelayMenu(QWidget* button, const QString& articulation,
                     std::function<QList<DelaiGroupe>()> groupes, std::function<QString()> track,
                     ArtViews& views);

} // namespace vl
