/*
 * Operates Logic from outside, through its accessibility tree, its menus and simulated typing, to
 * delete the reserve folder or to group tracks into a named stack. Both jobs follow the same path:
 * select tracks, read the selection back, call the menu, poll for the dialog and press its
 * buttons. The menu commands act on whatever is selected in Logic, so the check of the selection
 * must stay ahead of them. Renaming first goes through the menu and falls back on the name field
 * of the inspector. The pauses between steps give Logic time to react.
 */
#include "LogicActions.h"

#include "Finition.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "input/Input.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"

namespace vl {

namespace {

const ReadMode profond{.profond = true};

QStringList noms(const QList<EntetePiste>& entetes) {
    QStringList out;
    for (const EntetePiste& e : entetes)
        out.append(e.nom);
    return out;
}

// Keeps the order of the headers, which `pile` needs when it compares the result with the bloc's
// names.
QList<EntetePiste> selectionnees(const QList<EntetePiste>& entetes) {
    QList<EntetePiste> out;
    for (const EntetePiste& e : entetes)
        if (e.selectionnee) out.append(e);
    return out;
}

bool existe(const QList<EntetePiste>& entetes, const QString& nom) {
    return std::any_of(entetes.begin(), entetes.end(), [&](const EntetePiste& e) { return e.nom == nom; });
}

// Searches the whole application, not one window, so the caller need not know where the dialog
// opens. The list is a snapshot: each polling round has to fetch a new one.
QList<ax::Element> dialogue(const ax::Element& app) {
    return LogicActions::all(app, LogicActions::limiteDialogues, LogicActions::secondesDialogues,
                             [](const ax::Element& e) {
                                 const QString r = LogicAX::role(e);
                                 return r == ax::role::kRadioButton || r == ax::role::kButton;
                             });
}

// The first element of `role` whose folded title passes `test`.
ax::Element premier(const QList<ax::Element>& elements, const QString& role,
                    const std::function<bool(const QString&)>& test) {
    // Titles are compared folded, so callers write their words in lower case without accents, as
    // in "creer". Without a match the result is an empty element, which tests false.
    for (const ax::Element& e : elements)
        if (LogicAX::role(e) == role && test(LogicAX::fold(LogicAX::title(e)))) return e;
    return {};
}

bool contientUn(const QString& texte, std::initializer_list<const char*> mots) {
    for (const char* mot : mots)
        if (texte.contains(QString::fromUtf8(mot))) return true;
    return false;
}

// Whole-title comparison, for short button names: with `contientUn`, "create" would also match a
// longer title that contains it.
bool egaleUn(const QString& texte, std::initializer_list<const char*> mots) {
    for (const char* mot : mots)
        if (texte == QString::fromUtf8(mot)) return true;
    return false;
}

// Gives nothing if either attribute cannot be read or has another type, so a caller never works
// with half a rectangle.
std::optional<QRectF> cadre(const ax::Element& e) {
    ax::Value position, taille;
    if (e.copyAttributeValue(ax::attr::kPosition, position) != ax::Error::success ||
        e.copyAttributeValue(ax::attr::kSize, taille) != ax::Error::success)
        return std::nullopt;
    const auto p = position.toPoint();
    const auto s = taille.toSize();
    if (!p || !s) return std::nullopt;
    return QRectF(*p, *s);
}

} // namespace

// Each entry is a menu title followed by an item title, in French, English or Spanish. French and
// English have a singular and a plural form of the item, and both are listed.
const QList<QStringList> LogicActions::deleteMenu{
    {QStringLiteral("Piste"), QStringLiteral("Supprimer la piste")},
    {QStringLiteral("Piste"), QStringLiteral("Supprimer les pistes")},
    {QStringLiteral("Track"), QStringLiteral("Delete Track")},
    {QStringLiteral("Track"), QStringLiteral("Delete Tracks")},
    {QStringLiteral("Pista"), QStringLiteral("Eliminar pista")},
};
// These titles end in the single character "…", not in three dots.
const QList<QStringList> LogicActions::createStackMenu{
    {QStringLiteral("Piste"), QStringLiteral("Créer une Track Stack…")},
    {QStringLiteral("Track"), QStringLiteral("Create Track Stack…")},
    {QStringLiteral("Pista"), QStringLiteral("Crear Track Stack…")},
};
const QList<QStringList> LogicActions::renameMenu{
    {QStringLiteral("Piste"), QStringLiteral("Renommer la piste")},
    {QStringLiteral("Piste"), QStringLiteral("Nommer la piste")},
    {QStringLiteral("Track"), QStringLiteral("Rename Track")},
    {QStringLiteral("Track"), QStringLiteral("Name Track")},
    {QStringLiteral("Pista"), QStringLiteral("Renombrar pista")},
};

void LogicActions::log(const QString& ligne) {
    m_finition.journaliser(ligne);
}

// Walks the tree depth first with its own stack and returns the matches in tree order. When a
// limit is reached it returns what it has found so far, so an empty result does not prove that the
// element is absent.
QList<ax::Element> LogicActions::all(const ax::Element& root, int limite, double secondes,
                                     const std::function<bool(const ax::Element&)>& filtre) {
    Clock& clock = Clock::current();
    const double debut = clock.now();
    QList<ax::Element> out;
    QList<ax::Element> pile{root};
    int visited = 0;
    while (!pile.isEmpty()) {
        const ax::Element e = pile.takeLast();
        ++visited;
        if (visited > limite) break;
        // The clock is read only at every 300th element; a tree with fewer elements is never cut
        // short by time.
        if (visited % 300 == 0 && clock.now() - debut > secondes) break;
        if (filtre(e)) out.append(e);
        ax::Value children;
        if (e.copyAttributeValue(ax::attr::kChildren, children) != ax::Error::success) continue;
        const QList<ax::Element> liste = children.toElements().value_or(QList<ax::Element>{});
        // Pushed in reverse because the stack is emptied from its end: for children A, B, C, A
        // comes out first and its descendants are visited before B.
        for (auto it = liste.rbegin(); it != liste.rend(); ++it)
            pile.append(*it);
    }
    return out;
}

Task<void> LogicActions::pause(double secondes) {
    co_await sleep(secondes);
}

// Spaces are removed, including the no-break and narrow no-break ones that French typography puts
// before a colon, so "Piste :" becomes "piste:".
bool LogicActions::isNameLabel(const QString& value) {
    QString t = LogicAX::fold(value);
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    return t == QStringLiteral("piste:") || t == QStringLiteral("track:") || t == QStringLiteral("pista:");
}

// Deletes the track folder called `nom` and returns true only if a later read no longer finds it.
// The name is taken by value because the coroutine is suspended several times and must not depend
// on the caller's string.
Task<bool> LogicActions::supprimerReserve(QString nom, PatchTrackMaker& driver) {
    const auto logic = LogicAX::app();
    if (!logic) co_return false;
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(2);
    for (int essai = 0;; ++essai) {
        const QList<EntetePiste> entetes = co_await driver.entetesPistes(profond);
        std::optional<EntetePiste> cible;
        // There is no early exit, so if several headers bear the name, the last one is taken.
        for (const EntetePiste& e : entetes)
            if (e.nom == nom) cible = e;
        if (!cible) {
            log(QStringLiteral("pile réserve « ") + nom + QStringLiteral(" » introuvable"));
            co_return false;
        }
        // The second argument alternates: false on the first and third attempts, true on the
        // second and fourth.
        co_await driver.selectionnerPiste(*cible, essai % 2 == 1, profond);
        co_await pause(0.5);
        const QList<EntetePiste> chosen = selectionnees(co_await driver.entetesPistes(profond));
        // The only way on to the deletion: exactly one track selected, and with the right name.
        if (chosen.size() == 1 && chosen.first().nom == nom) break;
        const QString liste = noms(chosen).join(QStringLiteral(", "));
        log(QStringLiteral("essai %1 : sélection ").arg(essai + 1) + liste);
        // `essai` starts at 0, so the fourth failed attempt ends here, before any delete command
        // was sent.
        if (essai >= 3) {
            log(QStringLiteral("sélection inattendue avant suppression : ") + liste +
                QStringLiteral(" — rien supprimé"));
            co_return false;
        }
    }

    // Command+Delete stands in when no menu path works. It acts on the selection too, so the check
    // above covers both routes.
    if (!driver.actionnerMenu(deleteMenu))
        Input::current().keyStroke(KeyCode::deleteKey, EventFlags::command);

    co_await pause(0.25);
    // Looks for the dialog up to 12 times, a quarter of a second apart, so for about 3 seconds
    // plus the time of the searches. Not finding it is no failure in itself: the read of the
    // headers below decides.
    for (int tries = 0;; ++tries) {
        const QList<ax::Element> elements = dialogue(app);
        const ax::Element option = premier(elements, ax::role::kRadioButton, [](const QString& t) {
            return contientUn(t, {"uniquement les pistes vides", "only empty", "solo las pistas vacias"});
        });
        if (option) {
            // The option has to be pressed before OK, which would otherwise confirm whatever
            // choice the dialog opened with.
            option.performAction(ax::action::kPress);
            co_await pause(0.2);
            const ax::Element ok = premier(elements, ax::role::kButton,
                                           [](const QString& t) { return t == QStringLiteral("ok"); });
            if (ok) ok.performAction(ax::action::kPress);
            co_await pause(1);
            break;
        }
        if (tries == 11) {
            co_await pause(1);
            break;
        }
        co_await pause(0.25);
    }

    const bool deleted = !existe(co_await driver.entetesPistes(profond), nom);
    log(QStringLiteral("pile réserve « ") + nom + QStringLiteral(" » : ") +
        (deleted ? QStringLiteral("supprimée") : QStringLiteral("toujours là")));
    co_return deleted;
}

// Selects the tracks from `firstHeader` to `derniere` and makes one summing stack of them, named
// after the bank. Returns false if it stops before pressing the create button; a failed rename is
// only logged, because the stack has been requested by then.
Task<bool> LogicActions::pile(finishing::Bloc bloc, EntetePiste firstHeader, EntetePiste derniere,
                              PatchTrackMaker& driver) {
    const auto logic = LogicAX::app();
    if (!logic) co_return false;
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(2);

    co_await driver.selectionnerPiste(firstHeader, true, profond);
    co_await pause(0.2);
    co_await driver.ajouterJusqua(derniere, profond);
    co_await pause(0.3);
    // A missed click would stack whatever else is selected: go on only with exactly the bloc's tracks.
    const QStringList chosen = noms(selectionnees(co_await driver.entetesPistes(profond)));
    // Compares names, count and order: for a bloc A, B, a selection of A, B, C is refused, and so
    // is B, A.
    if (chosen != bloc.noms) {
        log(QStringLiteral("sélection inattendue avant la pile « ") + bloc.banque + QStringLiteral(" » : ") +
            chosen.join(QStringLiteral(", ")) + QStringLiteral(" — rien créé"));
        co_return false;
    }

    if (!driver.actionnerMenu(createStackMenu)) {
        log(QStringLiteral("menu Créer une Track Stack introuvable"));
        co_return false;
    }

    co_await pause(0.25);
    for (int tries = 0;;) {
        const QList<ax::Element> elements = dialogue(app);
        const ax::Element option = premier(elements, ax::role::kRadioButton, [](const QString& t) {
            return contientUn(t, {"sommation", "summing", "suma"});
        });
        const ax::Element creer = premier(elements, ax::role::kButton, [](const QString& t) {
            return egaleUn(t, {"creer", "create", "crear"});
        });
        // Both elements must be in the same snapshot; a dialog that is only partly there is read
        // again in the next round.
        if (option && creer) {
            option.performAction(ax::action::kPress);
            co_await pause(0.2);
            creer.performAction(ax::action::kPress);
            co_await pause(1.2);
            break;
        }
        // The 60th miss gives up without another wait: 0.25 s before the loop and 59 pauses make
        // about 15 s, plus the searches.
        if (++tries >= 60) {
            log(QStringLiteral("fenêtre « Créer une Track Stack » introuvable (") + bloc.banque +
                QLatin1Char(')'));
            co_return false;
        }
        co_await pause(0.25);
    }

    bool renamed = co_await renommerParMenu(bloc.banque, driver);
    // Tried only when the menu route reports failure, so a name that was accepted is not entered
    // twice.
    if (!renamed) renamed = co_await renommerSelection(bloc.banque, app);
    log(QStringLiteral("pile « ") + bloc.banque +
        QStringLiteral(" » (%1 pistes) : créée, renommée ").arg(bloc.noms.size()) +
        (renamed ? QStringLiteral("true") : QStringLiteral("false")));
    co_return true;
}

Task<bool> LogicActions::renommerParMenu(QString nom, PatchTrackMaker& driver) {
    if (!driver.actionnerMenu(renameMenu)) co_return false;
    co_await pause(0.5);
    const auto logic = LogicAX::app();
    if (!logic) co_return false;
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    ax::Value focus;
    ax::Element champ;
    if (app.copyAttributeValue(ax::attr::kFocusedUIElement, focus) == ax::Error::success)
        champ = focus.toElement();
    const QString role = champ ? LogicAX::role(champ) : QString();
    // Typing goes to whatever has the focus. Unless a text field is open, the letters could act as
    // shortcuts in Logic, so nothing is typed.
    if (role != ax::role::kTextField && role != ax::role::kTextArea) {
        log(QStringLiteral("renommage par le menu : pas de champ de saisie ouvert (") +
            (champ ? role : QStringLiteral("rien")) + QLatin1Char(')'));
        co_return false;
    }
    // Sent in pieces of at most 20 characters: a name of 45 goes out as 20, 20 and 5.
    for (const QString& morceau : chunked(nom, 20)) {
        Input::current().typeText(morceau);
        // Blocks the thread instead of suspending the coroutine, so no other task on this thread
        // can run between two pieces of the name.
        Clock::current().block(0.03);
    }
    Input::current().keyStroke(KeyCode::returnKey);
    co_await pause(0.6);
    const bool ok = existe(co_await driver.entetesPistes(profond), nom);
    log(QStringLiteral("renommage par le menu « ") + nom + QStringLiteral(" » : ") +
        (ok ? QStringLiteral("true") : QStringLiteral("false")));
    co_return ok;
}

// Writes the name straight into the inspector, finding the field by its place next to the "Track:"
// label, since the label and the field are separate elements.
Task<bool> LogicActions::renommerSelection(QString nom, ax::Element app) {
    ax::Value value;
    QList<ax::Element> windows;
    if (app.copyAttributeValue(ax::attr::kWindows, value) == ax::Error::success)
        windows = value.toElements().value_or(QList<ax::Element>{});
    if (windows.isEmpty()) co_return false;
    ax::Element projet = windows.first();
    // Prefers a window whose title ends in ".logicx" or continues with " - " after it, as in
    // "Song.logicx - Tracks". If none does, the first window is used.
    for (const ax::Element& w : windows) {
        const QString titre = LogicAX::title(w);
        if (titre.endsWith(QStringLiteral(".logicx")) || titre.contains(QStringLiteral(".logicx - "))) {
            projet = w;
            break;
        }
    }
    const QList<ax::Element> elements =
        all(projet, limiteInspecteur, secondesInspecteur, [](const ax::Element& e) {
            const QString r = LogicAX::role(e);
            return r == ax::role::kStaticText || r == ax::role::kTextField;
        });
    std::optional<QRectF> etiquette;
    for (const ax::Element& e : elements) {
        if (LogicAX::role(e) != ax::role::kStaticText || !isNameLabel(LogicAX::str(e, ax::attr::kValue)))
            continue;
        // Only the first label counts: if its frame cannot be read, no field is searched and the
        // rename fails.
        etiquette = cadre(e);
        break;
    }
    ax::Element champ;
    if (etiquette) {
        for (const ax::Element& e : elements) {
            if (LogicAX::role(e) != ax::role::kTextField) continue;
            const auto c = cadre(e);
            // The field must be on the label's line and to its right. For a label centred at y 100
            // with its right edge at 60, a field centred at 105 and starting at 58 passes; one
            // centred at 106 or starting at 57 does not.
            if (!c || std::abs(c->center().y() - etiquette->center().y()) >= 6 ||
                c->left() < etiquette->right() - 2)
                continue;
            champ = e;
            break;
        }
    }
    if (!champ) {
        log(QStringLiteral("champ du nom introuvable dans l'inspecteur"));
        co_return false;
    }
    champ.setAttributeValue(ax::attr::kValue, ax::Value(nom));
    // Confirms the new value as Return would, then the field is read again, so the result reflects
    // what it really holds.
    champ.performAction(ax::action::kConfirm);
    co_await pause(0.3);
    co_return LogicAX::str(champ, ax::attr::kValue) == nom;
}

} // namespace vl
