/*
 * Renames the chosen tracks of a Logic project after the sound each one plays. lancer starts
 * executer, which finds the tracks, asks for confirmation, unfolds Track Stacks and then takes one
 * track at a time through a Course, the shared state of the run. The name comes from the project
 * file, else from the instrument's window, else from the user, else from the player's name and a
 * number; it is then written into the header, and a patch is saved if asked. When the loop ends,
 * by itself or through Stop, finir folds the stacks again and shows the counts.
 */
#include "AutoRenameTexts.h"
#include "FileProposals.h"
#include "RenommageLogic.h"

#include "capturesons/CaptureSons.h"
#include "core/Blanks.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/OffMain.h"
#include "core/Trace.h"
#include "input/Input.h"
#include "logic/AutreAppli.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "patches/LibraryRefresh.h"
#include "project/LogicWindowSourceAX.h"
#include "project/ProjetLogic.h"
#include "projectwindows/Renommage.h"
#include "rack/Rack.h"
#include "recognition/Amelioration.h"
#include "recognition/Analyser.h"
#include "recognition/Dialogues.h"
#include "recognition/LineTerms.h"
#include "recognition/LireNom.h"
#include "texts/Texts.h"
#include "workspace/RunningApplication.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace vl {

namespace {

// The stored choice to save patches: confirm proposes the last one and stores the new one on a
// go-ahead.
const QString kCreerPatches = QStringLiteral("renommerCreerPatches");

QString chrono(double debut) {
    return KontaktLecture::chrono(debut);
}

double maintenant() {
    return Clock::current().now();
}

// A reading of the package off the main thread; nothing when it cannot be read. Not a coroutine
// itself: the work holds its own copy of the path.
Task<std::optional<ProjetLogic::Lecture>> lireProjet(const QString& paquet, bool empreintes) {
    return offMain<std::optional<ProjetLogic::Lecture>>(
        [paquet, empreintes]() -> std::optional<ProjetLogic::Lecture> {
            // An exception ends here, inside the work, so the caller has a single kind of failure
            // to handle: no reading.
            try {
                return ProjetLogic::lire(paquet, empreintes);
            } catch (...) {
                return std::nullopt;
            }
        });
}

// The player's name of the instrument the rack shows: the slot's name untrimmed, empty without
// a rack or an instrument.
QString rackPlayer() {
    // The rack is looked up at each use and may be missing, even though executer checked for it at
    // the start.
    Rack* rack = Installed<Rack>::find();
    if (!rack) return {};
    const auto slot = rack->instrument();
    return slot ? slot->name : QString();
}

// Not the same as a filled rackPlayer(), which is also empty for an instrument whose slot has no
// name. askName and numberedName test both.
bool instrumentAuRack() {
    Rack* rack = Installed<Rack>::find();
    return rack && rack->instrument();
}

} // namespace

// Settles a track from the project file alone, before it is selected in Logic: when its name
// already fits the instrument the file gives, nothing more is done to it. The closing time line is
// written here because piste returns at once on true.
bool RenommageLogic::keepAtLoopHead(const QString& nom, int position, int total, const FileProposals& fichier,
                                    double debut) {
    setEtape(vl::tr("Track %ld of %ld: “%@”", qint64(position + 1), qint64(total), nom));
    if (!dejaNommee(nom, fichier.instrument(nom))) return false;
    writeTrace(lcReportLog(), QStringLiteral("« ") + nom + QStringLiteral(" » : déjà nommée, gardée"));
    writeTrace(lcReportLog(),
               QStringLiteral("« ") + nom + QStringLiteral(" » : piste traitée en ") + chrono(debut));
    return true;
}

