// The save of a track's channel strip as a user patch through Logic: the Library button, the save
// dialog, the track header's save-as-patch item, and the one save protocol built on them.
#include "CaptureSons.h"

#include "ax/Attributes.h"
#include "core/Blanks.h"
#include "core/Clock.h"
#include "core/Trace.h"
#include "input/Input.h"
#include "input/ProcessText.h"
#include "logic/DriverElements.h"
#include "logic/Gesture.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "patches/TrackCreationEnvironment.h"
#include "rack/PluginPlacement.h"
#include "rack/PluginSizing.h"
#include "workspace/RunningApplication.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vl {

// wantedName falls back on this when cleaning leaves nothing of the requested name, so a save is
// never started with an empty name.
const QString CaptureSons::nomProvisoire = QStringLiteral("VLT_CAPTURE");

namespace {

using namespace vl::ax::attr;
using driver::kids;
using driver::lire;
using LogicAX::fold;

const QString kSheet = QStringLiteral("AXSheet");
const QString kMenuRole = QStringLiteral("AXMenu");
const QString kMenuItemRole = QStringLiteral("AXMenuItem");
const QString kCheckBox = QStringLiteral("AXCheckBox");

QString role(const ax::Element& el) {
    return LogicAX::role(el);
}

QString title(const ax::Element& el) {
    return LogicAX::title(el);
}

QString description(const ax::Element& el) {
    return driver::str(el, kDescription);
}

using Examined = CaptureSons::Examined;

// Compares whole titles, case included, so a longer label such as "Save As" does not pass.
// estEnregistrer below is the looser, prefix-based test for the Library's button.
bool isTitled(const Examined& e, std::initializer_list<const char*> titles) {
    if (e.role != ax::role::kButton) return false;
    return std::any_of(titles.begin(), titles.end(),
                       [&](const char* x) { return e.title == QString::fromUtf8(x); });
}

bool isDialogSave(const Examined& e) {
    return isTitled(e, {"Enregistrer", "Save", "Guardar"});
}

bool isCancel(const Examined& e) {
    return isTitled(e, {"Annuler", "Cancel", "Cancelar"});
}

bool isReplace(const Examined& e) {
    return isTitled(e, {"Remplacer", "Replace", "Reemplazar"});
}

// Tabs and spaces off both ends.

ax::Element logicElement(const std::shared_ptr<RunningApplication>& logic, bool withTimeout) {
    ax::Element app = ax::Element::application(logic->processIdentifier());
    if (withTimeout) app.setMessagingTimeout(1.5f);
    return app;
}

// The project window: titled after the project or the Tracks window, else the main window.
ax::Element fenetreProjet(const ax::Element& app) {
    // The window title ends in a word that depends on Logic's interface language, hence one ending
    // per language. The first window that matches wins.
    static const QStringList endings{QStringLiteral(" - Pistes"), QStringLiteral(" - Tracks"),
                                     QStringLiteral(" - Pistas")};
    for (const ax::Element& w : PluginOpener::windows(app)) {
        const QString t = title(w);
        if (t.contains(QStringLiteral(".logicx")) ||
            std::any_of(endings.begin(), endings.end(), [&](const QString& e) { return t.endsWith(e); }))
            return w;
    }
    // The main window can be unreadable too. The element is then empty, which the callers test
    // before searching it.
    return lire(app, kMainWindow).toElement();
}

// The folded description must equal one of the words, so a longer text that merely contains
// "library" is refused. withBrowser widens the match to the Browser's words.
bool isLibraryCheckBox(const QString& role, const QString& description, bool withBrowser) {
    if (role != kCheckBox) return false;
    static const QStringList library{QStringLiteral("library"), QStringLiteral("bibliotheque"),
                                     QStringLiteral("biblioteca")};
    static const QStringList browser{QStringLiteral("navigateur"), QStringLiteral("browser"),
                                     QStringLiteral("explorador")};
    const QString d = fold(description);
    return library.contains(d) || (withBrowser && browser.contains(d));
}

bool isLibraryCheckBox(const ax::Element& el, bool withBrowser) {
    // The role is tested first, so the description is requested from Logic for check boxes alone.
    return role(el) == kCheckBox && isLibraryCheckBox(kCheckBox, description(el), withBrowser);
}

// The check box's value reads as the integer 1; anything else, unreadable included, is hidden.
bool shownValue(const ax::Element& button) {
    const ax::Value v = lire(button, kValue);
    if (const auto n = v.toInt()) return *n == 1;
    if (const auto text = v.toString()) return text->trimmed() == QStringLiteral("1");
    return false;
}

// The control-bar walk: breadth-first, lists, tables, rows, layout and scroll areas not entered.
ax::Element findLibraryCheckBox(const ax::Element& window, int limit, bool withBrowser) {
    static const QSet<QString> skip{QStringLiteral("AXOutline"),   QStringLiteral("AXTable"),
                                    QStringLiteral("AXList"),      QStringLiteral("AXBrowser"),
                                    QStringLiteral("AXRow"),       QStringLiteral("AXLayoutArea"),
                                    QStringLiteral("AXScrollArea")};
    QQueue<ax::Element> queue;
    queue.enqueue(window);
    int seen = 0;
    while (!queue.isEmpty() && seen < limit) {
        const ax::Element el = queue.dequeue();
        ++seen;
        // The window itself is never a candidate. An element of a skipped role is still tested
        // here; it is its children that are not queued.
        if (el != window && isLibraryCheckBox(el, withBrowser)) return el;
        if (el == window || !skip.contains(role(el)))
            for (const ax::Element& child : kids(el))
                queue.enqueue(child);
    }
    return {};
}

} // namespace

