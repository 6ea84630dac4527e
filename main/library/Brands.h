#pragma once

#include "LibPlugin.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace vl::Brands {

// The maker submenu of an entry under Audio Units ▸ maker ▸ plug-in, exactly as Logic shows it.
std::optional<QString> maker(const LibPlugin& plugin);

// The brand of a plug-in, the first rule that answers: its menu maker, its component's maker
// (`makers` is asked only then), "Universal Audio" for a name beginning with UAD, "Autres" for a
// disk-only plug-in or an Audio Units entry without a maker, else "Logic Pro".
QString findBrand(const LibPlugin& plugin, const std::function<const QHash<QString, QString>&()>& makers);

// Each brand with its number of entries, in the Finder's order of brand names.
QList<std::pair<QString, int>> sortedCounts(const QHash<QString, int>& counts);

} // namespace vl::Brands
