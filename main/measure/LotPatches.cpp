/*
 * Saves each ticked track as a patch in the folder of its articulation set and, when asked,
 * measures the patch straight after. `creerPatches` runs the loop and the closing message;
 * `createPatch` takes one track through selection, save, move and filing. The patch's path is
 * handed from step to step and updated after each successful move, so later steps work on the
 * place where it really lies. A namesake in the root folder is moved aside before the save and put
 * back after it.
 */
#include "Mesure.h"
#include "MesureLot.h"

#include "core/Clock.h"
#include "core/Trace.h"
#include "delays/Delais.h"
#include "delays/DelayTrace.h"
#include "delays/InspectorReaders.h"
#include "logic/ArticulationSet.h"
#include "logic/AutreAppli.h"
#include "logic/PatchTrackMaker.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace vl {

namespace {

QString paquet(const QString& dossier, const QString& nom) {
    return QDir::cleanPath(dossier + QLatin1Char('/') + nom + QStringLiteral(".patch"));
}

// A folder of the root, or the no-set folder when the name would lead outside it.
QString subfolder(const QString& racine, QString& dossier) {
    // The path is cleaned before the test, so “..” parts are resolved: with the root “/P”, “../X”
    // becomes “/X” and is refused. The slash added to the root also refuses “/P2”, and an empty
    // folder name, which gives the root itself. `dossier` is rewritten in that case, so that the
    // caller reports the folder really used.
    const QString chemin = QDir::cleanPath(racine + QLatin1Char('/') + dossier);
    if (chemin.startsWith(QDir::cleanPath(racine) + QLatin1Char('/'))) return chemin;
    dossier = LotRules::dossierPour(std::nullopt);
    return QDir::cleanPath(racine + QLatin1Char('/') + dossier);
}

QString withoutPlist(const QString& nom) {
    return nom.endsWith(QLatin1String(".plist")) ? nom.chopped(6) : nom;
}

// A namesake in the root would take Logic's save: it waits under a hidden name meanwhile. The
// hidden path and the namesake's, when one was moved.
std::optional<std::pair<QString, QString>> setNamesakeAside(const QString& racine, const QString& nettoye) {
    if (nettoye.isEmpty()) return std::nullopt;
    const QString ancien = paquet(racine, nettoye);
    if (!QFileInfo::exists(ancien)) return std::nullopt;
    const qint64 secondes = qint64(std::floor(Clock::current().wallTime()));
    // The leading dot hides the package, and the time keeps names from different seconds apart.
    const QString cache =
        racine + QStringLiteral("/.velmor-attente-") + QString::number(secondes) + QStringLiteral(".patch");
    if (!QDir().rename(ancien, cache)) return std::nullopt;
    return std::make_pair(cache, ancien);
}

// The namesake back in the root, under a free name when its own was taken meanwhile.
void putNamesakeBack(const std::optional<std::pair<QString, QString>>& misDeCote, const QString& racine,
                     const QString& nettoye) {
    if (!misDeCote) return;
    const auto& [cache, ancien] = *misDeCote;
    const QString retour =
        QFileInfo::exists(ancien) ? paquet(racine, MesureLot::nomLibre(nettoye, racine)) : ancien;
    QDir().rename(cache, retour);
}

// Logic saves the selected track as `patchName`: where it put the patch, nothing with `raison` set
// to why not. Logic 13 saves through its own window, and the name Logic gave the track back is
// put right.
Task<std::optional<QString>> savePatch(std::shared_ptr<MeasureServices> services, LotRules::Piste r,
                                       QString patchName, QString& raison) {
    // This way of saving brings its own reason along with the path; the other one returns a path
    // or nothing.
    if (!InspectorReaders::estLogic13()) {
        auto reponse = co_await services->enregistrerPatch(patchName);
        raison = reponse.second;
        co_return reponse.first;
    }
    // Set ahead of the save, as no reason comes back from it; the caller reads it when there is no
    // path.
    raison = QStringLiteral("Logic's “Save Patch As…” window did not save the patch.");
    std::optional<QString> saved = co_await services->enregistrerPourMesure(patchName, r.nom, r.index);
    if (!saved) co_return saved;
    // Just the last suffix goes: “Vl. 1.patch” gives “Vl. 1”. A track “Bass” saved as “Bass 2”
    // thus differs from its own name and is renamed.
    const QString savedBaseName = QFileInfo(QDir::cleanPath(*saved)).completeBaseName();
    if (savedBaseName != r.nom) {
        // A row without a number of 1 or more passes none, and the rename has the name alone to go
        // by.
        const bool rendu = co_await services->renommerPisteSelectionnee(
            r.nom, r.index > 0 ? std::optional<int>(r.index) : std::nullopt);
        (void)rendu;
        writeTrace(lcDelayTrace(), QStringLiteral("Lot : piste « ") + r.nom +
                                       QStringLiteral(" » renommée « ") + savedBaseName +
                                       QStringLiteral(" » par Logic — nom rendu"));
    }
    co_return saved;
}

// Logic may have stored another set in the patch than the listener held: it files the patch.
void fileBySavedSet(QString& place, QString& dossier, QString& artSetName, const QString& racine,
                    const QString& patchName) {
    // When the patch names no set, the filing chosen before the save stands.
    const std::optional<QString> stocke = MesureLot::jeuDuPatch(place);
    if (!stocke) return;
    artSetName = withoutPlist(*stocke);
    QString other = MesureLot::dossierPour(MesureLot::cheminDuJeu(artSetName));
    // Another set of the same folder changes the set's name but moves nothing.
    if (other == dossier) return;
    const QString otherTarget = subfolder(racine, other);
    QDir().mkpath(otherTarget);
    // The name must be free in the new folder too: “Bass” becomes “Bass 2” when a “Bass.patch” is
    // there.
    const QString destination = paquet(otherTarget, MesureLot::nomLibre(patchName, otherTarget));
    // `place` and `dossier` change together and after a successful move, so that they keep naming
    // the patch's real place when it fails.
    if (QDir().rename(place, destination)) {
        place = destination;
        dossier = other;
    }
}

} // namespace