// The state of one run, from the confirmation to the summary.
struct RenommageLogic::Course {
    // A plain reference: the engine must outlive the run.
    RenommageLogic& r;
    PatchTrackMaker maker;
    // The mode given to the header readings of the run. tracksToRename sets `profond` from the
    // unfolding, so the later readings share it.
    ReadMode lecture;
    QList<EntetePiste> aRenommer;
    bool creerPatches = false;
    // The stacks opened by tracksToRename. They go back to replierPiles on either way out, its own
    // failure or finir.
    QList<int> pilesOuvertes;
    bool toutOuvert = false;
    bool bibliothequeFermee = false;
    double debutRenommage = 0;
    // Stays as constructed when the project file cannot be found or read; the names then come from
    // the windows and the user.
    FileProposals fichier;
    // Players the user declined to teach, under the untrimmed rack name, as in `lecteursDemandes`.
    // `lecteursAutomatiques` and `compteurs` use the trimmed name, so a key of one kind may miss
    // in the other.
    QSet<QString> lecteursRefuses;
    QSet<QString> lecteursDemandes;
    QSet<QString> lecteursAutomatiques;
    QHash<QString, int> compteurs;
    int renommees = 0;
    // Tracks left as they are: already named after their instrument, without an instrument, or
    // kept at the user's wish.
    int gardees = 0;
    int patchesEnregistres = 0;
    // Lines for the summary: the bare name of a track that failed, or "old → new" for one that got
    // a numbered name.
    QStringList nonLues;

    explicit Course(RenommageLogic& engine) : r(engine) {}

    // Opens the quotation mark but does not close it, so each fragment has to begin with the
    // closing one.
    static QString ligne(const EntetePiste& e, const QString& fragment) {
        return QStringLiteral("« ") + e.nom + fragment;
    }
    void trace(const EntetePiste& e, const QString& fragment) {
        writeTrace(lcReportLog(), ligne(e, fragment));
    }

    // Selects the header's track and waits for the rack to show it: three calls of 15 polls each.
    Task<bool> selectionner(const EntetePiste& e) {
        // At most 45 pauses of 0.06 s, about 2.7 s on top of the calls themselves. The last call
        // passes false where the first two pass true.
        for (int appel = 0; appel < 3; ++appel) {
            co_await maker.selectionnerPiste(e, appel < 2, lecture);
            for (int i = 0; i < 15; ++i) {
                co_await pause(0.06);
                Rack* rack = Installed<Rack>::find();
                // A missing rack uses up a poll rather than ending the wait, as it may come back.
                if (!rack) continue;
                rack->refresh();
                if (rack->trackName() == e.nom) co_return true;
            }
        }
        co_return false;
    }

    // One header, from the loop head to the end of its write step.
    Task<void> piste(int position) {
        const EntetePiste e = aRenommer[position];
        const double debutPiste = maintenant();
        // Called on each way out after the selection, so a track ends with one time line; the
        // early keep above has written its own.
        auto fermer = [&] { trace(e, QStringLiteral(" » : piste traitée en ") + chrono(debutPiste)); };
        if (r.keepAtLoopHead(e.nom, position, int(aRenommer.size()), fichier, debutPiste)) {
            ++gardees;
            co_return;
        }
        const std::optional<QString> nomSelection = co_await selectTrack(e);
        // The order matters: keepsItsInstrument looks at the rack, which can be taken to show this
        // track only once the selection succeeded.
        if (!nomSelection || keepsItsInstrument(e)) {
            fermer();
            co_return;
        }
        QString nom = co_await readName(e);
        // teach comes first and also runs when a name was read, so the user can correct it.
        // askName and numberedName then supply one only if it is still empty, and a false from
        // either ends the track unwritten.
        teach(e, nom);
        if (!askName(e, nom) || !numberedName(e, nom)) {
            fermer();
            co_return;
        }
        // Set before renommer, whose arguments do not say which track is meant; the second try in
        // ecrire relies on the same values.
        r.enteteCourante = e.el;
        r.indexCourant = e.index;
        const double debutEcriture = maintenant();
        co_await r.fenetrePrincipaleDevant(*nomSelection);
        bool pris = co_await r.renommer(nom, maker);
        co_await ecrire(position, e, nom, *nomSelection, pris);
        trace(e, QStringLiteral(" » : renommage en ") + chrono(debutEcriture));
        fermer();
    }