// ---- The Library button ----

ax::Element CaptureSons::boutonBibliotheque() {
    // Looks Logic up afresh instead of using the logic member, so the button can be found before a
    // save has set that member. An empty element means no Logic, no window or no button within
    // 4000 elements.
    const auto logic = LogicAX::app();
    if (!logic) return {};
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(1.5f);
    const ax::Element w = fenetreProjet(app);
    return w ? findLibraryCheckBox(w, 4000, true) : ax::Element();
}

// Three answers: nullopt when the button cannot be found, otherwise true for shown and false for
// hidden.
std::optional<bool> CaptureSons::bibliothequeOuverte() {
    const ax::Element button = boutonBibliotheque();
    if (!button) return std::nullopt;
    return shownValue(button);
}

// Returns true when the button was pressed, and false both when it is missing and when the Library
// is already as asked. The press is a toggle, so the state has to be read first: with ouverte true
// and a value of 1, pressing would close it.
Task<bool> CaptureSons::bibliotheque(bool ouverte) {
    const ax::Element button = boutonBibliotheque();
    if (!button) co_return false;
    const ax::Element again = boutonBibliotheque();
    if (!again) co_return false;
    if (shownValue(again) == ouverte) co_return false;
    button.press();
    co_await vl::sleep(0.5);
    co_return true;
}

// ---- Small steps ----

bool CaptureSons::estArticle(const QString& title) {
    // Needs a save verb at the start and "patch" anywhere after folding: "Enregistrer comme patch"
    // passes, "Save Project" does not. The stem "enregistr" accepts other endings of the French
    // verb.
    const QString t = fold(title);
    return t.contains(QStringLiteral("patch")) &&
           (t.startsWith(QStringLiteral("enregistr")) || t.startsWith(QStringLiteral("save")) ||
            t.startsWith(QStringLiteral("guardar")));
}

bool CaptureSons::estEnregistrer(const QString& label) {
    const QString l = trimSpacesAndTabs(fold(label));
    // The length limit separates the short button label from longer commands with the same
    // beginning: "Enregistrer" has 11 characters and passes, "Enregistrer comme patch" has 23 and
    // fails.
    return l.size() <= 16 &&
           (l.startsWith(QStringLiteral("enregistrer")) || l.startsWith(QStringLiteral("save")) ||
            l.startsWith(QStringLiteral("guardar")));
}

bool CaptureSons::isSaveButton(const Examined& e) {
    // Either text is enough, since a button may carry its label in the title or in the
    // description.
    return e.role == ax::role::kButton && (estEnregistrer(e.title) || estEnregistrer(e.description));
}

QString CaptureSons::wantedName(const QString& nom) {
    const QString cleaned = nettoyerComposant(nom);
    return cleaned.isEmpty() ? nomProvisoire : cleaned;
}

QString CaptureSons::proposedName(const QString& fieldValue) {
    // Removes one ".patch" at the end, in lower case: "Violon.patch" gives "Violon", while
    // "Violon.PATCH" stays as it is. Another extension such as ".aupreset" is kept too.
    static const QRegularExpression suffix(QStringLiteral("\\.patch$"));
    QString name = fieldValue;
    name.remove(suffix);
    return trimSpacesAndTabs(name);
}

