/*
 * Adds a software instrument track in Logic and loads a patch on it, by driving Logic's menus,
 * fields and lists through accessibility elements and posted input. create runs the whole job: it
 * finds the project window, notes the count of like-named tracks when it will need it, adds the
 * track and looks for a search field. The kind of field found decides whether the Library path
 * goes on in create or the Browser path in createInNavigator. Both rely on the new track staying
 * selected, as loading and deletion act on the selection. The steps are traced for the reports.
 */
#include "PatchTrackCreation.h"

#include "PatchIndexer.h"
#include "PatchReports.h"
#include "PatchSearchRules.h"
#include "TrackCreationEnvironment.h"

#include "logic/DriverElements.h"
#include "logic/Gesture.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "texts/Texts.h"

#include "ax/Attributes.h"
#include "ax/Trust.h"
#include "input/Input.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace vl {

namespace {

using namespace vl::ax::attr;
using driver::frame;
using driver::kids;
using driver::label;
using driver::lire;
using driver::str;
using PatchSearch::norm;

QStringList path(const char* menu, const char* item) {
    return {QString::fromUtf8(menu), QString::fromUtf8(item)};
}

// What became of the empty track, inside a failure's sentence.
QString removalNote(bool removed) {
    return removed ? vl::tr("empty track removed")
                   : vl::tr("the empty track could not be deleted: delete it in Logic");
}

// Clears the text and confirms it, so that the last patch's name does not go on filtering the
// list.
void emptyField(const ax::Element& field) {
    field.setAttributeValue(kValue, QString());
    field.performAction(ax::action::kConfirm);
}

} // namespace

// Menu paths in French, English and Spanish, tried in that order. The titles must be spelled as
// Logic shows them, down to the curly apostrophe in the French one.
const QList<QStringList>& TrackCreation::newTrackPaths() {
    static const QList<QStringList> paths{path("Piste", "Nouvelle piste d’instrument logiciel"),
                                          path("Track", "New Software Instrument Track"),
                                          path("Pista", "Nueva pista de instrumento de software")};
    return paths;
}

const QList<QStringList>& TrackCreation::browserPaths() {
    static const QList<QStringList> paths{path("Présentation", "Navigateur"), path("View", "Browser"),
                                          path("Visualización", "Explorador")};
    return paths;
}

const QList<QStringList>& TrackCreation::deletePaths() {
    static const QList<QStringList> paths{path("Piste", "Supprimer la piste"), path("Track", "Delete Track"),
                                          path("Pista", "Eliminar pista")};
    return paths;
}

// Tries the paths through the maker's menus first, then looks them up afresh from Logic's process
// id. It returns at the first press that is accepted, so one call presses at most one item
// successfully.
bool TrackCreation::creerPiste() {
    for (const QStringList& p : newTrackPaths())
        if (m_maker.windows().menuItem(p).press()) return true;
    const auto logic = LogicAX::app();
    if (!logic) return false;
    for (const QStringList& p : newTrackPaths())
        if (LogicAX::find(p, logic->processIdentifier()).press()) return true;
    return false;
}

// Searches Logic's windows, other than the project's, for the choice that limits a deletion to
// empty tracks. True means that the choice was pressed, not that the track is gone; deleteTrack
// counts the headers to learn that.
bool TrackCreation::answerDeleteDialog() {
    const ax::Element main = m_maker.windows().mainWindow();
    for (const ax::Element& window : m_maker.windows().windows()) {
        if (window == main) continue;
        const QList<ax::Element> controls = m_controls.all(window, 400, 1, {}, [](const ax::Element& el) {
            const QString role = str(el, kRole);
            return role == ax::role::kRadioButton || role == ax::role::kButton;
        });
        ax::Element onlyEmpty, ok;
        for (const ax::Element& el : controls) {
            const QString title = LogicAX::fold(str(el, kTitle));
            if (str(el, kRole) == ax::role::kRadioButton) {
                if (!onlyEmpty && PatchSearch::onlyEmptyChoice(title)) onlyEmpty = el;
            } else if (!ok && title == QStringLiteral("ok")) {
                ok = el;
            }
        }
        // A window without that choice belongs to some other question, so its OK button is left
        // alone.
        if (!onlyEmpty) continue;
        // Only the empty tracks: should the selection have moved, nothing with content goes.
        onlyEmpty.performAction(ax::action::kPress);
        if (ok) ok.performAction(ax::action::kPress);
        m_maker.trace(QStringLiteral("suppression confirmée : pistes vides uniquement"));
        return true;
    }
    return false;
}