    // The header's track selected: the name it goes by in the rack, nothing (the track counted as
    // not read) when it could not be selected.
    Task<std::optional<QString>> selectTrack(const EntetePiste& e) {
        const double debutSelection = maintenant();
        QString nomSelection;
        const bool parRack = co_await selectionner(e);
        if (parRack) {
            nomSelection = e.nom;
        } else {
            // The rack did not show the header's name in time, so Logic's own headers decide
            // whether the track is selected.
            Rack* rack = Installed<Rack>::find();
            if (!rack) {
                nonLues << e.nom;
                trace(e, QStringLiteral(" » : sélection impossible"));
                co_return std::nullopt;
            }
            const QString rackName = rack->trackName();
            const QList<EntetePiste> toutes = co_await maker.entetesPistes(lecture);
            QStringList selectionnes;
            QList<int> numeros;
            for (const EntetePiste& h : toutes) {
                if (!h.selectionnee) continue;
                selectionnes << QStringLiteral("#") + QString::number(h.index) + QStringLiteral(" « ") +
                                    h.nom + QStringLiteral(" »");
                numeros << h.index;
            }
            // Exactly one header must be selected, and it must be this one. With several selected,
            // or another one, the name could be written to the wrong track.
            const bool confirme = numeros.size() == 1 && numeros.first() == e.index;
            trace(e, QStringLiteral(" » : nom du rack « ") + rackName +
                         QStringLiteral(" », en-tête sélectionné : ") +
                         (confirme ? QStringLiteral("true") : QStringLiteral("false")) +
                         QStringLiteral(" — sélectionnés dans Logic : ") +
                         selectionnes.join(QStringLiteral(", ")) + QStringLiteral(" — ") +
                         maker.dernierClic());
            if (!confirme) {
                nonLues << e.nom;
                trace(e, QStringLiteral(" » : sélection impossible"));
                co_return std::nullopt;
            }
            // The rack may give the track a different name from its header. That name is the one
            // handed on to bring the main window forward.
            nomSelection = rackName.isEmpty() ? e.nom : rackName;
        }
        trace(e, QStringLiteral(" » : sélection en ") + chrono(debutSelection));
        co_return nomSelection;
    }

    // The track is kept as it is: no instrument in the rack, or already named after it.
    bool keepsItsInstrument(const EntetePiste& e) {
        Rack* rack = Installed<Rack>::find();
        const auto slot = rack ? rack->instrument() : std::nullopt;
        if (!slot) trace(e, QStringLiteral(" » : pas d'instrument dans le rack"));
        // Only an instrument the track is not yet named after goes on to the reading; both other
        // cases count as kept.
        if (slot && !dejaNommee(e.nom, slot->name)) return false;
        ++gardees;
        return true;
    }

    // The project file's proposal, else the name read from the instrument's window (its
    // fingerprint recorded once the guess test kept it); empty when neither gives one.
    Task<QString> readName(const EntetePiste& e) {
        QString nom;
        // Lines left from the previous track would otherwise be used for the guess test here and
        // offered to the user by teach.
        KontaktLecture::clearLastLines();
        // A proposal from the file spares the window reading. No lines are gathered then, so teach
        // has nothing to show and does not ask.
        if (const auto match = fichier.proposition(e.nom, e.index)) {
            nom = match->proposition.propose;
            writeTrace(lcReportLog(), match->ligne);
        }
        bool wasRead = false;
        if (nom.isEmpty()) {
            const KontaktLecture::Name lue = co_await KontaktLecture::lireNom(e.nom);
            nom = lue.value_or(QString());
            wasRead = !nom.isEmpty();
        }
        if (!nom.isEmpty() && KontaktLecture::generique()) {
            const QString lecteur = rackPlayer();
            // Only the first line whose cleaned text equals the name is judged. A name that no
            // line shows is kept.
            for (const KontaktLecture::Ligne& l : KontaktLecture::dernieresLignes()) {
                if (KontaktLecture::nettoyer(l.text) != nom) continue;
                if (ReglesLecture::credibilite(l, lecteur, e.nom) == 0) {
                    trace(e, QStringLiteral(" » : nom deviné « ") + nom +
                                 QStringLiteral(" » écarté (invraisemblable)"));
                    nom.clear();
                }
                break;
            }
        }
        if (wasRead && !nom.isEmpty()) {
            // Limited to names read from the window, as one from the project file was not observed
            // there. This happens before teach, so it records the reading and not the user's
            // correction.
            if (const auto empreinte = fichier.empreinte(e.nom))
                Amelioration::noterEmpreinte(rackPlayer(), nom, *empreinte);
        }
        co_return nom;
    }

