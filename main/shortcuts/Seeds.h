#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vl {

struct MenuNode;

// One rule that picks a Logic menu command by its title and names the context it goes into.
struct Seed {
    // Exact name of the target context.
    QString zone;
    // Label of the item to create; none: the command's cleaned title.
    std::optional<QString> label;
    // Test on the command's own title, already folded (no accents, lower case).
    std::function<bool(const QString&)> test;
};

namespace Seeds {

// The six rules, in the order they are applied. Each holds Logic's French, English and
// Spanish words.
const std::vector<Seed>& all();

// The marker command, by its folded titles: "Créer un marqueur", "Create Marker", "Crear
// marcador", or "Créer", "Create", "Crear" in a "Marqueur", "Marker", "Marcador" menu.
bool marqueur(const QStringList& folded);

// The command of `catalogue` that means the same as the one at `path` when Logic shows its menus
// in another language or another layout: `path` is recognised by one of the rules above (or as
// the marker command), and the first command of the catalogue that the same rule accepts is
// given.
std::optional<MenuNode> equivalent(const QStringList& path, const QList<MenuNode>& catalogue);

} // namespace Seeds
} // namespace vl