// Deletes the selected track, taken to be the one this job added, and judges success by the number
// of headers: 8 before must become 7. The caller words its message by the result.
Task<bool> TrackCreation::deleteTrack() {
    const QList<EntetePiste> before = co_await m_maker.entetesPistes();
    const auto selected =
        std::count_if(before.begin(), before.end(), [](const EntetePiste& h) { return h.selectionnee; });
    // The menu acts on the whole selection. With none or several tracks selected it could not be
    // aimed at the new one, so nothing is pressed.
    if (selected != 1) {
        m_maker.trace(QStringLiteral("suppression : %1 pistes sélectionnées, rien supprimé").arg(selected));
        co_return false;
    }
    bool pressedDelete = false;
    for (const QStringList& p : deletePaths())
        if (m_maker.windows().menuItem(p).press()) {
            pressedDelete = true;
            break;
        }
    if (!pressedDelete) {
        m_maker.trace(QStringLiteral("suppression : menu Supprimer la piste introuvable"));
        co_return false;
    }
    // Logic asks before deleting, or deletes at once: look for its question a few times.
    bool gone = false;
    // Twelve waits of 0.25 s give Logic about 3 s, plus the time the headers take to read.
    for (int tries = 0; tries < 12 && !gone; ++tries) {
        co_await vl::sleep(0.25);
        if (answerDeleteDialog()) {
            co_await vl::sleep(0.5);
            gone = (co_await m_maker.entetesPistes()).size() == before.size() - 1;
            // Once the question has been answered, one last count decides; going on would search
            // for a dialog already dealt with.
            break;
        }
        gone = (co_await m_maker.entetesPistes()).size() == before.size() - 1;
    }
    m_maker.trace(gone ? QStringLiteral("piste vide supprimée") : QStringLiteral("piste vide toujours là"));
    co_return gone;
}

// Lists the menu bar's titles for the log, which shows the language Logic runs in when no known
// path matched.
QString TrackCreation::menuTitles() {
    QStringList titles;
    const ax::Element bar = lire(m_maker.app(), kMenuBar).toElement();
    for (const ax::Element& item : kids(bar))
        titles.append(label(item));
    return titles.join(QStringLiteral(" | "));
}