    // Teaching: once per player and run, and again while no rule knows the player.
    void teach(const EntetePiste& e, QString& nom) {
        if (KontaktLecture::dernieresLignes().isEmpty() || !instrumentAuRack()) return;
        const QString lecteur = rackPlayer();
        const bool refuse = lecteursRefuses.contains(lecteur);
        // Both conditions are needed. A player whose rule dates from an earlier run is still asked
        // about once in this one, and a player asked about without a rule coming of it is asked
        // about again.
        const bool alreadyAsked = lecteursDemandes.contains(lecteur) && ReglesLecture::connu(lecteur);
        if (refuse || alreadyAsked) return;
        lecteursDemandes.insert(lecteur);
        // The panel is away while the dialog is up and comes back after either answer.
        r.hidePanel();
        std::optional<QString> devine;
        if (!nom.isEmpty()) devine = nom;
        const auto designe =
            ReglesLecture::demanderNom(lecteur, e.nom, KontaktLecture::dernieresLignes(), devine);
        // The chosen name replaces even one that was read. Without a choice the read name stays,
        // and the player is not asked about again in this run.
        if (designe) {
            nom = *designe;
            trace(e, QStringLiteral(" » [") + lecteur + QStringLiteral("] → ") + nom +
                         QStringLiteral(" (désigné par l'utilisateur, règle apprise)"));
        } else {
            lecteursRefuses.insert(lecteur);
            trace(e, QStringLiteral(" » [") + lecteur +
                         QStringLiteral("] : apprentissage passé, plus de question pour ce lecteur pendant "
                                        "ce renommage"));
        }
        r.montrerPanneau();
    }

    // Naming by the user when nothing was read; false when the user keeps the track as it is.
    bool askName(const EntetePiste& e, QString& nom) {
        if (!nom.isEmpty()) return true;
        const QString lecteur = trimSpacesAndTabs(rackPlayer());
        // Returning true with the name still empty is intended: numberedName then makes up a name
        // or reports the track as not read.
        if (!instrumentAuRack() || lecteur.isEmpty() || lecteursAutomatiques.contains(lecteur)) return true;
        r.hidePanel();
        const ReglesLecture::Reponse reponse = ReglesLecture::demanderTexte(lecteur, e.nom);
        switch (reponse.sorte) {
        case ReglesLecture::Reponse::Sorte::garder:
            // After a false, piste does not reach numberedName, so the window left open by the
            // reading is closed here.
            KontaktLecture::fermerLaissee();
            trace(e, QStringLiteral(" » : gardée à la demande de l'utilisateur"));
            r.montrerPanneau();
            ++gardees;
            return false;
        case ReglesLecture::Reponse::Sorte::automatique:
            // The name stays empty, so this track and the player's later unread ones get numbers
            // without a question.
            lecteursAutomatiques.insert(lecteur);
            break;
        case ReglesLecture::Reponse::Sorte::nom:
            // An empty answer is accepted as well and leads to a numbered name.
            nom = reponse.nom;
            if (!nom.isEmpty())
                trace(e, QStringLiteral(" » [") + lecteur + QStringLiteral("] → ") + nom +
                             QStringLiteral(" (tapé par l'utilisateur)"));
            break;
        }
        r.montrerPanneau();
        return true;
    }

