#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vl {

// The state of one set-up row, in this order.
enum class EtatVerif { ok, conseil, bloque };

// One row of the set-up checks: its key, texts in the UI language, state and fixing button.
// A button shows only when both `bouton` and `action` are present; met rows keep their action.
struct Verif {
    QString id;
    QString titre;
    QString detail;
    EtatVerif etat = EtatVerif::ok;
    std::optional<QString> bouton;
    std::function<void()> action;
};

// The set-up checks: whether the machine is ready, read afresh on each call. Main thread.
namespace Verifications {

// Every row in order: "apps", "ax", "ecran", "logic", then "k8" and "kdev" when a Kontakt is
// installed, then "art".
QList<Verif> toutes();

// Opens System Settings at the Privacy & Security list `pane`.
void reglages(const QString& pane);
// The bundle's short version string, "?" when unreadable.
QString version(const QString& bundle);
// The major number of a version ("12.0.1" gives 12); 0 when it has none.
int majeure(const QString& version);
// Whether Kontakt ever answered the bridge script; remembered in "vlKontaktLuaOK" once seen.
bool luaVu();
// Whether `folder` holds, at any depth, an item whose path ends with `suffix`. Hidden items and
// "_to_delete" folders (with their contents) are skipped; an unreadable folder gives false.
bool contient(const QString& folder, const QString& suffix);

// Whether a program at `path` (links resolved) runs from an applications folder or the
// developer's build folder, where the system keeps its permissions.
bool inApplications(const QString& path);

// The outside pages of the fixing buttons: settings whose defaults contact nothing real.
QString pageLogic();
QString pageManuelKontakt();

} // namespace Verifications
} // namespace vl
