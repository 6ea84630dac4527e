#pragma once

#include "LibPlugin.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace vl::CategoryGrouping {

using Groups = QList<std::pair<QString, QList<LibPlugin>>>;

// Every category in display order: the user's order (names that no longer exist left out), then
// the others in the Finder's order with "Autres" last. The default categories always appear.
QStringList ordered(const QSet<QString>& present, const QStringList& catOrder);
// `order` with `name` swapped with the entry `offset` places away; empty when the name is absent
// or the target is outside the list.
QStringList swapped(const QStringList& order, const QString& name, int offset);

struct Inputs {
    // The filtered plug-ins, in order.
    const QList<LibPlugin>& base;
    const QSet<QString>& hidden;
    const QSet<QString>& favorites;
    const QHash<QString, QString>& catOverride;
    const QStringList& order;
    bool triMode = false;
};
// ("Favoris", favourites) first, always; then each non-empty category in `order`.
Groups group(const Inputs& in);

} // namespace vl::CategoryGrouping