    // The window a read left open closed, and a numbered name from the player's when there is
    // still none; false (the track counted as not read) when there is no player either.
    bool numberedName(const EntetePiste& e, QString& nom) {
        // Ahead of the early return, so that the window is closed for a track whose name was found
        // too.
        KontaktLecture::fermerLaissee();
        if (!nom.isEmpty()) return true;
        const QString lecteur = trimSpacesAndTabs(rackPlayer());
        if (!instrumentAuRack() || lecteur.isEmpty()) {
            nonLues << e.nom;
            return false;
        }
        // A player met for the first time starts from 0, so unread tracks become "Sampler 1",
        // "Sampler 2" and so on. Each player has its own count, which only its unread tracks
        // advance.
        const int n = ++compteurs[lecteur];
        nom = lecteur + QLatin1Char(' ') + QString::number(n);
        // Listed for the summary although the track goes on to be renamed, so the user can see
        // which names were made up.
        nonLues << e.nom + QStringLiteral(" → ") + nom;
        trace(e, QStringLiteral(" » : nom illisible, piste nommée « ") + nom + QStringLiteral(" »"));
        return true;
    }

    // After the first write: the second try, the patch.
    Task<void> ecrire(int position, const EntetePiste& e, QString nom, QString nomSelection, bool pris) {
        // The second and last try: the remembered field is dropped, so that a stale one is not
        // used again, and the main window is brought forward once more.
        if (!pris) {
            co_await pause(0.4);
            r.champPiste = {};
            co_await r.fenetrePrincipaleDevant(nomSelection);
            co_await pause(0.2);
            pris = co_await r.renommer(nom, maker);
            trace(e, QStringLiteral(" » : 2e essai de renommage : ") +
                         (pris ? QStringLiteral("réussi") : QStringLiteral("échec")));
            if (!pris) {
                nonLues << e.nom;
                co_return;
            }
        }
        ++renommees;
        // verifier works from this list, so only names whose write was reported as successful go
        // in.
        r.envoyes.append({e.index, nom});
        // Stop pressed during the write leaves the track renamed but without a patch.
        if (!creerPatches || r.arret) co_return;
        r.setEtape(vl::tr("Track %ld of %ld: saving the patch “%@”", qint64(position + 1),
                          qint64(aRenommer.size()), nom));
        const std::pair<bool, QString> patch =
            co_await CaptureSons::current().enregistrerPisteEnPatch(nom, rackPlayer(), maker);
        writeTrace(lcReportLog(), QStringLiteral("« ") + nom + QStringLiteral(" » : patch ") + patch.second);
        if (patch.first) ++patchesEnregistres;
        // Saving the patch may have left another window in front, and the next track starts from
        // the main one.
        co_await r.fenetrePrincipaleDevant(nomSelection);
    }

    // The names written, read again: a header that lost its name gets it once more.
    Task<void> verifier() {
        co_await pause(0.6);
        const QList<EntetePiste> entetes = co_await maker.entetesPistes(lecture);
        // A copy, so the loop does not depend on the engine's list across its awaits.
        const QList<Envoi> envois = r.envoyes;
        for (const Envoi& envoi : envois) {
            const auto h = std::find_if(entetes.cbegin(), entetes.cend(),
                                        [&](const EntetePiste& x) { return x.index == envoi.index; });
            // Headers are matched by index, since the names are what may be wrong. A header that
            // is not found is passed over, and names are compared folded, so a difference that
            // folding removes causes no rewrite.
            if (h == entetes.cend() || LogicAX::fold(h->nom) == LogicAX::fold(envoi.nom)) continue;
            const ax::Element champ = champEntete(h->el);
            bool written = false;
            if (champ) written = co_await r.ecrire(envoi.nom, champ);
            writeTrace(lcReportLog(), QStringLiteral("vérification finale : piste n° ") +
                                          QString::number(envoi.index) + QStringLiteral(" « ") + h->nom +
                                          QStringLiteral(" » → « ") + envoi.nom + QStringLiteral(" » : ") +
                                          (written ? QStringLiteral("réécrit") : QStringLiteral("ÉCHEC")));
            // Takes back the success counted in ecrire, so the summary does not list the track as
            // both renamed and failed.
            if (!written) {
                --renommees;
                nonLues << h->nom;
            }
        }
    }

    // Takes the untranslated text and passes it through tr itself.
    static void erreur(const char* texte) {
        const Alert a = AutoRenameTexts::erreur(vl::tr(texte));
        alerte(a.message, a.informative, a.buttons);
    }

