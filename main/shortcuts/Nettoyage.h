#pragma once

#include "logic/LogicAX.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vl {

// Logic's File ▸ Project Management ▸ Clean Up, which deletes the project's unused audio files,
// pressed only after the user confirmed. Main thread.
class Nettoyage final {
public:
    // Shows the confirmation and answers true when the user chose to continue.
    using Confirmation = std::function<bool()>;

    explicit Nettoyage(Confirmation confirmer);

    // Finds the command in Logic's menus (French, English or Spanish), asks, presses it.
    // (ok, message); a cancelled clean-up is a success.
    std::pair<bool, QString> lancer() const;

    // The Project Management commands of a catalogue and the Clean Up command among them (or,
    // when the menus are laid out otherwise, anywhere in the catalogue).
    struct Choice {
        QList<MenuNode> gestion;
        std::optional<MenuNode> choisi;
    };
    static Choice choisir(const QList<MenuNode>& catalogue);

    // Developer diagnostic "diagnostic-nettoyage.txt", only when the developer folder exists.
    static void journal(const QStringList& lines, const std::optional<QString>& choisi);

private:
    Confirmation m_confirmer;
};

} // namespace vl