// The patch is taken by value, so it stays in the coroutine's frame across the sleeps. The
// returned pair holds the success flag and the sentence for the user.
Task<TrackCreation::Result> TrackCreation::create(TarnlyPatch patch) {
    const QString name = patch.name;
    if (!ax::isProcessTrusted(false))
        co_return Result{false, vl::tr("VelmorTarnly needs the Accessibility permission.")};
    const auto logic = LogicAX::app();
    if (!logic || !m_maker.context().openApp(true)) co_return Result{false, vl::tr("Logic is not open.")};
    startLog(name, logic->bundleIdentifier());
    DriverContext::activerLogic();

    const ax::Element window = m_maker.windows().mainWindow();
    if (!window) co_return Result{false, vl::tr("No Logic project window (“… - Tracks”) found.")};
    // The window is raised before the menus are used, with a short pause for it to come forward.
    window.performAction(ax::action::kRaise);
    co_await vl::sleep(0.15);
    m_maker.trace(QStringLiteral("fenêtre du projet trouvée"));

    const TrackCreationEnvironment& environment = TrackCreationEnvironment::current();
    // This serves the log only. Which path runs is settled later by the search field that is
    // found.
    bool hasBrowser = environment.logic13();
    for (const QStringList& p : browserPaths())
        if (!hasBrowser && m_maker.windows().menuItem(p)) hasBrowser = true;
    // Without a readable track name, the only sign of a loaded patch is one more header quoting
    // its name.
    const bool byCount = !environment.trackName().has_value();
    // Counted whenever the new track is to be recognised by counting, on both paths: an older
    // track quoting the name must not count for the new one.
    int before = 0;
    if (hasBrowser) m_maker.trace(QStringLiteral("Logic 13 (Navigateur)"));
    // Must be read before the track is added. With two “Cello” tracks already there, before is 2
    // and success needs a count of at least 3.
    if (byCount) before = m_controls.headerCount(norm(name), window);
    if (!hasBrowser || byCount) m_maker.trace(QStringLiteral("pistes portant ce nom avant : %1").arg(before));

    if (!co_await newTrack())
        co_return Result{false, vl::tr("Menu Track ▸ New Software Instrument Track not found.")};

    bool shown = false;
    // `shown` is filled by the call. When it is true, the ends of both paths toggle the browser
    // again after their work.
    const ax::Element field = co_await m_controls.librarySearch(window, shown);
    if (!field) {
        PatchReports::writeDiagnostic(
            m_maker, patch, QStringLiteral("champ de recherche de la Bibliothèque introuvable"), window, {});
        co_return Result{false,
                         vl::tr("Logic's Library search field (“Search Sounds”) not found. Report saved "
                                "(menu bar icon ▸ diagnostic ▸ Show Reports).")};
    }
    const QString placeholder = str(field, QStringLiteral("AXPlaceholderValue"));
    m_maker.trace(QStringLiteral("champ de recherche trouvé : « ") + placeholder + QStringLiteral(" »"));
    if (PatchSearch::isBrowserField(placeholder, label(field))) {
        Result result = co_await createInNavigator(patch, window, field, before, shown);
        co_return result;
    }

    const ax::Element row = co_await findResultRow(window, field, name);
    if (!row) {
        Result result = co_await notFound(patch, window, field, shown);
        co_return result;
    }
    // Selecting through the attribute is tried first; the mouse click at the row's centre stands
    // in only when Logic refuses it and the row has a frame.
    if (row.setAttributeValue(kSelected, true) != ax::Error::success)
        if (const auto f = frame(row)) Input::current().click(f->center());
    m_maker.trace(QStringLiteral("patch trouvé dans les résultats, ligne cliquée"));
    if (co_await patchLoaded(name, window, byCount, before)) {
        m_maker.trace(QStringLiteral("✓ piste renommée : patch chargé"));
        // Done before the toggle below, which may take the field away.
        emptyField(field);
        m_maker.trace(QStringLiteral("recherche de la Bibliothèque vidée"));
        if (shown) m_controls.toggleBrowser();
        co_await m_maker.windows().focusTracks(window);
        co_return Result{true, vl::tr("✓ New track “%@”", name)};
    }
    // Unlike in notFound, the track is kept: a row was chosen, and the patch may still finish
    // loading on it.
    m_maker.trace(QStringLiteral("délai dépassé : la piste n'a pas pris le nom du patch"));
    PatchReports::writeDiagnostic(m_maker, patch,
                                  QStringLiteral("ligne cliquée, mais la piste n'a pas pris le nom du patch"),
                                  window, field);
    if (shown) m_controls.toggleBrowser();
    co_return Result{false, vl::tr("“%@”: the track did not take the patch name (loading too long?).", name)};
}

// Moves the last job's steps into the earlier logs, then opens a new log. Two earlier logs are
// kept: with A and B stored and C just ended, adding C drops A and leaves B and C.
void TrackCreation::startLog(const QString& name, const QString& logicId) {
    if (!m_maker.steps().isEmpty()) {
        QStringList earlier = m_maker.precedents();
        earlier.append(m_maker.steps().join(QLatin1Char('\n')));
        while (earlier.size() > 2)
            earlier.removeFirst();
        // Stored before the log is cleared, since the steps are read from it.
        m_maker.setPrecedents(earlier);
        m_maker.context().log().clear();
    }
    m_maker.trace(QStringLiteral("début : « ") + name + QStringLiteral(" » · Logic ") +
                  (logicId.isEmpty() ? QStringLiteral("?") : logicId));
}

