#pragma once

#include "core/Task.h"
#include "desktop/Alerts.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace vl::FluxCopie {

// Works on a copy of a project package placed beside it: saves the project through Logic's File
// menu when Logic has it open, copies the package under a free name and changes the copy on a
// worker thread, closes the original in Logic and has Logic open the copy. The package given is
// never written by the flow (only by Logic's own save).

struct Resultat {
    QString copie;        // the new package
    bool ouverte = false; // handed to Logic to open (the original is then closed)
};

// The outcome of one run: the result, or the error of the step that failed (an
// ProjetLogic::Erreur, a std::filesystem::filesystem_error, SaveInProgress or whatever
// the modification raised). No copy is left behind on an error.
struct Issue {
    std::optional<Resultat> resultat;
    std::exception_ptr erreur;
};

// Logic was still writing the project when the wait for its save gave up: nothing was copied.
class SaveInProgress final : public std::runtime_error {
public:
    SaveInProgress();
};

using Message = std::function<void(const QString&)>;
// Changes the copy in place, on a worker thread: it must touch only the file system. Raises on failure.
using Modification = std::function<void(const QString& copie)>;
// Copies the package `projet` to `copie` as `ProjetLogic::copierProjet` does, on a worker thread.
using Copie = std::function<void(const QString& projet, const QString& copie)>;

// What differs between the flows that share the sequence.
struct Parametres {
    QString suffixe;           // the word added to the copy's name
    Modification modifier;     // the change made to the copy
    Message message;           // each step's status text, on the main thread
    bool openWithLogic = true; // hand the copy to Logic at the end
    // The key of the status text while copying.
    const char* copyText = "Copying and writing…";
    // The copy itself, when it is not the plain one.
    Copie copier = {};
};

Task<Issue> executer(QString projet, Parametres parametres);
// The usual form: the localised suffix, the status callback and the change.
Task<Issue> executer(QString projet, QString suffixe, Message message, Modification modifier);

// The worker step: copies the package under a free name beside it and changes the copy; returns
// the copy. Raises what failed; a copy that a later step failed is removed. Any thread.
QString copierEtModifier(const QString& projet, const QString& suffixe, const Modification& modifier,
                         const Copie& copier = {});

// Whether Logic has this package open (paths compared in their clean absolute form).
bool estOuvert(const QString& projet);

// The first free copy name beside `projet`: "<base> <suffixe>.logicx", then "<base> <suffixe> 2.logicx"
// and counting up.
QString nomLibre(const QString& projet, const QString& suffixe);

// The final alert of a finished copy. An opened copy is announced 1.5 s later (while Logic opens
// it); an unopened one at once, with "Show in Finder".
Task<void> succes(QString titre, QString copie, bool ouverte);

// That alert, not shown.
Alert alerteSucces(const QString& titre, const QString& copie, bool ouverte);

// The user text of an error of the flow.
QString errorText(const std::exception_ptr& erreur);

} // namespace vl::FluxCopie
