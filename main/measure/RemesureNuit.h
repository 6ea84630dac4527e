#pragma once

#include "core/Task.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vl {

class MesureLot;
class PatchLib;

// The overnight re-measuring: patches listed in a control folder are measured unattended, each on a
// track created for it and deleted again. Driven only by the files of `dossier()`: "go.txt" starts
// a run, "liste.txt" lists the patches, "faits.txt" and "etat.txt" record what was done, "stop.txt"
// stops before the next patch, "resultats" keeps a copy of each result file. Main thread.
class RemesureNuit final {
public:
    explicit RemesureNuit(PatchLib& library);
    ~RemesureNuit();
    RemesureNuit(const RemesureNuit&) = delete;
    RemesureNuit& operator=(const RemesureNuit&) = delete;

    // "Music/VelmorTarnly/nuit" in the home folder.
    static QString dossier();

    // The batch window's model, set by the composition root: a run does not start while it measures
    // (nor while a one-track measurement does).
    void setBatch(const MesureLot* batch) { m_batch = batch; }
    const MesureLot* batch() const { return m_batch; }

    // Polls the control folder every 10 s when it exists now; otherwise never (until the next launch).
    void ecouter();
    // A run is in progress.
    bool enCours() const { return m_enCours; }

private:
    Task<void> surveiller();
    void verifier();
    Task<void> lancer();
    void etat(const QString& message);
    void marquer(const QString& entree, const QString& issue);
    void copyResults(const QString& entree, double debut);

    PatchLib& m_library;
    const MesureLot* m_batch = nullptr;
    bool m_enCours = false;
    // Last, so that they end first; the polling, which starts runs, before the runs.
    TaskScope m_tasks;
    TaskScope m_polling;
};

} // namespace vl