// Gives the menu a second chance after 0.5 s before failing. The 0.6 s after a press leaves Logic
// time to add and select the track before the search begins.
Task<bool> TrackCreation::newTrack() {
    if (creerPiste()) {
        co_await vl::sleep(0.6);
    } else {
        co_await vl::sleep(0.5);
        if (!creerPiste()) {
            m_maker.trace(
                QStringLiteral("menu Piste ▸ Nouvelle piste d'instrument logiciel introuvable · menus : ") +
                menuTitles());
            co_return false;
        }
        co_await vl::sleep(0.6);
    }
    m_maker.trace(QStringLiteral("nouvelle piste créée"));
    co_return true;
}

// Searches at most twice and returns the first matching row, or an empty element, which tests
// false. Each search reads the results up to 20 times, 0.2 s apart, so it lasts about 4 s plus
// reading time. The second search first selects the new track again, in case the Library was not
// following it.
Task<ax::Element> TrackCreation::findResultRow(ax::Element window, ax::Element field, QString name) {
    for (int search = 1; search <= 2; ++search) {
        if (search == 2) co_await searchAgainFromNewTrack(window, field);
        m_controls.setSearch(field, name);
        m_maker.trace(QStringLiteral("recherche tapée (essai %1)").arg(search));
        co_await vl::sleep(0.2);
        for (int polls = 0;; ++polls) {
            const QList<ax::Element> rows = m_controls.resultRows(field, name);
            if (!rows.isEmpty()) co_return rows.first();
            if (polls >= 19) break;
            co_await vl::sleep(0.2);
        }
    }
    co_return ax::Element();
}

Task<void> TrackCreation::searchAgainFromNewTrack(ax::Element window, ax::Element field) {
    const QList<EntetePiste> headers = co_await m_maker.entetesPistes();
    if (!headers.isEmpty()) {
        // The selected header is taken as the new track's; the last one in the list stands in when
        // none is marked as selected.
        EntetePiste chosen = headers.last();
        for (const EntetePiste& h : headers)
            if (h.selectionnee) {
                chosen = h;
                break;
            }
        co_await m_maker.selectionnerPiste(chosen, true);
        m_maker.trace(QStringLiteral("clic sur l'en-tête de la nouvelle piste « ") + chosen.nom +
                      QStringLiteral(" »"));
        co_await vl::sleep(0.5);
    } else {
        m_maker.trace(
            QStringLiteral("en-tête de la nouvelle piste introuvable (%1 en-têtes lus)").arg(headers.size()));
    }
    // Brings the Library back to the track's instrument setting before the name is typed again;
    // when the button is not found the search still goes on.
    if (m_controls.focusReglage(window)) {
        m_maker.trace(QStringLiteral("focus de la Bibliothèque ramené sur Réglage"));
        co_await vl::sleep(0.6);
    } else {
        m_maker.trace(QStringLiteral("bouton Réglage de l'inspecteur introuvable"));
    }
    emptyField(field);
    co_await vl::sleep(0.4);
}

Task<TrackCreation::Result> TrackCreation::notFound(TarnlyPatch patch, ax::Element window, ax::Element field,
                                                    bool shown) {
    const QString name = patch.name;
    // Written first, while Logic still shows the failed search; deleting the track and toggling
    // the browser would change what the report records.
    PatchReports::writeDiagnostic(
        m_maker, patch, QStringLiteral("patch introuvable dans les résultats de recherche"), window, field);
    const bool removed = co_await deleteTrack();
    if (shown) m_controls.toggleBrowser();
    // The two sentences differ only in what became of the empty track. Patches that are not
    // Apple's, or whose index could not be read, get the general message below.
    if (forgetApplePatch(patch))
        co_return Result{false, removed ? vl::tr("“%@” isn't installed in Logic (sound pack not downloaded): "
                                                 "removed from the list.",
                                                 name)
                                        : vl::tr("“%@” isn't installed in Logic (sound pack not downloaded): "
                                                 "removed from the list. The empty track could not be "
                                                 "deleted: delete it in Logic.",
                                                 name)};
    co_return Result{false,
                     vl::tr("“%@” was not found in Logic's Library (%@).", name, removalNote(removed))};
}

