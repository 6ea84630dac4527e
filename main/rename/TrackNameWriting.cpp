// The routines of RenommageLogic that write one track name into Logic and check it.
#include "NameRules.h"
#include "RenommageLogic.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Trace.h"
#include "input/Input.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "logic/PluginOpener.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"
#include "workspace/Workspace.h"

namespace vl {

namespace {

using namespace ax::attr;

const QString& kTextField = ax::role::kTextField;
const QString& kStaticText = ax::role::kStaticText;
const QString& kLayoutItem = ax::role::kLayoutItem;

// Bounds of the searches and checks.
constexpr int headerFieldLimit = 300;
// Bounds on elements read, not on depth: the small one for the remembered inspector area, the
// large one for a whole project window.
constexpr int zoneLimite = 4000;
constexpr int windowLimit = 150000;
constexpr double rechercheBudget = 5.0;
// The clock is read only at every 200th element, so a search can overrun its 5 s by the time those
// reads take.
constexpr int budgetCheckEvery = 200;
constexpr int maxWindowsToClose = 10;

QString ligne(const QString& nom, const QString& end) {
    return QStringLiteral("renommage → « ") + nom + QStringLiteral(" » : ") + end;
}

// Logic's application element, or a null element when Logic does not run.
ax::Element applicationLogic(float delai = 0) {
    const auto logic = LogicAX::app();
    if (!logic) return {};
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    // Without a positive `delai` the element keeps the messaging timeout it already has.
    if (delai > 0) app.setMessagingTimeout(delai);
    return app;
}

// A header's title, its description when the title is empty.
QString headerTitle(const ax::Element& entete) {
    if (!entete) return {};
    const QString titre = LogicAX::title(entete);
    return titre.isEmpty() ? LogicAX::str(entete, kDescription) : titre;
}

// The rack's track name after a fresh read; nothing when there is no rack.
std::optional<QString> freshRackName() {
    // A missing rack gives nothing rather than an empty name, so callers can tell "no rack" from
    // "a rack without a name".
    Rack* rack = Installed<Rack>::find();
    if (!rack) return std::nullopt;
    rack->refresh();
    return rack->trackName();
}

} // namespace

// Walks the subtree depth first with an explicit stack. `takeLast` takes the last child first:
// with children A then B, B and all below it are read before A. A stale header reads as having no
// role and no children, so the answer is a null element, which `entete` and `renommer` use as
// their sign that a header must be found again.
ax::Element RenommageLogic::champEntete(const ax::Element& entete) {
    if (!entete) return {};
    QList<ax::Element> pile{entete};
    for (int lus = 0; !pile.isEmpty() && lus < headerFieldLimit; ++lus) {
        const ax::Element e = pile.takeLast();
        if (LogicAX::role(e) == kTextField) return e;
        pile.append(LogicAX::kids(e));
    }
    return {};
}

ax::Element RenommageLogic::fenetreProjet(const ax::Element& app) {
    if (!app) return {};
    for (const ax::Element& fenetre : PluginOpener::windows(app))
        if (NameRules::isProjectTitle(LogicAX::title(fenetre))) return fenetre;
    // Without a project title the main window stands in; that may be null too, so callers test the
    // result.
    return LogicAX::el(LogicAX::attr(app, kMainWindow));
}

// Resolves the header afresh at each call, because Logic may replace the element between two
// reads. The lookup by title needs both the parent and the number, and on success it updates
// `enteteCourante`, so this getter changes shared state.
ax::Element RenommageLogic::entete() {
    if (enteteCourante && LogicAX::role(enteteCourante) == kLayoutItem && champEntete(enteteCourante))
        return enteteCourante;
    if (parentEntetes && indexCourant) {
        const QRegularExpression motif = NameRules::headerPattern(*indexCourant);
        if (motif.isValid()) {
            for (const ax::Element& child : LogicAX::kids(parentEntetes)) {
                if (LogicAX::role(child) != kLayoutItem) continue;
                if (!motif.match(headerTitle(child)).hasMatch()) continue;
                enteteCourante = child;
                return child;
            }
        }
    }
    // Nothing better was found: the old element goes back as it is, possibly null, stale or
    // without a text field. A non-null answer therefore does not promise that `champEntete` will
    // find something.
    return enteteCourante;
}

// Collects every text field and the first label in a single walk, then pairs them by position on
// screen. Pairing has to wait for the end, since a field can come off the stack before its label.
// A walk cut short by either bound still uses what it gathered, provided the label was among it.
std::optional<RenommageLogic::FoundField> RenommageLogic::chercherChamp(const ax::Element& sous, int limite) {
    if (!sous) return std::nullopt;
    QList<ax::Element> candidats;
    ax::Element etiquette;
    QList<ax::Element> pile{sous};
    int lus = 0;
    const double debut = Clock::current().now();
    // One request per element: the label's texts only while no label is found.
    static const QStringList attrsBeforeLabel{kRole, kChildren, kDescription, kValue, kTitle};
    static const QStringList attrsAfterLabel{kRole, kChildren, kDescription};
    while (!pile.isEmpty()) {
        const ax::Element e = pile.takeLast();
        // Tested before counting: with a limit of 4000, 4000 elements are read and the next one
        // ends the walk unread.
        if (lus == limite) break;
        ++lus;
        if (lus % budgetCheckEvery == 0 && Clock::current().now() - debut > rechercheBudget) {
            writeTrace(lcReportLog(),
                       QStringLiteral("inspecteur : recherche arrêtée après %1 éléments (5 s)").arg(lus));
            break;
        }
        // Values come back in the order of the names asked: role 0, children 1, description 2,
        // value 3, title 4. Positions 3 and 4 exist only in the longer list, so they are read
        // below only while `etiquette` is null, the same condition that chose that list.
        const QList<ax::Value> values = LogicAX::attrs(e, etiquette ? attrsAfterLabel : attrsBeforeLabel);
        const QString role = values.at(0).toString().value_or(QString());
        const QString description = values.at(2).toString().value_or(QString());
        if (role == kTextField) {
            candidats.append(e);
        } else if (!etiquette && role == kStaticText) {
            for (const QString& texte : {values.at(3).toString().value_or(QString()),
                                         values.at(4).toString().value_or(QString()), description}) {
                if (!NameRules::estEtiquette(texte)) continue;
                etiquette = e;
                break;
            }
        }
        const auto children = values.at(1).toElements();
        if (!children || children->isEmpty()) continue;
        // An excluded container has been read itself, but its subtree is skipped. The starting
        // element is exempt, otherwise a search begun on such a container would end at once.
        if (!(e == sous) && NameRules::estConteneurExclu(LogicAX::fold(description))) continue;
        pile.append(*children);
    }
    if (!etiquette) return std::nullopt;
    const QRectF cadreEtiquette = PluginOpener::frame(etiquette);
    // Frames are asked only now, for the candidates alone; the first one in walk order that lies
    // beside the label wins.
    for (const ax::Element& champ : candidats)
        if (NameRules::champAcote(cadreEtiquette, PluginOpener::frame(champ)))
            return FoundField{champ, etiquette};
    return std::nullopt;
}

// Writes the value, confirms it, then polls until the rack, the field's value or its description
// shows the name. Names are compared folded, so differences that `fold` removes do not count as a
// failure. The rack is asked first, being a witness other than the field just written.
Task<bool> RenommageLogic::ecrire(QString nom, ax::Element champ) {
    if (nom.isEmpty() || !champ) co_return false;
    const QString cle = LogicAX::fold(nom);
    const QString avant = LogicAX::str(champ, kValue);
    const ax::Error code = champ.setAttributeValue(kValue, ax::Value(nom));
    champ.performAction(ax::action::kConfirm);
    for (int essai = 0; essai < 20; ++essai) {
        // Six short waits, then fourteen longer ones: 6 × 0.05 + 14 × 0.1 = 1.7 s of waiting at
        // most, besides the reads themselves.
        co_await pause(essai < 6 ? 0.05 : 0.1);
        if (LogicAX::fold(freshRackName().value_or(QString())) == cle) co_return true;
        if (LogicAX::fold(LogicAX::str(champ, kValue)) == cle) co_return true;
        if (LogicAX::fold(LogicAX::str(champ, kDescription)) == cle) co_return true;
    }
    const QString after = LogicAX::str(champ, kValue);
    // Last chance for a field that reformats what it is given. If it went from "Audio 1" to
    // "Violins 1" when "Violins" was written without error, the write counts as taken; an
    // unchanged or empty value does not.
    if (code != ax::Error::success || after == avant || after.isEmpty()) co_return false;
    writeTrace(lcReportLog(),
               ligne(nom, QStringLiteral("accepté par le champ, non confirmé par la relecture (« ")) + after +
                   QStringLiteral(" »)"));
    co_return true;
}

// Finds the name field, writes and confirms, then looks for proof in the rack, the header's title
// and the header's field. The menu way acts on the track selected in Logic, whereas the direct way
// acts on the element `entete` returns, so the two agree only if the caller has selected that
// track.
Task<bool> RenommageLogic::essaiEntete(QString nom, PatchTrackMaker& maker, bool viaMenu) {
    if (nom.isEmpty()) co_return false;
    const QString cle = LogicAX::fold(nom);
    // Remembered while the header still answers. A stale one yields no parent, and the parent
    // known from before is kept for `entete` to search.
    if (enteteCourante)
        if (const ax::Element parent = LogicAX::el(LogicAX::attr(enteteCourante, kParent)))
            parentEntetes = parent;

    ax::Element champ;
    if (viaMenu) {
        if (!maker.actionnerMenu(NameRules::renameMenuPaths())) co_return false;
        // Time for the menu command to open its text field and give it the focus; read at once,
        // the focused element could still be the previous one.
        co_await pause(0.3);
        const ax::Element app = applicationLogic();
        const ax::Element actif = app ? LogicAX::el(LogicAX::attr(app, kFocusedUIElement)) : ax::Element();
        // The focused field is preferred because it needs no header, which lets this attempt work
        // for a track whose header is unknown.
        if (actif && NameRules::isTextField(LogicAX::role(actif)))
            champ = actif;
        else
            champ = champEntete(entete());
        if (!champ) co_return false;
    } else {
        const ax::Element currentHeader = entete();
        if (!currentHeader) co_return false;
        champ = champEntete(currentHeader);
        if (!champ) co_return false;
        // No menu command has opened the field here, so it is given the focus before the value is
        // written.
        champ.setAttributeValue(kFocused, ax::Value(true));
        co_await pause(0.1);
    }

    // A title that held the name before the write proves nothing (a track "Spitfire Strings
    // Legato" renamed "Strings Legato"): the title counts only once it has changed.
    const QString titleBefore = headerTitle(entete());
    const QString roleChamp = LogicAX::role(champ);
    const ax::Error code = champ.setAttributeValue(kValue, ax::Value(nom));
    champ.performAction(ax::action::kConfirm);
    if (!releveEntete) {
        releveEntete = true;
        writeTrace(lcReportLog(), QStringLiteral("en-tête : champ ") + roleChamp +
                                      QStringLiteral(", écriture AX ") + QString::number(int(code)) +
                                      QStringLiteral(", via menu : ") +
                                      (viaMenu ? QStringLiteral("true") : QStringLiteral("false")));
    }

    for (int essai = 0; essai < 12; ++essai) {
        // 4 × 0.08 + 8 × 0.15 = 1.52 s of waiting at most. The header and its field are looked up
        // again each round, as the write itself may have made them stale.
        co_await pause(essai < 4 ? 0.08 : 0.15);
        if (const auto rack = freshRackName(); rack && LogicAX::fold(*rack) == cle) co_return true;
        const ax::Element currentHeader = entete();
        if (!currentHeader) continue;
        const QString titre = headerTitle(currentHeader);
        // The title must contain the name rather than equal it, since a title carries more than
        // the name: `entete` recognises headers by the track number in it.
        if (titre != titleBefore && LogicAX::fold(titre).contains(cle)) co_return true;
        const ax::Element currentField = champEntete(currentHeader);
        if (!currentField) continue;
        if (LogicAX::fold(LogicAX::str(currentField, kDescription)) == cle) co_return true;
        if (LogicAX::fold(LogicAX::str(currentField, kValue)) == cle) co_return true;
    }
    const Rack* rack = Installed<Rack>::find();
    const ax::Element currentHeader = entete();
    writeTrace(lcReportLog(),
               QStringLiteral("en-tête : nom non confirmé — rack « ") +
                   (rack ? rack->trackName() : QStringLiteral("—")) + QStringLiteral(" », en-tête « ") +
                   (currentHeader ? headerTitle(currentHeader) : QStringLiteral("introuvable")) +
                   QStringLiteral(" », voulu « ") + nom + QStringLiteral(" »"));
    co_return false;
}

// Types the name as keystrokes, which go to whatever holds the focus. The test of the focused
// element is therefore essential: without a text field there, the letters would reach Logic as key
// commands.
Task<bool> RenommageLogic::renommerParMenu(QString nom, PatchTrackMaker& maker) {
    if (nom.isEmpty()) co_return false;
    if (!maker.actionnerMenu(NameRules::renameMenuPaths())) co_return false;
    co_await pause(0.4);
    const ax::Element app = applicationLogic();
    if (!app) co_return false;
    if (!releveMenu) {
        releveMenu = true;
        const ax::Element actif = LogicAX::el(LogicAX::attr(app, kFocusedUIElement));
        writeTrace(lcReportLog(), QStringLiteral("menu Renommer la piste : élément actif = ") +
                                      (actif ? LogicAX::role(actif) + QStringLiteral(" « ") +
                                                   LogicAX::str(actif, kValue) + QStringLiteral(" »")
                                             : QStringLiteral("aucun")));
    }
    // Read again after the trace line, as close as possible to the typing that depends on it.
    const ax::Element actif = LogicAX::el(LogicAX::attr(app, kFocusedUIElement));
    if (!actif || !NameRules::isTextField(LogicAX::role(actif))) co_return false;
    // The pieces are typed without suspending this coroutine: `block` holds the thread between
    // them, so no other task of the main thread can run and move the focus halfway through the
    // name.
    for (const QString& morceau : NameRules::morceaux(nom)) {
        Input::current().typeText(morceau);
        Clock::current().block(0.03);
    }
    Input::current().keyStroke(KeyCode::returnKey);
    for (int essai = 0; essai < 10; ++essai) {
        co_await pause(0.1);
        // An exact comparison, stricter than the folded ones elsewhere, because typed letters can
        // be altered on the way. Without a rack the optional is empty and never equals `nom`, so
        // the answer is false after ten rounds.
        if (freshRackName() == nom) co_return true;
    }
    co_return false;
}

// Goes from the most direct route to the last resort and stops at the first one that confirms the
// name. What a route learns (`enteteParMenu`, `champPiste`, `zoneInspecteur`) stays in the engine
// to shorten the work for the next track.
Task<bool> RenommageLogic::renommer(QString nom, PatchTrackMaker& maker) {
    if (nom.isEmpty()) co_return false;
    // A header that no longer shows a text field is replaced by the one with the same number in a
    // fresh list. If that number has gone, `enteteCourante` stays null and the track is treated as
    // having no known header.
    if (enteteCourante && !champEntete(enteteCourante) && indexCourant) {
        const QList<EntetePiste> entetes = co_await maker.entetesPistes();
        enteteCourante = {};
        for (const EntetePiste& e : entetes) {
            if (e.index != *indexCourant) continue;
            enteteCourante = e.el;
            break;
        }
    }

    // Taken after the refresh above. A known header gives the modes menu then direct, or menu
    // alone once `enteteParMenu` is set; an unknown one gives menu alone, as the direct way would
    // have no element to write to.
    const bool connu = bool(enteteCourante);
    QList<bool> modes{true};
    if (!connu)
        writeTrace(lcReportLog(), ligne(nom, QStringLiteral("pas d'en-tête pour la piste n° ")) +
                                      QString::number(indexCourant.value_or(-1)));
    else if (!enteteParMenu)
        modes.append(false);
    for (const bool viaMenu : modes) {
        const bool pris = co_await essaiEntete(nom, maker, viaMenu);
        if (!pris) continue;
        if (connu && viaMenu) enteteParMenu = true;
        writeTrace(lcReportLog(), ligne(nom, viaMenu ? QStringLiteral("fait (en-tête de piste, menu)")
                                                     : QStringLiteral("fait (en-tête de piste)")));
        co_return true;
    }
    writeTrace(lcReportLog(),
               QStringLiteral("renommage → « ") + nom + QStringLiteral(" » : en-tête sans effet"));

    // A field that has gone stale has no role and is passed over without spending the polling time
    // of `ecrire`.
    if (champPiste && LogicAX::role(champPiste) == kTextField) {
        const bool pris = co_await ecrire(nom, champPiste);
        if (pris) co_return true;
    }

    if (zoneInspecteur) {
        if (const auto found = chercherChamp(zoneInspecteur, zoneLimite)) {
            champPiste = found->champ;
            const bool pris = co_await ecrire(nom, champPiste);
            if (pris) co_return true;
        }
    }

    // Up to 150000 elements may be read from here, so each request gets a timeout of 1.5 s.
    const ax::Element app = applicationLogic(1.5f);
    if (const ax::Element fenetre = fenetreProjet(app)) {
        auto found = chercherChamp(fenetre, windowLimit);
        // A second search after a short wait, for an inspector that was still being redrawn.
        if (!found) {
            co_await pause(0.4);
            found = chercherChamp(fenetre, windowLimit);
        }
        if (!found) {
            writeTrace(lcReportLog(), QStringLiteral("inspecteur : champ « Piste : » introuvable"));
        } else {
            champPiste = found->champ;
            ax::Element zone = found->etiquette;
            // Climbs from the label, stopping early at an element without a parent. Field and area
            // are stored before the write is tried, so a failed write still spares the next track
            // the search of the whole window.
            for (int i = 0; i < 3; ++i) {
                const ax::Element parent = LogicAX::el(LogicAX::attr(zone, kParent));
                if (!parent) break;
                zone = parent;
            }
            zoneInspecteur = zone;
            const bool pris = co_await ecrire(nom, champPiste);
            if (pris) {
                writeTrace(lcReportLog(), ligne(nom, QStringLiteral("fait (inspecteur)")));
                co_return true;
            }
        }
    }

    // Reached only when every route above failed; its result becomes the answer.
    const bool pris = co_await renommerParMenu(nom, maker);
    writeTrace(lcReportLog(), ligne(nom, pris ? QStringLiteral("fait (menu Piste)")
                                              : QStringLiteral("ÉCHEC (inspecteur fermé ? touche I)")));
    co_return pris;
}

Task<void> RenommageLogic::fenetrePrincipaleDevant(QString titre) {
    const auto logic = LogicAX::app();
    if (!logic) co_return;
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(1.0f);
    // The list is read afresh each round, since closing a window changes it. A window that stays
    // open, for instance for lack of a close button, is met again each time, and the bound ends
    // the loop.
    for (int i = 0; i < maxWindowsToClose; ++i) {
        ax::Element fenetre;
        for (const ax::Element& w : PluginOpener::windows(app)) {
            if (LogicAX::title(w) != titre) continue;
            fenetre = w;
            break;
        }
        if (!fenetre) break;
        if (const ax::Element bouton = LogicAX::el(LogicAX::attr(fenetre, kCloseButton)))
            bouton.performAction(ax::action::kPress);
        co_await pause(0.05);
    }
    // Making the window main and raising it orders it among Logic's own windows; `activate` then
    // brings the program in front of the others.
    if (const ax::Element projet = fenetreProjet(app)) {
        projet.setAttributeValue(kMain, ax::Value(true));
        projet.performAction(ax::action::kRaise);
    }
    Workspace::current().activate(logic->processIdentifier());
}

// Sets the current track from the selection, then hands over to `renommer`. With nothing selected
// and no `index`, both stay empty and `renommer` still runs, without a known header.
Task<bool> RenommageLogic::renommerPisteSelectionnee(QString nom, std::optional<int> index) {
    PatchTrackMaker maker;
    const QList<EntetePiste> entetes = co_await maker.entetesPistes();
    enteteCourante = {};
    indexCourant.reset();
    int selected = 0;
    for (const EntetePiste& e : entetes) {
        if (!e.selectionnee) continue;
        // Keeps the first selected track but goes on counting, as the test below needs the total.
        if (++selected > 1) continue;
        enteteCourante = e.el;
        indexCourant = e.index;
    }
    // With `index` 5, a selection of 5 and 7 counts 2 and is refused, as is 7 alone. Without
    // `index`, the first of several is taken.
    if (index && (selected != 1 || indexCourant != index)) {
        writeTrace(lcReportLog(), QStringLiteral("renommage de la piste n° %1 en « ").arg(*index) + nom +
                                      QStringLiteral(" » abandonné : %1 piste(s) sélectionnée(s), n° %2")
                                          .arg(selected)
                                          .arg(indexCourant.value_or(-1)));
        // Cleared so that a later write cannot use the track just refused.
        enteteCourante = {};
        indexCourant.reset();
        co_return false;
    }
    const bool pris = co_await renommer(nom, maker);
    co_return pris;
}

} // namespace vl