Task<void> MesureLot::creerPatches() {
    AutreAppli::Occupation occupation;
    if (m_occupe) co_return;
    const QList<Piste> liste = cochees();
    if (liste.isEmpty()) co_return;
    if (otherMeasureRunning()) co_return;
    // Without a tool the patches are still created, just not measured.
    const std::optional<QString> outil = m_mesurerApres ? MesureTarnly::outil() : std::nullopt;
    setOccupe(true);
    m_arret = false;
    setProgres(0);
    PatchTrackMaker pm;
    const bool pret = co_await preparer(pm);
    if (!pret) {
        setOccupe(false);
        co_return;
    }
    // Read once for the whole run; `createPatch` looks its track up in this list.
    m_entetesLot = co_await pm.entetesPistes();
    const qint64 n = liste.size();
    int faits = 0;
    // Each track is saved from the project its row was read in.
    const MesureTarnly::MeasuredProject project = m_projet.value_or(MesureTarnly::shownProject());
    bool moved = false;
    for (qint64 k = 0; k < n; ++k) {
        if (m_arret) break;
        const Piste& r = liste[k];
        if (!ligne(r.id)) continue;
        const bool ready = co_await readyInProject(project, false);
        if ((moved = !ready)) break;
        // A failed track has its reason in its row already; the loop goes on with the next one and
        // `faits` does not grow.
        if (!co_await createPatch(r, k, n, outil, pm, project)) continue;
        ++faits;
        // Follows the position in the list, so a success makes up for tracks skipped before it:
        // the third of four gives 0.75.
        setProgres(double(k + 1) / double(n));
    }
    setLigneOutil({});
    // Stays true when no patch was created, which keeps the advice on the Library out of the
    // message.
    bool rafraichi = true;
    if (faits > 0) rafraichi = co_await m_services->rafraichirBibliotheque();
    if (moved) {
        setPhase(vl::tr("Logic shows another project than the one these tracks were read in: %ld of %ld "
                        "patches created. Open that project again to go on.",
                        qint64(faits), n));
    } else if (m_arret) {
        setPhase(vl::tr("Stopped: %ld of %ld patches created.", qint64(faits), n));
    } else {
        QString phase = vl::tr("Done: %ld of %ld patches created.", qint64(faits), n);
        if (!rafraichi)
            phase +=
                QLatin1Char(' ') +
                vl::tr(
                    "In Logic’s Library, open another category and come back to see them in their folders.");
        setPhase(phase);
    }
    setProgres(m_arret || moved ? 0 : 1);
    setOccupe(false);
}