bool TrackCreation::forgetApplePatch(const TarnlyPatch& patch) {
    // Only patches inside an application bundle are dropped from the index; a user's own patch
    // stays listed after a failed search.
    if (!patch.path.contains(QStringLiteral("/Contents/Resources/Patches/"))) return false;
    const QString indexPath = QDir(PatchIndexer::folder()).filePath(QStringLiteral("patches-apple.tsv"));
    QFile file(indexPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString index = QString::fromUtf8(file.readAll());
    file.close();
    // QSaveFile writes beside the index and replaces it at commit, so an interrupted write leaves
    // the old list whole.
    QSaveFile out(indexPath);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(PatchSearch::withoutPatch(index, patch.path).toUtf8());
        out.commit();
    }
    m_maker.trace(
        QStringLiteral("patch Apple retiré de la liste de Tarnly (absent de la Bibliothèque de Logic)"));
    return true;
}

// Checks every 0.5 s whether the track has taken the patch's name, for about 20 s. The time limit
// is tested after the check, so a name that appears during the last wait still counts.
Task<bool> TrackCreation::patchLoaded(QString name, ax::Element window, bool byCount, int before) {
    const TrackCreationEnvironment& environment = TrackCreationEnvironment::current();
    const double clickedAt = vl::now();
    // Starts as a text unlikely to be a track name, so the first name read is traced. Later only
    // changes are, which spares the log some 40 equal lines in a full wait.
    QString lastSeen = QStringLiteral("?");
    for (;;) {
        co_await vl::sleep(0.5);
        bool loaded = false;
        if (byCount) {
            loaded = m_controls.headerCount(norm(name), window) > before;
        } else {
            const QString selected = environment.trackName().value_or(QString());
            if (selected != lastSeen) {
                m_maker.trace(QStringLiteral("piste sélectionnée : « ") + selected + QStringLiteral(" »"));
                lastSeen = selected;
            }
            loaded = PatchSearch::loadedAs(selected, name);
        }
        if (loaded) co_return true;
        if (vl::now() - clickedAt >= 20) co_return false;
    }
}

// ---- The Browser ----

TrackCreation::Result TrackCreation::finish(bool ok, const QString& message, const ax::Element& w,
                                            bool shownByUs, double start) {
    // Common end of the Browser path. The browser is toggled before the focus goes to the tracks,
    // so that the toggle cannot take it away again; a failure leaves the focus alone.
    if (shownByUs) m_controls.toggleBrowser();
    if (ok)
        m_maker.trace(QStringLiteral("✓ terminé en %1 s").arg(qint64(vl::now() - start)));
    else
        m_maker.trace(QStringLiteral("échec : ") + message);
    if (ok) m_maker.windows().focusTracksSoon(w);
    return {ok, message};
}