// Breadth-first search from racine, which is tested as well, so the match closest to the root is
// returned. limite bounds the elements visited, not the depth. An empty result covers both "not
// there" and "stopped early", and callers cannot tell these apart.
ax::Element CaptureSons::chercher(const ax::Element& racine, int limite,
                                  const std::function<bool(const Examined&)>& test) {
    static const QStringList read{kRole, kTitle, kDescription};
    // Lists, tables and track areas can hold a great many elements. One of them is still tested
    // when met, but its children are left out unless it is the root of the search.
    static const QSet<QString> skip{QStringLiteral("AXOutline"),   QStringLiteral("AXTable"),
                                    QStringLiteral("AXList"),      QStringLiteral("AXBrowser"),
                                    QStringLiteral("AXRow"),       QStringLiteral("AXCell"),
                                    QStringLiteral("AXLayoutArea")};
    const double start = vl::now();
    QQueue<ax::Element> queue;
    queue.enqueue(racine);
    int count = 0;
    while (!queue.isEmpty() && count < limite) {
        Examined e;
        e.el = queue.dequeue();
        ++count;
        // What the tests read, in one request; the children in a second, where the walk enters.
        const QList<ax::Value> values = LogicAX::attrs(e.el, read);
        // The positions follow the order of the names in read, so both must change together. An
        // attribute that is not readable as text becomes an empty string, and the test simply sees
        // no match.
        e.role = values.at(0).toString().value_or(QString());
        e.title = values.at(1).toString().value_or(QString());
        e.description = values.at(2).toString().value_or(QString());
        if (test(e)) return e.el;
        // The clock is looked at every 200 elements, so a walk can run somewhat past 6 seconds.
        // The larger limits, such as 80000, are in practice held back by this check.
        if (count % 200 == 0 && vl::now() - start > 6) {
            writeTrace(lcReportLog(),
                       QStringLiteral("capture : recherche arrêtée après %1 éléments (6 s)").arg(count));
            return {};
        }
        const ax::Element& el = e.el;
        if (el == racine || !skip.contains(e.role))
            for (const ax::Element& child : kids(el))
                queue.enqueue(child);
    }
    return {};
}

Task<void> CaptureSons::pause(double seconds) {
    co_await vl::sleep(seconds);
}

void CaptureSons::taper(const QString& text) {
    // Without an active text field the letters would act as key commands in Logic. The check is
    // made once, before the first character, not again between characters.
    if (!LogicAX::champSaisie()) {
        writeTrace(lcReportLog(), QStringLiteral("frappe annulée : aucun champ de saisie actif (« ") + text +
                                      QStringLiteral(" »)"));
        return;
    }
    if (!logic) return;
    // To Logic's process alone: a name typed where the user has just put the focus could be run.
    for (const QChar unit : text) {
        typeTextToProcess(logic->processIdentifier(), QString(unit));
        // The gap spaces the keystrokes out. This method is not a coroutine, so the caller waits
        // through it: a 20-character name takes at least 160 ms.
        Clock::current().block(0.008);
    }
}

ax::Element CaptureSons::dialogueEnregistrer() {
    if (!logic) return {};
    const ax::Element app = logicElement(logic, false);
    // A sheet anywhere in Logic is taken as the dialog, whatever it contains. The window titles
    // are consulted when there is none.
    if (const ax::Element sheet = chercher(app, 8000, [](const Examined& e) { return e.role == kSheet; }))
        return sheet;
    for (const ax::Element& w : PluginOpener::windows(app)) {
        const QString t = title(w).toLower();
        if (t.startsWith(QStringLiteral("enregistrer")) || t.startsWith(QStringLiteral("save")) ||
            t.startsWith(QStringLiteral("guardar")))
            return w;
        // A dialog whose title says nothing still counts if it holds a button titled exactly as
        // one of the save words; this keeps other alerts out.
        if (driver::str(w, kSubrole) == ax::subrole::kDialog && chercher(w, 3000, isDialogSave)) return w;
    }
    return {};
}

