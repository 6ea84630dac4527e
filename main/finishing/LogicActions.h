#pragma once

#include "Fiche.h"

#include "ax/Element.h"
#include "core/Task.h"
#include "logic/Chunked.h"
#include "logic/EntetePiste.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vl {

class Finition;
class PatchTrackMaker;

// The finishing run's actions in Logic: deleting the reserve folder stack and turning a run of
// adjacent tracks into a summing Track Stack named after its library. Each action reads Logic
// back, logs its outcome in French to the controller's log and answers with a Boolean; none
// throws. Main thread.
class LogicActions final {
public:
    // Menu paths tried in order, in the three languages of Logic.
    static const QList<QStringList> deleteMenu;
    static const QList<QStringList> createStackMenu;
    static const QList<QStringList> renameMenu;

    // The two element collections: Logic's dialogs, and its project window for the inspector.
    static constexpr int limiteDialogues = 40000;
    static constexpr double secondesDialogues = 2;
    static constexpr int limiteInspecteur = 150000;
    static constexpr double secondesInspecteur = 12;

    explicit LogicActions(Finition& finition) : m_finition(finition) {}

    // Deletes the lowest track named `nom` (the reserve folder) once exactly it is selected,
    // answering Logic's dialog with "only empty tracks". True when no track of that name is left.
    Task<bool> supprimerReserve(QString nom, PatchTrackMaker& driver);
    // Selects the bloc's tracks from `firstHeader` to `derniere`, creates a summing Track Stack of
    // them and names it after the library. True when the stack was created, named or not.
    Task<bool> pile(finishing::Bloc bloc, EntetePiste firstHeader, EntetePiste derniere,
                    PatchTrackMaker& driver);
    // Renames the selected track through the rename menu, typing the name. True when a track of
    // that name then exists.
    Task<bool> renommerParMenu(QString nom, PatchTrackMaker& driver);
    // Renames the selected track in the inspector's name field. True when the field then holds it.
    Task<bool> renommerSelection(QString nom, ax::Element app);

    // The elements below `root` that `filtre` accepts, depth first (each before its children,
    // children in order), visiting at most `limite` elements and stopping after `secondes` (the
    // clock is read every 300 elements).
    static QList<ax::Element> all(const ax::Element& root, int limite, double secondes,
                                  const std::function<bool(const ax::Element&)>& filtre);
    // Sleeps on the clock.
    static Task<void> pause(double secondes);

    // The inspector's track-name label text, folded and without spaces, is one of these.
    static bool isNameLabel(const QString& value);

private:
    void log(const QString& ligne);

    Finition& m_finition;
};

} // namespace vl