// Types the name, turns it into a “name contains” filter, checks that filter, then selects the
// matching row and waits for the track to take the patch. All its time limits count from `start`,
// not from the step they guard: no row search begins after 25 s, and the wait for the patch ends
// at 45 s.
Task<TrackCreation::Result> TrackCreation::createInNavigator(TarnlyPatch patch, ax::Element w,
                                                             ax::Element field, int before, bool shownByUs) {
    const QString name = patch.name;
    const double start = vl::now();
    const auto logic = LogicAX::app();
    if (!logic) co_return Result{false, vl::tr("Logic is not open.")};
    const ax::Pid pid = logic->processIdentifier();
    auto elapsed = [start] { return vl::now() - start; };

    // Climbs up to six parents from the field to reach a container that also holds the filter
    // buttons and the result tables. Where there is no parent, the last element found stays the
    // root.
    ax::Element root = field;
    for (int i = 0; i < 6; ++i)
        if (const ax::Element up = lire(root, kParent).toElement()) root = up;
    // Filters left from an earlier search would narrow this one too; the pause is needed only when
    // some were removed.
    if (m_controls.clearNavigatorFilters(root)) co_await vl::sleep(0.3);

    m_controls.setSearch(field, name);
    m_maker.trace(QStringLiteral("Navigateur : nom tapé"));
    co_await vl::sleep(0.5);

    const auto isSuggestion = [](const ax::Element& el) {
        return PatchSearch::suggestionMatches(label(el), str(el, kValue), str(el, kTitle),
                                              PatchSearch::nameContainsWords());
    };
    ax::Element suggestion;
    // The suggestion is sought from the likeliest place to the widest: Logic's other windows, then
    // a menu directly under the application, then the project window itself, whose tree is the
    // largest.
    for (const ax::Element& window : m_maker.windows().windows()) {
        if (window == w) continue;
        const QList<ax::Element> found = m_controls.all(window, 600, 2, {}, isSuggestion);
        if (!found.isEmpty()) {
            suggestion = found.first();
            break;
        }
    }
    if (!suggestion && m_maker.app()) {
        for (const ax::Element& child : kids(m_maker.app())) {
            if (str(child, kRole) != ax::role::kMenu) continue;
            const QList<ax::Element> found = m_controls.all(child, 200, 1, {}, isSuggestion);
            if (!found.isEmpty()) suggestion = found.first();
            // Only the first menu is searched, whether or not it holds the suggestion.
            break;
        }
    }
    if (!suggestion) {
        const QList<ax::Element> found = m_controls.all(w, 2500, 3, {}, isSuggestion);
        if (!found.isEmpty()) suggestion = found.first();
    }
    if (suggestion) {
        // Read before the press, which may close the pop-up that holds it.
        const QString role = str(suggestion, kRole);
        const auto f = frame(suggestion);
        if (!suggestion.press() && f) Input::current().click(f->center());
        m_maker.trace(QStringLiteral("Navigateur : « Le nom contient » choisi (") + role + QLatin1Char(')'));
    } else {
        // Key 125 is the down arrow and 36 is Return, each sent as a press and a release. Nothing
        // tells here whether the choice worked; the check of the filter labels below finds out.
        Input& input = Input::current();
        input.postKeyToProcess(pid, 125, true);
        input.postKeyToProcess(pid, 125, false);
        co_await vl::sleep(0.15);
        input.postKeyToProcess(pid, 36, true);
        input.postKeyToProcess(pid, 36, false);
        m_maker.trace(QStringLiteral(
            "Navigateur : « Le nom contient » introuvable, choix au clavier (flèche bas, Entrée)"));
    }
    co_await vl::sleep(0.8);

    // Collects the labels of the buttons around the field, leaving out the unnamed ones and those
    // that speak of filters in general, so that a filter made from the patch's name stands out.
    QStringList kept;
    for (const ax::Element& button : m_controls.all(
             root, 500, 2, {}, [](const ax::Element& el) { return str(el, kRole) == ax::role::kButton; })) {
        const QString l = label(button);
        const QString lower = l.toLower();
        if (l.isEmpty() || lower.contains(QStringLiteral("filtre")) ||
            lower.contains(QStringLiteral("filter")) || lower.contains(QStringLiteral("filtro")))
            continue;
        kept.append(l);
    }
    m_maker.trace(QStringLiteral("Navigateur : étiquettes de filtre : ") +
                  kept.mid(0, 6).join(QStringLiteral(" | ")));
    const QString key = norm(name);
    // Without a label equal to the name the list is not narrowed to it, so the job stops before a
    // row is clicked. For “Cello 2”, a label “cello 2” passes and “Cello” does not.
    if (std::none_of(kept.begin(), kept.end(), [&](const QString& l) { return norm(l) == key; })) {
        PatchReports::writeNavigatorTree(m_maker, patch, root, {});
        m_controls.clearNavigatorFilters(root);
        const bool removed = co_await deleteTrack();
        co_return finish(
            false,
            vl::tr("Logic's Browser did not filter on “%@” (%@). Report saved.", name, removalNote(removed)),
            w, shownByUs, start);
    }

    ax::Element row, text;
    // Up to three passes, 0.8 s apart, as the filtered list may still be filling.
    for (int attempt = 1; attempt <= 3 && !row; ++attempt) {
        if (elapsed() >= 25) break;
        const QList<ax::Element> tables = m_controls.all(root, 800, 3, {}, [](const ax::Element& el) {
            const QString role = str(el, kRole);
            return role == ax::role::kTable || role == ax::role::kOutline;
        });
        for (const ax::Element& table : tables) {
            int rows = 0;
            for (const ax::Element& candidate : kids(table)) {
                if (str(candidate, kRole) != QStringLiteral("AXRow")) continue;
                // Reads at most 60 rows of each table, which bounds the time spent on a long list.
                if (++rows > 60) break;
                const QList<ax::Element> texts =
                    m_controls.all(candidate, 40, 1e9, {}, [&](const ax::Element& el) {
                        // The whole name must be equal, so “Cello Solo” is not taken for “Cello”.
                        return str(el, kRole) == ax::role::kStaticText && norm(str(el, kValue)) == key;
                    });
                if (!texts.isEmpty()) {
                    row = candidate;
                    text = texts.first();
                    break;
                }
            }
            if (row) break;
        }
        if (!row) co_await vl::sleep(0.8);
    }
    // Written whether or not a row was found, because the later message about a track that did not
    // take the patch also speaks of a saved report.
    PatchReports::writeNavigatorTree(m_maker, patch, root, row);
    const auto rowFrame = row ? frame(row) : std::nullopt;
    // A row without a frame gives no point to click, so it counts as not found.
    if (!row || !rowFrame) {
        const bool removed = co_await deleteTrack();
        co_return finish(
            false,
            vl::tr("“%@” was not found in Logic's Browser (%@). Report saved.", name, removalNote(removed)),
            w, shownByUs, start);
    }

    const auto textFrame = frame(text);
    // The name's own centre is preferred to the row's. The point is kept for the double-click
    // later, which does not read the frame again.
    const QPointF point = textFrame ? textFrame->center() : rowFrame->center();
    m_maker.trace(QStringLiteral("Navigateur : ligne du patch trouvée, sélection puis clic"));
    row.setAttributeValue(kSelected, true);
    Input::current().click(point);

    const QString notTaken =
        vl::tr("“%@”: clicked in Logic's Browser but the track did not take the patch. Report saved.", name);
    if (elapsed() >= 45) co_return finish(false, notTaken, w, shownByUs, start);
    bool doubleClicked = false;
    const TrackCreationEnvironment& environment = TrackCreationEnvironment::current();
    // Looks every 0.4 s for the patch on the track and double-clicks once if it has not come after
    // 16 s. With the row clicked at 5 s, the single click has about 11 s to work and the
    // double-click up to 29 s more.
    for (;;) {
        co_await vl::sleep(0.4);
        bool taken = false;
        // The selected track's name is used when it can be read; otherwise one more header quoting
        // the patch must have appeared.
        if (const auto selected = environment.trackName())
            taken = PatchSearch::takenAs(*selected, name);
        else
            taken = m_controls.headerCount(key, w) > before;
        if (taken) co_return finish(true, vl::tr("✓ New track “%@”", name), w, shownByUs, start);
        if (!doubleClicked && elapsed() > 16) {
            m_maker.trace(QStringLiteral("Navigateur : double-clic"));
            co_await Gesture::doubleClick(point);
            if (elapsed() >= 45) break;
            doubleClicked = true;
            // Returns to the wait, so that the double-click has time to act before the next check.
            continue;
        }
        if (elapsed() >= 45) break;
    }
    co_return finish(false, notTaken, w, shownByUs, start);
}

// The creation object lives in this coroutine's frame. Awaiting create here, instead of returning
// its task, keeps the object alive until the job ends; `maker` is held by reference and must last
// as long.
Task<std::pair<bool, QString>> createPatchTrack(PatchTrackMaker& maker, TarnlyPatch patch) {
    TrackCreation creation(maker);
    co_return co_await creation.create(std::move(patch));
}

} // namespace vl