Task<bool> CaptureSons::menuEnregistrerPatch(PatchTrackMaker& maker) {
    if (!logic) co_return false;
    const ax::Element app = logicElement(logic, false);
    // A header already set, as enregistrerPourMesure does, is used as it is. Otherwise the first
    // selected header is taken and remembered for the rest of this save.
    if (!enteteCapture) {
        const QList<EntetePiste> headers = co_await maker.entetesPistes();
        for (const EntetePiste& h : headers)
            if (h.selectionnee) {
                enteteCapture = h;
                break;
            }
    }
    if (!enteteCapture) {
        writeTrace(
            lcReportLog(),
            QStringLiteral(
                "capture : en-tête de la piste sélectionnée introuvable (menu « Enregistrer comme patch »)"));
        co_return false;
    }
    const EntetePiste header = *enteteCapture;
    // The accessibility action needs no screen position and does not move the pointer, so it is
    // tried before a real right click.
    if (header.el.performAction(ax::action::kShowMenu) != ax::Error::success) {
        // A frame this narrow is taken as having no usable position; a click computed from it
        // could land on something else.
        if (header.cadre.width() <= 10) {
            writeTrace(lcReportLog(),
                       QStringLiteral("capture : en-tête de piste sans position (menu contextuel)"));
            co_return false;
        }
        // The click goes to a point on the screen, so Logic is brought to the front before it.
        logic->activate();
        const QRectF f = header.cadre;
        // Aims near the top left of the header, a third of the way in with a cap on both axes. A
        // 240 by 60 header is clicked 60 right and 14 down, a 90 by 30 one 30 right and 10 down.
        const QPointF at(f.left() + std::min(f.width() / 3, 60.0), f.top() + std::min(f.height() / 3, 14.0));
        co_await Gesture::clickAt(at, MouseButton::right);
        writeTrace(lcReportLog(), QStringLiteral("capture : clic droit sur l'en-tête de piste (%1, %2)")
                                      .arg(at.x(), 0, 'f', 0)
                                      .arg(at.y(), 0, 'f', 0));
    }
    co_await pause(0.5);

    const auto isItem = [](const Examined& e) { return e.role == kMenuItemRole && estArticle(e.title); };
    // The menu may take a moment to appear, so the application's direct children are looked at six
    // times, 0.2 seconds apart, before the wider and slower searches.
    for (int attempt = 0; attempt < 6; ++attempt) {
        for (const ax::Element& menu : kids(app)) {
            if (role(menu) != kMenuRole) continue;
            if (const ax::Element item = chercher(menu, 500, isItem)) {
                item.press();
                co_return true;
            }
        }
        co_await pause(0.2);
    }
    // The menu may instead hang below the header, so that subtree is searched before the whole
    // application, which can take up to 30000 elements.
    ax::Element item = chercher(header.el, 4000, isItem);
    if (!item) item = chercher(app, 30000, isItem);
    if (item) {
        item.press();
        co_return true;
    }

    // From here on the save item was not found. This walk just gathers up to 60 menu item titles
    // for the log, so that a changed wording can be recognised there.
    QStringList seen;
    QQueue<ax::Element> queue;
    queue.enqueue(app);
    int visited = 0;
    while (!queue.isEmpty() && visited < 30000 && seen.size() < 60) {
        const ax::Element el = queue.dequeue();
        ++visited;
        if (role(el) == kMenuItemRole)
            if (const QString t = title(el); !t.isEmpty()) seen.append(t);
        for (const ax::Element& child : kids(el))
            queue.enqueue(child);
    }
    writeTrace(lcReportLog(),
               QStringLiteral(
                   "capture : « Enregistrer comme patch » absent du menu de l'en-tête — articles vus : ") +
                   seen.join(QStringLiteral(" | ")));
    // The menu opened above must not stay open after a failure, so it is cancelled directly and
    // the general menu closing follows.
    if (const ax::Element open = chercher(app, 30000, [](const Examined& e) { return e.role == kMenuRole; }))
        open.performAction(ax::action::kCancel);
    PluginOpener::closeMenus();
    co_return false;
}

// ---- The save protocol ----

