/*
 * Measures the ticked tracks one after another and writes each outcome into its row. Tracks
 * without articulations are answered at once; for the others `mesurer` waits until Logic is free,
 * selects the track, lets the inspector be read and runs the measurement. The whole run is tied to
 * one project and breaks off when Logic shows another. `arreter` asks the loop to finish early,
 * while `end` cancels the tasks and clears the busy state itself.
 */
#include "Mesure.h"
#include "MesureLot.h"

#include "delays/Delais.h"
#include "logic/AutreAppli.h"
#include "logic/LogicFree.h"
#include "logic/PatchTrackMaker.h"
#include "texts/Texts.h"

#include <algorithm>

namespace vl {

Task<void> MesureLot::mesurer() {
    AutreAppli::Occupation occupation;
    if (m_occupe) co_return;
    const std::optional<QString> outil = MesureTarnly::outil();
    if (!outil) co_return;
    QList<Piste> liste, withoutArticulations;
    for (const Piste& p : cochees())
        (p.nArt > 0 ? liste : withoutArticulations).append(p);
    if (liste.isEmpty() && withoutArticulations.isEmpty()) co_return;
    if (otherMeasureRunning()) co_return;
    // Nothing to play: the row says why instead of staying as it was.
    for (const Piste& p : withoutArticulations) {
        const QString texte =
            p.jeu.isEmpty()
                ? vl::tr("No articulation set on this track: nothing to measure.")
                : vl::tr("The project stores no articulations with the set “%@”: nothing to measure.", p.jeu);
        changeRow(p.id, [&](Piste& row) {
            row.ok = false;
            row.resultat = texte;
        });
    }
    if (liste.isEmpty()) co_return;

    setOccupe(true);
    // Cleared before the first await, so that a stop asked for during the preparation is still
    // seen when the loop begins.
    m_arret = false;
    setProgres(0);
    PatchTrackMaker pm;
    const bool pret = co_await preparer(pm);
    if (!pret) {
        setOccupe(false);
        co_return;
    }
    m_entetesLot.clear();
    // At least 1, as the progress divides by it.
    const int total = std::max(1, dureeTotale());
    int ecoule = 0;
    // Each track is measured in the project its row was read in.
    const MesureTarnly::MeasuredProject project = m_projet.value_or(MesureTarnly::shownProject());
    bool moved = false;

    for (const Piste& r : liste) {
        if (m_arret) break;
        // The row may have been removed since the list was copied; such a track is passed over.
        if (!ligne(r.id)) continue;
        const bool ready = co_await readyInProject(project, true);
        // The assignment is intended: `moved` records why the loop ended, for the closing message
        // and the progress.
        if ((moved = !ready)) break;
        setPhase(vl::tr("Selecting “%@”…", r.nom));
        // The headers are read for the first track and reused for the next ones.
        if (m_entetesLot.isEmpty()) m_entetesLot = co_await pm.entetesPistes();
        const std::optional<EntetePiste> h = LotRules::headerFor(m_entetesLot, r.index, r.nom);
        bool vu = false;
        if (h) vu = co_await choisir(*h, pm);
        // The row keeps its tick here, so the track is still chosen for another run.
        if (!vu) {
            const QString texte = vl::tr("Track not found (selection is on “%@”)", rackName());
            changeRow(r.id, [&](Piste& p) {
                p.ok = false;
                p.resultat = texte;
            });
            continue;
        }
        co_await pause(0.8);
        co_await awaitInspectorRead(r.nom);
        co_await pause(0.3);
        setPhase(vl::tr("Measuring “%@”… (about %ld min)", r.nom, qint64(dureeMesure(r.nArt))));
        const MesureTarnly::Resultat resultat =
            co_await MesureTarnly::mesurerPisteCourante(*outil, false, r.nom, r.index, r.jeu, project);
        // A result with no measured articulation (`n` below 1) marks the row as failed and leaves
        // it ticked; a success unticks it.
        changeRow(r.id, [&](Piste& p) {
            p.ok = resultat.n >= 1;
            p.resultat = resultat.note;
            if (resultat.n >= 1) p.coche = false;
        });
        // The share follows the expected durations, not the number of tracks: with durations of 3
        // and 5, the first one done gives 3 / 8 = 0.375. Tracks that were not found add nothing.
        ecoule += dureeMesure(r.nArt);
        setProgres(std::min(1.0, double(ecoule) / double(total)));
    }
    setLigneOutil({});
    // Counted from the rows as they are now, so a row removed meanwhile is not among the measured
    // ones.
    int measuredCount = 0;
    for (const Piste& r : liste) {
        const Piste* p = ligne(r.id);
        if (p && p->ok == true) ++measuredCount;
    }
    if (moved)
        setPhase(
            vl::tr("Logic shows another project than the one these tracks were read in: %ld of %ld tracks "
                   "measured, nothing more is stored. Open that project again to go on.",
                   qint64(measuredCount), qint64(liste.size())));
    else
        setPhase(
            m_arret
                ? vl::tr("Stopped: %ld of %ld tracks measured.", qint64(measuredCount), qint64(liste.size()))
                : vl::tr("Done: %ld of %ld tracks measured.", qint64(measuredCount), qint64(liste.size())));
    setProgres(m_arret || moved ? 0 : 1);
    setOccupe(false);
}

// Waits first and compares afterwards, since the project may change during the wait. `measuring`
// affects nothing but the text shown; false means that the project is another one.
Task<bool> MesureLot::readyInProject(MesureTarnly::MeasuredProject project, bool measuring) {
    co_await awaitLogicFree([this, measuring](HoldBack why) {
        if (why == HoldBack::recording)
            setPhase(measuring ? vl::tr("Waiting for Logic to stop recording before measuring…")
                               : vl::tr("Waiting for Logic to stop recording before saving patches…"));
        else
            setPhase(
                measuring
                    ? vl::tr("Waiting for the pause another application asked for to end before measuring…")
                    : vl::tr("Waiting for the pause another application asked for to end before saving "
                             "patches…"));
    });
    co_return MesureTarnly::shownProject() == project;
}

void MesureLot::end() {
    m_tasks.cancel();
    MesureTarnly::arreter();
    setOccupe(false);
}

// The busy state stays set until the running loop comes to its end, which keeps a second run from
// starting in between.
void MesureLot::arreter() {
    m_arret = true;
    MesureTarnly::arreter();
    setPhase(vl::tr("Stopping…"));
}

} // namespace vl