    // The selected headers; with none, the one header named as the rack's track, if only one is.
    QList<EntetePiste> selectionOrRackTrack(const QList<EntetePiste>& entetesLus) {
        QList<EntetePiste> selection;
        for (const EntetePiste& e : entetesLus)
            if (e.selectionnee) selection << e;
        if (!selection.isEmpty()) return selection;
        QString rackName;
        if (Rack* rack = Installed<Rack>::find()) {
            rack->refresh();
            rackName = rack->trackName();
        }
        QList<EntetePiste> sameName;
        if (!rackName.isEmpty()) {
            const QString cle = LogicAX::fold(rackName);
            for (const EntetePiste& e : entetesLus)
                if (LogicAX::fold(e.nom) == cle) sameName << e;
        }
        writeTrace(lcReportLog(),
                   QStringLiteral("—— Renommer dans Logic : aucun en-tête sélectionné (en-têtes lus : %1) ; "
                                  "rack sur « %2 », pistes de ce nom : %3")
                       .arg(QString::number(entetesLus.size()), rackName, QString::number(sameName.size())));
        if (entetesLus.isEmpty())
            writeTrace(lcReportLog(), QStringLiteral("   fenêtres de Logic : ") + maker.titresFenetres());
        KontaktLecture::vider();
        // Two tracks of the same name cannot be told apart by the rack's name, so nothing is
        // chosen and executer asks the user to select.
        if (sameName.size() == 1) return sameName;
        return {};
    }

    static int stackCount(const QList<EntetePiste>& selection) {
        return int(
            std::count_if(selection.cbegin(), selection.cend(), [](const EntetePiste& e) { return e.pile; }));
    }

    // The user's go-ahead, with the patch switch; the fast rename opened when asked for instead.
    bool confirm(const QList<EntetePiste>& selection, int headerCount) {
        const AutoRenameTexts::Sujet sujet =
            AutoRenameTexts::sujet(int(selection.size()), stackCount(selection), headerCount);
        Alert confirmation =
            AutoRenameTexts::confirmation(sujet, Defaults::current().boolValue(kCreerPatches, false));
        // alerte writes the answered accessories back into `confirmation`, which is why the switch
        // can be read from it below.
        const int bouton = alerte(confirmation.message, confirmation.informative, confirmation.buttons,
                                  &confirmation.accessories);
        // Button 0 is the go-ahead. Button 1 opens the fast rename only when the subject offers
        // it; otherwise the run is simply called off.
        if (bouton != 0) {
            if (bouton == 1 && sujet.rapide) {
                if (Renommage* renommage = Installed<Renommage>::find()) renommage->ouvrirRapide();
            }
            return false;
        }
        // value(0) gives a default accessory for an empty list instead of failing. The choice is
        // stored only here, so calling the run off leaves the old one.
        creerPatches = confirmation.accessories.value(0).checked;
        Defaults::current().setValue(kCreerPatches, creerPatches);
        return true;
    }