namespace {

// Every button of Logic as "title|description", for the log when the Save… button is missing.
QString buttonList(const ax::Element& app) {
    QStringList labels;
    QQueue<ax::Element> queue;
    queue.enqueue(app);
    int visited = 0;
    // Two bounds: 40 labels keep the log line short, and 60000 elements end the walk when few
    // buttons carry a label.
    while (!queue.isEmpty() && visited < 60000 && labels.size() < 40) {
        const ax::Element el = queue.dequeue();
        ++visited;
        if (role(el) == ax::role::kButton) {
            const QString l = title(el) + QLatin1Char('|') + description(el);
            if (l != QStringLiteral("|")) labels.append(l);
        }
        for (const ax::Element& child : kids(el))
            queue.enqueue(child);
    }
    return QStringLiteral(
               "capture : bouton « Enregistrer… » de la Bibliothèque introuvable — boutons vus : ") +
           labels.join(QStringLiteral(", "));
}

void postReturn(std::int32_t pid) {
    // To Logic alone, as the typed name: Return must not validate another application's dialog.
    Input::current().postKeyToProcess(pid, 36, true);
    // The release completes the keystroke; without it the key would count as still held down.
    Input::current().postKeyToProcess(pid, 36, false);
}

} // namespace

// Runs one save from start to finish and returns the path of the written patch, or nullopt as soon
// as a step fails. The logic member must be set beforehand, and so must pisteAttendue and
// verifierPiste, which decide whether the name Logic proposes is accepted.
Task<std::optional<QString>> CaptureSons::enregistrerPatch(PatchTrackMaker& maker, QString nom) {
    if (!logic) co_return std::nullopt;
    const std::int32_t pid = logic->processIdentifier();
    const ax::Element app = logicElement(logic, false);
    // Taken before the save button is pressed, because patchEcrit receives it as the starting time
    // of the search. A later time could fall after the patch was written.
    const QDateTime depuis = QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000));
    if (!co_await pressSave(maker, app)) co_return std::nullopt;
    const ax::Element dialog = co_await saveDialog();
    if (!dialog) co_return std::nullopt;
    logic->activate();
    co_await pause(0.4);

    const QString wanted = wantedName(nom);
    // The dialog normally opens with its name field focused. If the focus is elsewhere, the first
    // text field of the dialog that is not empty serves instead, which passes over an empty search
    // field.
    ax::Element field = lire(app, kFocusedUIElement).toElement();
    if (!field || role(field) != ax::role::kTextField)
        field = chercher(dialog, 3000, [](const Examined& e) {
            return e.role == ax::role::kTextField && !driver::str(e.el, kValue).isEmpty();
        });
    // Without a field both raw and proposed are empty. declinedSave then refuses nothing, and the
    // wanted name is typed if an input field is active.
    const QString raw = field ? driver::str(field, kValue) : QString();
    const QString proposed = proposedName(raw);
    writeTrace(lcReportLog(), QStringLiteral("enregistrement du patch : nom proposé par Logic « ") +
                                  proposed + QStringLiteral(" », voulu « ") + wanted + QStringLiteral(" »"));
    if (declinedSave(dialog, raw, proposed, wanted)) co_return std::nullopt;

    // The names under which the patch may appear on disk. When the proposal differs from the
    // wanted name in nothing that fold keeps, it is left untouched and its spelling is added:
    // wanted "violon", proposed "Violon", both are looked for.
    QStringList candidates{wanted};
    if (fold(proposed) == fold(wanted))
        candidates.append(proposed);
    else
        taper(wanted);
    co_await pause(0.3);
    postReturn(pid);
    co_await pause(1.0);
    co_await numberWhileNameTaken(app, wanted, pid, candidates);

    // Return may not have validated the dialog. If one is still open, its Save button is pressed
    // as a second way.
    if (dialogueEnregistrer())
        if (const ax::Element save = chercher(dialog, 4000, isDialogSave)) {
            save.press();
            co_await pause(0.8);
        }

    // numberWhileNameTaken may have added numbered names, so the set is built after it has
    // finished.
    const QSet<QString> names(candidates.begin(), candidates.end());
    // The file can appear some time after the dialog closes, so it is looked for 20 times, 0.4
    // seconds apart, about 8 seconds in all.
    for (int check = 1; check <= 20; ++check) {
        if (const auto written = patchEcrit(names, depuis)) co_return written;
        co_await pause(0.4);
    }
    writeTrace(lcReportLog(), QStringLiteral("capture : patch « ") + candidates.last() +
                                  QStringLiteral(" » introuvable après l'enregistrement"));
    co_return std::nullopt;
}

