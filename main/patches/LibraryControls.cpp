/*
 * Finds and drives the search field of Logic's Library through accessibility elements, and shows
 * or hides the panel through menu titles in three languages. librarySearch() tries the quick
 * sources first (cached element, remembered position, grid of points), then menu toggles and tree
 * walks, and retenir() keeps the result for the next search. The menu path that opened the panel
 * is left with m_maker, and toggleBrowser() takes it from there to close the panel. setSearch()
 * and resultRows() work on a field found earlier.
 */
#include "LibraryControls.h"

#include "PatchSearchRules.h"
#include "TrackCreationEnvironment.h"

#include "logic/DriverElements.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "logic/PluginOpener.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "input/Input.h"

#include <deque>

namespace vl {

namespace {

using namespace vl::ax::attr;
using driver::frame;
using driver::kids;
using driver::label;
using driver::lire;
using driver::str;

const QString kPlaceholder = QStringLiteral("AXPlaceholderValue");
// Defaults keys for the centre of the field as last seen: retenir() writes them and chercher()
// reads them.
const QString kKeyX = QStringLiteral("champBibliothequeX");
const QString kKeyY = QStringLiteral("champBibliothequeY");

QStringList path(std::initializer_list<const char*> titles) {
    QStringList out;
    for (const char* t : titles)
        out.append(QString::fromUtf8(t));
    return out;
}

QString joined(const QStringList& titles) {
    return titles.join(QStringLiteral(" ▸ "));
}

} // namespace

const QList<QStringList>& LibraryControls::afficherBibliotheque() {
    // One language can appear twice, as titles differ by an article or a capital letter; users of
    // the list try its entries in order.
    static const QList<QStringList> paths{
        path({"Présentation", "Afficher Bibliothèque"}), path({"View", "Show Library"}),
        path({"Visualización", "Mostrar Biblioteca"}), path({"Présentation", "Afficher la Bibliothèque"}),
        path({"Visualización", "Mostrar biblioteca"})};
    return paths;
}

const QList<QStringList>& LibraryControls::masquerBibliotheque() {
    static const QList<QStringList> paths{
        path({"Présentation", "Masquer Bibliothèque"}), path({"View", "Hide Library"}),
        path({"Visualización", "Ocultar Biblioteca"}), path({"Présentation", "Masquer la Bibliothèque"}),
        path({"Visualización", "Ocultar biblioteca"})};
    return paths;
}

const QList<QStringList>& LibraryControls::browserMenus() {
    // These titles have no show or hide verb, so callers read the item's check mark to learn
    // whether the panel is open.
    static const QList<QStringList> paths{path({"Présentation", "Bibliothèque"}),
                                          path({"View", "Library"}),
                                          path({"Visualización", "Biblioteca"}),
                                          path({"Présentation", "Navigateur"}),
                                          path({"View", "Browser"}),
                                          path({"Visualización", "Explorador"})};
    return paths;
}

ax::Element& LibraryControls::cachedField() {
    // Static, so the found field is shared by all instances and outlives the one that found it.
    static ax::Element field;
    return field;
}

bool LibraryControls::isSearchField(const ax::Element& el) {
    const QString role = str(el, kRole);
    // A search field can report itself by its role, or as a text field with the search subrole;
    // both forms count.
    return role == ax::role::kSearchField ||
           (role == ax::role::kTextField && str(el, kSubrole) == ax::role::kSearchField);
}

QList<ax::Element> LibraryControls::all(const ax::Element& root, int limit, double seconds,
                                        const QStringList& skip,
                                        const std::function<bool(const ax::Element&)>& match) {
    return driver::all(m_maker.context().log(), root, limit, seconds, skip, match);
}

// Replaces the text much as typing would: focus the field, select its whole value, then overwrite
// the selection. For a field holding "Bass" the selected range is 0 to 4.
void LibraryControls::setSearch(const ax::Element& field, const QString& text) {
    field.setAttributeValue(kFocused, true);
    const QString value = str(field, kValue);
    field.setAttributeValue(kSelectedTextRange, ax::Range{0, value.size()});
    field.setAttributeValue(kSelectedText, text);
    // The field is read back, because it may not have taken the replacement; only then is the
    // value set directly and confirmed.
    if (str(field, kValue) == text) return;
    field.setAttributeValue(kValue, text);
    field.performAction(ax::action::kConfirm);
}

// Counts the layout items in the window whose label quotes the key, as headerQuotes() decides.
int LibraryControls::headerCount(const QString& key, const ax::Element& window) {
    return int(all(window, 80000, 2.5, {}, [&](const ax::Element& el) {
                   return str(el, kRole) == ax::role::kLayoutItem &&
                          PatchSearch::headerQuotes(label(el), key);
               }).size());
}

// ---- The Library's search field ----

ax::Element LibraryControls::fieldAround(const ax::Element& el, QStringList* levels) {
    ax::Element current = el;
    // Tests the element itself and up to three ancestors, and stops early when a parent is
    // missing. The last round asks for no further parent, as it would not be tested.
    for (int level = 0; level < 4 && current; ++level) {
        if (isSearchField(current)) return current;
        // Collects role and subrole of each rejected level, which chercher() writes to the trace.
        if (levels) levels->append(str(current, kRole) + QLatin1Char('/') + str(current, kSubrole));
        if (level < 3) current = lire(current, kParent).toElement();
    }
    return {};
}

void LibraryControls::retenir(const ax::Element& field) {
    cachedField() = field;
    // Without a frame the element is still cached, and the position stored earlier stays in place.
    if (const auto f = frame(field)) {
        Defaults::current().setValue(kKeyX, f->center().x());
        Defaults::current().setValue(kKeyY, f->center().y());
    }
}

// Each pass tries the remembered point, then a grid over the window. It needs m_window, which
// librarySearch() sets. Pauses fall only between passes: eight passes wait 7 × 0.35 = 2.45 s, a
// single pass not at all.
Task<ax::Element> LibraryControls::chercher(int passes) {
    const ax::Element& app = m_maker.app();
    for (int pass = 0; pass < passes; ++pass) {
        Defaults& defaults = Defaults::current();
        if (!defaults.contains(kKeyX)) {
            m_maker.trace(QStringLiteral("position du champ : pas encore connue"));
        } else {
            const double x = defaults.doubleValue(kKeyX), y = defaults.doubleValue(kKeyY);
            const QString at = QStringLiteral("position %1,%2 : ").arg(qint64(x)).arg(qint64(y));
            ax::Element hit;
            const ax::Error error = app.elementAtPosition(QPointF(x, y), hit);
            if (error != ax::Error::success || !hit) {
                m_maker.trace(at + QStringLiteral("Logic ne répond pas (%1)").arg(int(error)));
            } else {
                QStringList levels;
                // The hit can be an element inside the field, so the search climbs from it to its
                // ancestors.
                if (const ax::Element field = fieldAround(hit, &levels)) {
                    m_maker.trace(QStringLiteral("champ de recherche repris à sa place habituelle"));
                    retenir(field);
                    co_return field;
                }
                m_maker.trace(at + QStringLiteral("pas le champ (") + levels.join(QStringLiteral(" < ")) +
                              QLatin1Char(')'));
            }
        }
        // A window without a frame gives no grid, and the pass relies on the remembered point
        // alone.
        if (const auto wf = frame(m_window)) {
            for (const QPointF& p : PatchSearch::sweepGrid(*wf)) {
                ax::Element hit;
                if (app.elementAtPosition(p, hit) != ax::Error::success || !hit) continue;
                if (const ax::Element field = fieldAround(hit, nullptr)) {
                    m_maker.trace(QStringLiteral("champ de recherche trouvé par balayage (%1,%2)")
                                      .arg(qint64(p.x()))
                                      .arg(qint64(p.y())));
                    retenir(field);
                    co_return field;
                }
            }
        }
        if (pass < passes - 1) co_await vl::sleep(0.35);
    }
    co_return ax::Element();
}

ax::Element LibraryControls::choose(const QList<ax::Element>& fields) {
    QList<PatchSearch::FieldFacts> facts;
    for (const ax::Element& f : fields)
        facts.append({str(f, kPlaceholder), label(f), str(f, kHelp), frame(f)});
    // The facts are in the order of the fields, so the index fits both lists; a negative one means
    // that none suits and gives an empty element.
    const int i = PatchSearch::chooseField(facts);
    return i < 0 ? ax::Element() : fields[i];
}

// The window is taken by value because the coroutine uses it after suspending. shown is a
// reference, so the caller's variable must live until the task has finished.
Task<ax::Element> LibraryControls::librarySearch(ax::Element w, bool& shown) {
    m_window = w;
    const ax::Element cached = cachedField();
    if (cached) {
        const auto f = frame(cached);
        const QString role = str(cached, kRole);
        // A cached element can outlast its panel, so it counts only while it reports a frame wider
        // than 20 and a text or search role.
        if (f && f->width() > 20 && (role == ax::role::kSearchField || role == ax::role::kTextField)) {
            m_maker.trace(QStringLiteral("champ de recherche repris (déjà trouvé)"));
            co_return cached;
        }
    }
    // One pass without waiting, before any menu is touched: an open panel may already show the
    // field.
    if (ax::Element field = co_await chercher(1)) co_return field;

    // Both show and hide titles are listed, because the one present depends on the panel's state.
    // If the panel was open but the field was missed, the first try hides it and the second shows
    // it again.
    const QList<QStringList> toggles = afficherBibliotheque() + masquerBibliotheque();
    for (int essai = 1; essai <= 2; ++essai) {
        const QStringList* chosen = nullptr;
        for (const QStringList& p : toggles) {
            if (m_maker.windows().menuItem(p)) {
                chosen = &p;
                break;
            }
        }
        // With no such item, or a refused press, repeating would not help; the search goes on with
        // the tree walk.
        if (!chosen || !m_maker.windows().menuItem(*chosen).press()) break;
        // A press reverses the state, whichever title was found, so the flag is flipped and not
        // set.
        shown = !shown;
        m_maker.trace(QStringLiteral("Bibliothèque basculée (« ") + chosen->last() +
                      QStringLiteral(" »), essai ") + QString::number(essai));
        if (ax::Element field = co_await chercher(8)) co_return field;
    }

    const auto predicate = [](const ax::Element& el) { return isSearchField(el); };
    // The first walk leaves out the environment's skip zones and has a shorter time limit than the
    // last one.
    QList<ax::Element> found = all(w, 80000, 3, TrackCreationEnvironment::current().skipZones(), predicate);
    if (!found.isEmpty()) {
        const ax::Element field = choose(found);
        retenir(field);
        co_return field;
    }

    for (const QStringList& p : browserMenus()) {
        const ax::Element item = m_maker.windows().menuItem(p);
        if (!item) continue;
        // A check mark means the panel is already open, and pressing the item would close it.
        if (!str(item, kMenuItemMarkChar).isEmpty()) continue;
        const ax::Element again = m_maker.windows().menuItem(p);
        if (!again) {
            shown = false;
            continue;
        }
        shown = again.press();
        if (!shown) continue;
        // Remembered so that toggleBrowser() can close the panel with the same item that opened
        // it.
        m_maker.setCheminOuverture(p);
        m_maker.trace(QStringLiteral("panneau ouvert : ") + joined(p));
        break;
    }
    // Gives a newly opened panel time to appear in the tree before the last walk.
    co_await vl::sleep(1.2);

    // The last walk skips nothing and may take 5 s instead of 3, so it also reaches the zones left
    // out before.
    found = all(w, 80000, 5, {}, predicate);
    if (found.isEmpty()) co_return ax::Element();
    const ax::Element field = choose(found);
    retenir(field);
    co_return field;
}

// ---- Panel controls ----

bool LibraryControls::pressPath(const QStringList& p) {
    return m_maker.windows().menuItem(p).press();
}

// Closes the panel with the first press that succeeds, going from the most certain item to the
// least: the path that opened it, the known hide titles, a keyword search of the menu bar, the
// show titles, and last a ticked browser item.
void LibraryControls::toggleBrowser() {
    if (const auto chemin = m_maker.cheminOuverture()) {
        const QStringList p = *chemin;
        // Cleared before the press, so a path that no longer works is used once and then
        // forgotten.
        m_maker.setCheminOuverture(std::nullopt);
        if (pressPath(p)) {
            m_maker.trace(QStringLiteral("Bibliothèque refermée (bascule « ") + joined(p) +
                          QStringLiteral(" »)"));
            return;
        }
    }
    for (const QStringList& p : masquerBibliotheque()) {
        if (pressPath(p)) {
            m_maker.trace(QStringLiteral("Bibliothèque refermée (") + joined(p) + QLatin1Char(')'));
            return;
        }
    }
    // Catches hide items whose exact wording is not in the listed paths, by looking for keywords
    // inside the view menu.
    if (const ax::Element bar = lire(m_maker.app(), kMenuBar).toElement()) {
        static const QStringList views{QStringLiteral("présentation"), QStringLiteral("view"),
                                       QStringLiteral("visualización"), QStringLiteral("presentation")};
        for (const ax::Element& top : kids(bar)) {
            if (!views.contains(PatchSearch::norm(label(top)))) continue;
            for (const ax::Element& menu : kids(top)) {
                bool done = false;
                for (const ax::Element& item : kids(menu)) {
                    const QString l = PatchSearch::norm(label(item));
                    const bool hide = l.startsWith(QStringLiteral("masquer")) ||
                                      l.startsWith(QStringLiteral("hide")) ||
                                      l.startsWith(QStringLiteral("ocultar"));
                    const bool library = l.contains(QStringLiteral("biblioth")) ||
                                         l.contains(QStringLiteral("library")) ||
                                         l.contains(QStringLiteral("bibliot"));
                    // Both words are needed: "Hide Library" passes, while "Hide Toolbar" has the
                    // verb but not the panel.
                    if (!hide || !library) continue;
                    if (item.press()) {
                        m_maker.trace(QStringLiteral("Bibliothèque refermée (« ") + label(item) +
                                      QStringLiteral(" »)"));
                        return;
                    }
                    // Reached when the matching item refused the press; the rest of this title's
                    // menus is given up, and the loop moves on to the next title.
                    done = true;
                    break;
                }
                if (done) break;
            }
        }
    }
    // Comes after the hide titles because the item is used here as a plain toggle, with no check
    // of the panel's state.
    for (const QStringList& p : afficherBibliotheque()) {
        if (pressPath(p)) {
            m_maker.trace(QStringLiteral("Bibliothèque refermée (bascule « ") + p.last() +
                          QStringLiteral(" »)"));
            return;
        }
    }
    for (const QStringList& p : browserMenus()) {
        const ax::Element item = m_maker.windows().menuItem(p);
        // Without a check mark the panel is closed, and a press would open it.
        if (!item || str(item, kMenuItemMarkChar).isEmpty()) continue;
        if (item.press()) {
            m_maker.trace(QStringLiteral("Bibliothèque refermée (« ") + joined(p) + QStringLiteral(" »)"));
            return;
        }
    }
    // Nothing could be pressed; the trace is the only sign of it, as the method returns no result.
    m_maker.trace(QStringLiteral("⚠︎ Bibliothèque : aucun article de menu pour la refermer"));
}

// Looks for a button whose label has both a removing verb and the word for filter in one language,
// such as "Clear Filter", and presses the first. True means that a button was found, not that the
// press had an effect.
bool LibraryControls::clearNavigatorFilters(const ax::Element& root) {
    const QList<ax::Element> buttons = all(root, 500, 2, {}, [](const ax::Element& el) {
        if (str(el, kRole) != ax::role::kButton) return false;
        const QString l = label(el).toLower();
        auto has = [&](const char* w) { return l.contains(QString::fromUtf8(w)); };
        return (has("supprimer") && has("filtre")) || ((has("clear") || has("remove")) && has("filter")) ||
               (has("eliminar") && has("filtro"));
    });
    if (buttons.isEmpty()) return false;
    buttons.first().performAction(ax::action::kPress);
    m_maker.trace(QStringLiteral("Navigateur : filtres précédents enlevés"));
    return true;
}

QList<ax::Element> LibraryControls::resultRows(const ax::Element& field, const QString& name) {
    ax::Element root = field;
    // Climbs up to four parents to get a root that can hold the result list as well as the field.
    // A missing parent leaves the root where it is.
    for (int i = 0; i < 4; ++i)
        if (const ax::Element up = lire(root, kParent).toElement()) root = up;
    const QString key = PatchSearch::norm(name);
    const QList<ax::Element> rows = all(
        root, 8000, 2.5, {}, [](const ax::Element& el) { return str(el, kRole) == QStringLiteral("AXRow"); });
    QList<ax::Element> out;
    for (const ax::Element& row : rows) {
        // The time limit is so large that the element limit of 30 is what bounds the walk inside a
        // row.
        const QList<ax::Element> texts = all(row, 30, 1e9, {}, [&](const ax::Element& el) {
            const QString role = str(el, kRole);
            // Both sides are normalised and must then be equal, so a row that merely contains the
            // name is left out.
            return (role == ax::role::kStaticText || role == ax::role::kTextField) &&
                   PatchSearch::norm(str(el, kValue)) == key;
        });
        if (!texts.isEmpty()) out.append(row);
    }
    return out;
}

// Walks the window breadth first, collects the channel strip setting buttons by their help text
// and clicks just beside the leftmost. False means that none was found; true means that a click
// was sent.
bool LibraryControls::focusReglage(const ax::Element& window) {
    std::deque<ax::Element> queue{window};
    QList<ax::Element> candidates;
    const double start = vl::now();
    int visited = 0;
    while (!queue.empty() && visited < 60000) {
        // Running out of time ends the walk but keeps the candidates found so far.
        if (vl::now() - start >= 4) break;
        const ax::Element el = queue.front();
        queue.pop_front();
        ++visited;
        const QString role = LogicAX::str(el, kRole);
        if (role == ax::role::kButton) {
            const QString help = LogicAX::fold(LogicAX::str(el, kHelp));
            // The patterns have no capitals or accents because they are compared with folded text.
            if (help.startsWith(QStringLiteral("setting button")) ||
                help.startsWith(QStringLiteral("bouton reglage")) ||
                help.startsWith(QStringLiteral("boton ajuste")) ||
                help.contains(QStringLiteral("channel strip setting")) ||
                help.contains(QStringLiteral("reglages de tranche")) ||
                help.contains(QStringLiteral("ajustes de canal")))
                candidates.append(el);
        }
        // The contents of tables, outlines and lists are not queued, so long lists do not use up
        // the visit and time limits.
        if (role == ax::role::kTable || role == ax::role::kOutline || role == ax::role::kList) continue;
        for (const ax::Element& child :
             LogicAX::attr(el, kChildren).toElements().value_or(QList<ax::Element>()))
            queue.push_back(child);
    }
    if (candidates.isEmpty()) return false;
    int best = 0;
    for (int i = 1; i < candidates.size(); ++i)
        if (PluginOpener::frame(candidates[i]).x() < PluginOpener::frame(candidates[best]).x()) best = i;
    const QRectF f = PluginOpener::frame(candidates[best]);
    // The click lands 5 left of the button at mid-height, so not on the button itself: a frame at
    // (100, 40) with height 20 is clicked at (95, 50).
    Input::current().click(QPointF(f.x() - 5, f.center().y()));
    return true;
}

} // namespace vl