    // The tracks to rename: the selection, its Track Stacks unfolded (at the project file's
    // levels). False (the user told) when the stacks hold none.
    Task<bool> tracksToRename(QList<EntetePiste> selection, QList<EntetePiste> entetesLus) {
        if (stackCount(selection) == 0) {
            aRenommer = selection;
        } else {
            // The level of each track by its number in the project file. It stays empty when the
            // package cannot be found or read, and the unfolding then has only the headers to go
            // by. Fingerprints are not needed for this, hence the false below.
            QHash<int, int> niveaux;
            const std::optional<QString> paquet = ProjetLogic::projetOuvert();
            std::optional<ProjetLogic::Lecture> wasRead;
            if (paquet) wasRead = co_await lireProjet(*paquet, false);
            if (wasRead)
                for (const ProjetLogic::Piste& p : wasRead->pistes)
                    niveaux.insert(int(p.numero), p.niveau);
            const Depliees depliees = co_await maker.pistesSelectionneesDepliees(niveaux, entetesLus);
            aRenommer = depliees.entetes;
            pilesOuvertes = depliees.ouvertes;
            toutOuvert = depliees.toutOuvert;
            lecture.profond = depliees.profond;
        }
        if (!pilesOuvertes.isEmpty())
            writeTrace(lcReportLog(), QStringLiteral("Track Stacks dépliées : ") +
                                          QString::number(pilesOuvertes.size()) +
                                          QStringLiteral(" (repliées à la fin)"));
        if (aRenommer.isEmpty()) {
            // finir does not run after this failure, so the stacks just opened are folded again
            // here.
            co_await maker.replierPiles(pilesOuvertes, toutOuvert);
            erreur("No track found in the selected Track Stacks. Open them, select their tracks, then choose "
                   "this menu again.");
            co_return false;
        }
        QStringList noms;
        for (const EntetePiste& e : aRenommer)
            noms << QStringLiteral("« ") + e.nom + QStringLiteral(" »");
        writeTrace(lcReportLog(),
                   QStringLiteral("—— Renommer dans Logic, pistes sélectionnées (%1) : %2")
                       .arg(QString::number(aRenommer.size()), noms.join(QStringLiteral(", "))));
        co_return true;
    }

    // The project file's proposals, read once Logic says where the project is.
    Task<void> readProjectFile() {
        auto paquet = ProjetLogic::projetOuvert();
        // Logic is brought forward and the question put once more after 0.3 s. A second miss is
        // not an error: the run goes on with the windows alone.
        if (!paquet) {
            if (const auto logic = LogicAX::app()) logic->activate();
            co_await pause(0.3);
            paquet = ProjetLogic::projetOuvert();
        }
        if (!paquet) {
            writeTrace(lcReportLog(), QStringLiteral("fichier du projet : chemin introuvable (projet jamais "
                                                     "enregistré ?) — lecture des fenêtres seulement"));
            co_return;
        }
        // This time the fingerprints are read too, since readName looks them up for the names it
        // gets from a window.
        const std::optional<ProjetLogic::Lecture> wasRead = co_await lireProjet(*paquet, true);
        if (wasRead) fichier = FileProposals::construire(wasRead->pistes);
        writeTrace(lcReportLog(), fichier.readingLine(chrono(debutRenommage)));
    }

    // After the last track or Stop.
    Task<void> finir() {
        KontaktLecture::fermerLaissee();
        // Runs while the stacks are still open, because the headers are looked up by the indexes
        // noted in that state. After Stop the names are left unchecked.
        if (!r.envoyes.isEmpty() && !r.arret) co_await verifier();
        if (creerPatches && patchesEnregistres > 0 && !r.arret) {
            r.setEtape(vl::tr("Refreshing Logic’s Library…"));
            LibraryRefresh rafraichir(maker);
            co_await rafraichir.rafraichirBibliotheque();
        }
        // Stop does not skip the next steps: stacks and Library go back to how they were however
        // the run ended. The Library is reopened only if executer closed it.
        if (!pilesOuvertes.isEmpty()) co_await maker.replierPiles(pilesOuvertes, toutOuvert);
        if (bibliothequeFermee) co_await CaptureSons::bibliotheque(true);
        r.hidePanel();
        AutoRenameTexts::Bilan bilan{renommees, gardees, patchesEnregistres, creerPatches, nonLues, r.arret};
        writeTrace(lcReportLog(), AutoRenameTexts::endLine(bilan, chrono(debutRenommage)));
        KontaktLecture::vider();
        if (creerPatches && patchesEnregistres > 0) CaptureSons::prevenirTemplate();
        const Alert resume = AutoRenameTexts::resume(bilan);
        alerte(resume.message, resume.informative, resume.buttons);
    }
};

void RenommageLogic::lancer() {
    if (m_occupe || m_enCours) return;
    // Set before the task starts, so that a second call made before executer gets going is turned
    // away.
    m_enCours = true;
    m_tasks.start(executer());
}