// Tries three routes in turn: the Library's save button if already visible (not on Logic 13), the
// track header's menu, then opening the Library and looking for its button again. True means that
// something was pressed; saveDialog has to confirm that a dialog came.
Task<bool> CaptureSons::pressSave(PatchTrackMaker& maker, ax::Element app) {
    if (!TrackCreationEnvironment::current().logic13())
        if (const ax::Element w = fenetreProjet(app))
            if (const ax::Element save = chercher(w, 80000, isSaveButton)) {
                save.press();
                co_return true;
            }
    if (co_await menuEnregistrerPatch(maker)) {
        writeTrace(lcReportLog(),
                   QStringLiteral(
                       "capture : « Enregistrer comme patch » par le menu de l'en-tête de piste (Logic 13)"));
        co_return true;
    }
    const ax::Element w = fenetreProjet(app);
    const ax::Element button =
        w ? chercher(w, 20000,
                     [](const Examined& e) { return isLibraryCheckBox(e.role, e.description, false); })
          : ax::Element();
    if (!button) {
        writeTrace(lcReportLog(),
                   QStringLiteral("capture : Bibliothèque ouverte mais bouton « Enregistrer… » introuvable"));
        writeTrace(lcReportLog(),
                   QStringLiteral("capture : bouton « Bibliothèque » de la barre de commandes introuvable"));
        writeTrace(lcReportLog(), buttonList(app));
        co_return false;
    }
    // The Library is already open and its save button was not found. Pressing the toggle now would
    // close the Library, so the attempt ends here.
    if (shownValue(button)) {
        writeTrace(lcReportLog(),
                   QStringLiteral("capture : Bibliothèque ouverte mais bouton « Enregistrer… » introuvable"));
        writeTrace(lcReportLog(), buttonList(app));
        co_return false;
    }
    button.press();
    writeTrace(lcReportLog(),
               QStringLiteral("capture : Bibliothèque ouverte par son bouton de la barre de commandes"));
    // The panel needs time to fill after opening. Ten tries with 0.3 seconds before each give it
    // at least 3 seconds.
    for (int attempt = 0; attempt < 10; ++attempt) {
        co_await pause(0.3);
        if (const ax::Element pw = fenetreProjet(app))
            if (const ax::Element save = chercher(pw, 80000, isSaveButton)) {
                save.press();
                co_return true;
            }
    }
    writeTrace(lcReportLog(), buttonList(app));
    co_return false;
}

// Looks for the dialog 30 times, 0.2 seconds before each look, so it waits at least 6 seconds
// before giving up. An empty element means that no dialog came.
Task<ax::Element> CaptureSons::saveDialog() {
    co_await vl::sleep(0.2);
    for (int check = 1; check <= 30; ++check) {
        ax::Element dialog;
        if (logic) dialog = dialogueEnregistrer();
        if (dialog) co_return dialog;
        if (check == 30) break;
        co_await vl::sleep(0.2);
    }
    writeTrace(lcReportLog(), QStringLiteral("capture : fenêtre d'enregistrement absente"));
    co_return ax::Element();
}

// Returns true when the save must not go on, after cancelling the dialog. The name Logic proposes
// serves as evidence of what it is about to save, so the two track checks are skipped when it is
// empty.
bool CaptureSons::declinedSave(const ax::Element& dialog, const QString& raw, const QString& proposed,
                               const QString& wanted) {
    // Such a proposal means that the dialog belongs to a plug-in setting and not to the channel
    // strip.
    if (raw.toLower().endsWith(QStringLiteral(".aupreset"))) {
        chercher(dialog, 4000, isCancel).press();
        writeTrace(
            lcReportLog(),
            QStringLiteral("capture : fenêtre d'enregistrement d'un réglage de plugin (.aupreset), annulée"));
        return true;
    }
    // For a measurement the patch has a temporary name, so the proposal is compared with the
    // expected track and not with wanted.
    if (pisteAttendue && !proposed.isEmpty() && fold(proposed) != fold(*pisteAttendue)) {
        chercher(dialog, 4000, isCancel).press();
        writeTrace(lcReportLog(), QStringLiteral("mesure : Logic enregistrerait la piste « ") + proposed +
                                      QStringLiteral(" », pas « ") + *pisteAttendue +
                                      QStringLiteral(" » : annulé"));
        return true;
    }
    // For a save into the library the patch is named after its track, so a different proposal
    // means that another track is selected.
    if (verifierPiste && !proposed.isEmpty() && fold(proposed) != fold(wanted)) {
        chercher(dialog, 4000, isCancel).press();
        writeTrace(lcReportLog(), QStringLiteral("capture : Logic enregistrerait la piste « ") + proposed +
                                      QStringLiteral(" », pas « ") + wanted + QStringLiteral(" » : annulé"));
        return true;
    }
    return false;
}