// Returns true once the patch is saved, whatever its measurement gives. `pm` is a reference to the
// caller's object, so the caller must await this task before that object goes.
Task<bool> MesureLot::createPatch(Piste r, qint64 k, qint64 n, std::optional<QString> outil,
                                  PatchTrackMaker& pm, MesureTarnly::MeasuredProject project) {
    auto echec = [this](int id, const QString& texte) {
        changeRow(id, [&](Piste& p) {
            p.ok = false;
            p.resultat = texte;
        });
    };
    setPhase(vl::tr("Selecting “%@”…", r.nom));
    const std::optional<EntetePiste> h = LotRules::headerFor(m_entetesLot, r.index, r.nom);
    bool vu = false;
    if (h) vu = co_await choisir(*h, pm);
    if (!vu) {
        echec(r.id, vl::tr("Track not found (selection is on “%@”)", rackName()));
        co_return false;
    }
    co_await awaitInspectorRead(r.nom);
    co_await pause(0.3);
    // Checked a second time just before the save: the selection and the pauses took time, in which
    // another project may have come to the front.
    const bool ready = co_await readyInProject(project, false);
    if (!ready) {
        echec(r.id, vl::tr("Logic shows another project than the one “%@” was read in: no patch was saved.",
                           r.nom));
        co_return false;
    }

    // This shared pointer keeps the services alive across the awaits below, including while
    // `source` is in use.
    const std::shared_ptr<MeasureServices> services = MesureTarnly::Measuring::current().sharedServices();
    const QString racine = racinePatches();
    const ArticulationSetSource* source = services->articulations();
    const QString setName = source ? source->setName() : QString();
    const std::optional<QString> cheminJeu = !setName.isEmpty() ? services->setPath(setName) : std::nullopt;
    QString artSetName = withoutPlist(setName);
    QString dossier = dossierPour(cheminJeu);
    // May change `dossier`, so the folder must not be reported before this call.
    QString cible = subfolder(racine, dossier);
    QDir().mkpath(cible);
    const QString nettoye = LotRules::cleanedName(r.nom);
    // A name made of blanks alone is empty after cleaning, hence the fallback. The free name is
    // sought in the set's folder, where the patch is to end up.
    const QString patchName = nomLibre(nettoye.isEmpty() ? QStringLiteral("Patch") : nettoye, cible);
    const std::optional<std::pair<QString, QString>> misDeCote = setNamesakeAside(racine, nettoye);

    setPhase(vl::tr("Saving “%@” as a patch… (%ld of %ld)", r.nom, k + 1, n));
    QString raison;
    const std::optional<QString> saved = co_await savePatch(services, r, patchName, raison);
    QString place;
    if (saved) {
        place = QDir::cleanPath(*saved);
        const QString voulu = paquet(cible, patchName);
        // When the move fails, the patch stays where Logic put it and `place` keeps that path.
        if (place != voulu && QDir().rename(place, voulu)) place = voulu;
    }
    // Comes after the patch has been moved, so that the namesake finds its own name free again,
    // and before the test on `saved`, so that it returns after a failed save too.
    putNamesakeBack(misDeCote, racine, nettoye);
    if (!saved) {
        echec(r.id, vl::tr("Patch not saved: %@", vl::tr(raison)));
        co_return false;
    }
    fileBySavedSet(place, dossier, artSetName, racine, patchName);
    writeTrace(lcDelayTrace(), QStringLiteral("Lot : patch « ") + patchName + QStringLiteral(" » → ") +
                                   dossier + QStringLiteral(" (jeu « ") + artSetName + QStringLiteral(" »)"));
    QString texte = vl::tr("Patch “%@” in %@", patchName, dossier);

    // The row is looked up again because its count of articulations may have changed during the
    // save; the copy serves when the row is gone.
    const Piste* actuelle = ligne(r.id);
    const int nArt = actuelle ? actuelle->nArt : r.nArt;
    // A stop asked for during the save skips the measurement, but the saved patch still counts.
    if (outil && nArt > 0 && !m_arret) {
        setPhase(vl::tr("Measuring “%@”… (about %ld min)", r.nom, qint64(dureeMesure(nArt))));
        const MesureTarnly::Resultat resultat =
            co_await MesureTarnly::lancer(*outil, place, r.nom, artSetName, false);
        texte += QStringLiteral(" · ") + resultat.note;
    }
    // The row is unticked whatever the measurement gave, since the patch itself exists.
    changeRow(r.id, [&](Piste& p) {
        p.ok = true;
        p.resultat = texte;
        p.coche = false;
    });
    co_return true;
}

} // namespace vl