int RenommageLogic::alerte(const QString& message, const QString& informative, const QStringList& boutons,
                           QList<AlertAccessory>* accessoire) {
    Alert alert{message, informative, boutons};
    alert.modalPanel = true;
    if (accessoire && !accessoire->isEmpty()) {
        QRectF cadre;
        // The size is taken from the right and bottom edges of the joined frames, not from their
        // width and height, so a margin before the first one counts: a single frame of 200 by 20
        // at (10, 5) gives 210 by 25.
        for (const AlertAccessory& a : *accessoire)
            cadre |= a.frame;
        alert.accessorySize = QSizeF(cadre.right(), cadre.bottom());
        alert.accessories = *accessoire;
    }
    const AlertAnswer reponse = Alerts::runWithSuppression(alert);
    // The answers replace the caller's list only when the counts agree; otherwise the caller keeps
    // what it passed in.
    if (accessoire && reponse.accessories.size() == accessoire->size()) *accessoire = reponse.accessories;
    return reponse.button;
}

Task<void> RenommageLogic::executer() {
    m_enCours = true;
    // Declared first, so that they end last: a run in progress, then the busy count.
    struct RunningReset {
        RenommageLogic& r;
        // A destructor, so the flag is cleared on each early co_return and on an exception. Left
        // set, it would make lancer refuse every later run.
        ~RunningReset() { r.m_enCours = false; }
    } runningReset{*this};
    AutreAppli::Occupation occupation;

    if (!Installed<Rack>::find()) {
        Course::erreur("Show the VelmorTarnly rack first (it reads the selected track).");
        co_return;
    }
    auto course = std::make_unique<Course>(*this);
    PatchTrackMaker& maker = course->maker;
    // Comes before the first header reading, which needs Logic open with a project window.
    if (!co_await maker.preparerPistes()) {
        Course::erreur("Logic is not open, or no project window.");
        co_return;
    }
    course->lecture.avecRetrait = true;
    const QList<EntetePiste> entetesLus = co_await maker.entetesPistes(course->lecture);
    const QList<EntetePiste> selection = course->selectionOrRackTrack(entetesLus);
    if (selection.isEmpty()) {
        Course::erreur(
            "Select in Logic the tracks or Track Stacks to rename (⇧-click or ⌘-click their headers), then "
            "choose this menu again.");
        co_return;
    }
    if (!course->confirm(selection, int(entetesLus.size()))) co_return;
    if (!co_await course->tracksToRename(selection, entetesLus)) co_return;
    // The Library is closed only when no patch is to be saved. The result is kept because finir
    // must not open a Library that was not closed here.
    if (!course->creerPatches) {
        course->bibliothequeFermee = co_await CaptureSons::bibliotheque(false);
        if (course->bibliothequeFermee)
            writeTrace(lcReportLog(), QStringLiteral("Bibliothèque refermée pendant le renommage"));
    }

    // The checks and the confirmation are behind, so the early ways out above had no panel or busy
    // state to undo.
    setOccupe(true);
    arret = false;
    montrerPanneau();
    // Ends before the busy count: the panel away, the pointer back where it was, without an event.
    struct Nettoyage {
        RenommageLogic& r;
        std::optional<QPointF> pointeur;
        // finir hides the panel too, before its summary. This covers a run that ends without
        // getting there.
        ~Nettoyage() {
            r.setOccupe(false);
            r.hidePanel();
            if (pointeur) Input::current().warpPointer(*pointeur);
        }
    } nettoyage{*this, Input::current().pointer()};

    course->debutRenommage = maintenant();
    // Elements and flags from an earlier run may no longer fit the project on screen. `envoyes`
    // has to be empty too, or verifier would write the last run's names again.
    champPiste = {};
    zoneInspecteur = {};
    parentEntetes = {};
    envoyes.clear();
    enteteParMenu = false;
    releveEntete = false;
    setEtape(vl::tr("Preparing…"));
    co_await course->readProjectFile();

    for (int i = 0; i < course->aRenommer.size(); ++i) {
        // Stop is looked at between tracks, so one already begun still gets its name.
        if (arret) break;
        co_await course->piste(i);
    }
    // Also reached after Stop. The summary is shown inside, so the busy state lasts until the user
    // has answered it.
    co_await course->finir();
}

} // namespace vl