// Keeps an existing patch by refusing to replace it and trying numbered names: after "Violon" come
// "Violon 2", "Violon 3" and so on up to "Violon 9". Each name tried is added to candidates,
// because the caller looks for the written file under those names.
Task<void> CaptureSons::numberWhileNameTaken(ax::Element app, QString wanted, std::int32_t pid,
                                             QStringList& candidates) {
    for (int n = 2;; ++n) {
        const ax::Element replace = chercher(app, 8000, isReplace);
        if (!replace) break;
        // Climbs up to three parents from Replace and looks for Cancel inside that container, so
        // that the question's own Cancel is preferred to one elsewhere in Logic.
        ax::Element container = replace;
        for (int level = 0; level < 3; ++level) {
            const ax::Element up = lire(container, kParent).toElement();
            if (!up) break;
            container = up;
        }
        const ax::Element cancel = chercher(container, 400, isCancel);
        if (!cancel) break;
        cancel.press();
        co_await pause(0.5);
        const QString numbered = wanted + QLatin1Char(' ') + QString::number(n);
        candidates.append(numbered);
        // Selecting the old text makes the typing replace it; otherwise "Violon" would turn into
        // "ViolonViolon 2".
        if (const ax::Element focused = LogicAX::champSaisie()) LogicAX::toutSelectionner(focused);
        co_await pause(0.2);
        taper(numbered);
        co_await pause(0.3);
        postReturn(pid);
        co_await pause(1.0);
        // After the ninth name the loop ends without looking for another question, which bounds
        // the number of tries.
        if (n == 9) break;
    }
}

// ---- The save into the patch library ----

Task<std::pair<bool, QString>> CaptureSons::enregistrerPisteEnPatch(QString nom, QString lecteur,
                                                                    PatchTrackMaker& maker) {
    const auto running = LogicAX::app();
    if (!running) co_return std::pair{false, QStringLiteral("non enregistré (Logic absent)")};
    // The steps below read Logic from this member, so it is renewed at the start of each save in
    // case Logic was restarted.
    logic = std::make_shared<RunningApplication>(*running);
    // Forgets the header of an earlier save, so that the menu route looks up the track selected
    // now.
    enteteCapture.reset();
    // Makes declinedSave compare the proposed name with nom. The flag outlives the call, so every
    // exit below clears it again.
    verifierPiste = true;
    const auto written = co_await enregistrerPatch(maker, nom);
    if (!written) {
        verifierPiste = false;
        co_return std::pair{false, QStringLiteral("non enregistré")};
    }
    // The lecteur argument is a fallback. When lecteurDuPatch reads a pair from the written patch,
    // that pair replaces both values.
    QString editeur, joueur = trimSpacesAndTabs(lecteur);
    if (const auto found = lecteurDuPatch(*written)) std::tie(editeur, joueur) = *found;

    // Builds the path Instrument/editeur/joueur/name.patch, leaving out a level that is empty
    // after cleaning. With no editeur and the joueur "Player", the patch "Violon" gives
    // Instrument/Player/Violon.patch.
    QString place = QDir(patchesFolder()).filePath(QStringLiteral("Instrument"));
    for (const QString& level : {editeur, joueur})
        if (const QString cleaned = nettoyerComposant(level); !cleaned.isEmpty())
            place += QLatin1Char('/') + cleaned;
    place += QLatin1Char('/') + wantedName(nom) + QStringLiteral(".patch");
    const QFileInfo there(place);
    // Logic may have written the package right at its place: that one is never deleted.
    const bool same = there.exists() && there.canonicalFilePath() == QFileInfo(*written).canonicalFilePath();
    // exists() is false for a link whose target is gone, although its name is taken, hence the
    // separate link test. The patch just written is then removed and the one in the library stays.
    if ((there.exists() || there.isSymLink()) && !same) {
        QDir(*written).removeRecursively();
        verifierPiste = false;
        co_return std::pair{false, QStringLiteral("déjà dans la Bibliothèque")};
    }
    const auto filed = ranger(*written, nom, editeur, joueur);
    verifierPiste = false;
    if (!filed) co_return std::pair{false, QStringLiteral("non rangé")};
    co_return std::pair{true,
                        QStringLiteral("enregistré : ") + QDir(patchesFolder()).relativeFilePath(*filed)};
}

// ---- The save for a measurement ----

Task<std::optional<QString>> CaptureSons::enregistrerPourMesure(QString nom, QString piste,
                                                                std::optional<int> index) {
    const auto running = LogicAX::app();
    if (!running) co_return std::nullopt;
    logic = std::make_shared<RunningApplication>(*running);
    enteteCapture.reset();
    verifierPiste = false;
    // An empty piste means the current selection, whatever it is; declinedSave then has no track
    // to compare with.
    pisteAttendue = piste.isEmpty() ? std::nullopt : std::optional<QString>(piste);
    PatchTrackMaker maker;
    const QString start =
        QStringLiteral("mesure : enregistrement du patch temporaire « ") + nom + QStringLiteral(" »");

    std::optional<QString> result;
    if (piste.isEmpty()) {
        writeTrace(lcReportLog(), start);
        result = co_await enregistrerPatch(maker, nom);
    } else {
        const QString key = fold(piste);
        // Up to three rounds of reading the headers and selecting the target, until it is the one
        // selected track. Headers are read anew each round because a selection changes them.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QList<EntetePiste> headers = co_await maker.entetesPistes();
            const EntetePiste* target = nullptr;
            // The target is chosen by falling certainty: index and name together, then a selected
            // track of that name, then the first of that name. With two tracks called "Piano" at 3
            // and 7, index 7 picks the second; an index whose name does not match is ignored.
            if (index)
                for (const EntetePiste& h : headers)
                    if (h.index == *index && fold(h.nom) == key) {
                        target = &h;
                        break;
                    }
            if (!target)
                for (const EntetePiste& h : headers)
                    if (h.selectionnee && fold(h.nom) == key) {
                        target = &h;
                        break;
                    }
            if (!target)
                for (const EntetePiste& h : headers)
                    if (fold(h.nom) == key) {
                        target = &h;
                        break;
                    }
            // No track has this name. The check after the loop then reports it and nothing is
            // saved.
            if (!target) break;
            const auto selected = std::count_if(headers.begin(), headers.end(),
                                                [](const EntetePiste& h) { return h.selectionnee; });
            const auto only = std::find_if(headers.begin(), headers.end(),
                                           [](const EntetePiste& h) { return h.selectionnee; });
            // The count is tested first because only may be the end iterator when nothing is
            // selected.
            if (selected == 1 && only->index == target->index) break;
            writeTrace(
                lcReportLog(),
                QStringLiteral("mesure : %1 piste(s) sélectionnée(s), on ne garde que « ").arg(selected) +
                    piste + QStringLiteral(" » (essai %1)").arg(attempt + 1));
            // target points into this round's headers, so that list must live until the selection
            // has finished.
            co_await maker.selectionnerPiste(*target, true);
            co_await vl::sleep(0.6);
        }
        // Reads the headers once more, since the last round may have ended with a selection that
        // was not checked. The save goes on only with a single selected track of the right name.
        const QList<EntetePiste> headers = co_await maker.entetesPistes();
        QList<EntetePiste> selected;
        for (const EntetePiste& h : headers)
            if (h.selectionnee) selected.append(h);
        if (selected.size() != 1 || fold(selected.first().nom) != key) {
            QStringList names;
            for (const EntetePiste& h : selected)
                names.append(h.nom);
            writeTrace(lcReportLog(), QStringLiteral("mesure : impossible de sélectionner « ") + piste +
                                          QStringLiteral(" » seule (sélection : ") +
                                          names.join(QStringLiteral(", ")) +
                                          QStringLiteral(") — rien enregistré"));
            KontaktLecture::vider();
            pisteAttendue.reset();
            co_return std::nullopt;
        }
        // Hands the checked header to menuEnregistrerPatch, which then does not search for a
        // selected track of its own.
        enteteCapture = selected.first();
        writeTrace(lcReportLog(), start);
        result = co_await enregistrerPatch(maker, nom);
    }
    writeTrace(lcReportLog(),
               QStringLiteral("mesure : patch ") +
                   (result ? QStringLiteral("écrit : ") + *result : QStringLiteral("NON enregistré")));
    KontaktLecture::vider();
    // Cleared so that a later save into the library is not compared with this track.
    pisteAttendue.reset();
    co_return result;
}

} // namespace vl
