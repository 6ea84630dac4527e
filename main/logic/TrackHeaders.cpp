/*
 * Reads Logic's track headers from its Accessibility tree and scrolls the track list to reach
 * those out of view. lireEntete turns one element into a record, entetesVisibles gathers the
 * records present now, and entetesPistes repeats that read between wheel steps, first upwards,
 * then downwards, merging by track number. A window search stores the headers' parent and scroll
 * area for later reads and wheel steps, so molette does nothing until such a search has found the
 * area. The wheel's sign is shared state as well: a correction made during one scan serves the
 * next.
 */
#include "TrackHeaders.h"

#include "DriverContext.h"
#include "DriverElements.h"
#include "LogicAX.h"
#include "LogicWindows.h"
#include "WheelRules.h"

#include "ax/Attributes.h"
#include "input/Input.h"

#include <QMap>

#include <algorithm>

namespace vl {

namespace {

using namespace vl::ax::attr;
using namespace vl::driver;

// Case counts and a prefix is enough: "Track 3" passes, "track 3" does not. The number and name
// are checked later, by analyserLibelle.
bool isHeaderWord(const QString& label) {
    return label.startsWith(QStringLiteral("Piste")) || label.startsWith(QStringLiteral("Track")) ||
           label.startsWith(QStringLiteral("Pista"));
}

// lowestIndex and highestIndex take the first and last entries, so a list has to be sorted here
// before it reaches them.
void trier(QList<EntetePiste>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const EntetePiste& a, const EntetePiste& b) { return a.index < b.index; });
}

// Lowest and highest numbers of a sorted list; 0 when it is empty.
QList<EntetePiste> selected(const QList<EntetePiste>& list) {
    QList<EntetePiste> chosen;
    for (const EntetePiste& h : list)
        if (h.selectionnee) chosen.append(h);
    return chosen;
}

int lowestIndex(const QList<EntetePiste>& list) {
    return list.isEmpty() ? 0 : list.first().index;
}
int highestIndex(const QList<EntetePiste>& list) {
    return list.isEmpty() ? 0 : list.last().index;
}

} // namespace

// Built on the first call and kept, so it holds what zonesIgnorees() returned at that moment.
const QStringList& TrackHeaders::sansEntetes() {
    static const QStringList words =
        LogicAX::zonesIgnorees() + QStringList{QStringLiteral("bibliotheque"),
                                               QStringLiteral("library"),
                                               QStringLiteral("biblioteca"),
                                               QStringLiteral("navigateur"),
                                               QStringLiteral("browser"),
                                               QStringLiteral("explorador"),
                                               QStringLiteral("smart controls"),
                                               QStringLiteral("commandes intelligentes"),
                                               QStringLiteral("controles inteligentes"),
                                               QStringLiteral("inspecteur"),
                                               QStringLiteral("inspector")};
    return words;
}

// Rejects in turn a wrong role, a label without a header word, a missing or too flat frame, and a
// label that analyserLibelle cannot split. Without `avecRetrait`, `pile` stays false even for a
// stack, so code that tells stacks from tracks needs a measured read.
std::optional<EntetePiste> TrackHeaders::lireEntete(const ax::Element& el, bool avecRetrait) {
    if (str(el, kRole) != ax::role::kLayoutItem) return std::nullopt;
    const QString text = label(el);
    if (!isHeaderWord(text)) return std::nullopt;
    const auto cadre = frame(el);
    if (!cadre || cadre->height() <= 4.0) return std::nullopt;
    const auto libelle = analyserLibelle(text);
    if (!libelle) return std::nullopt;
    // The attribute is taken as a boolean first, then as a number: true and 1 both mean selected.
    // A value readable as neither counts as not selected.
    const ax::Value selected = lire(el, kSelected);
    const bool selectionnee = selected.toBool().value_or(selected.toNumber().value_or(0) != 0);
    EntetePiste h(libelle->nom, libelle->index, el, *cadre, selectionnee, 0, false, std::nullopt, {});
    if (avecRetrait) {
        // The indent is the leftmost edge among the children, a coordinate and not an offset from
        // the header: children at 52, 31 and 40 give 31. When no child has a frame, the header's
        // own left edge is used.
        std::optional<double> gauche;
        for (const ax::Element& child : kids(el))
            if (const auto f = frame(child)) gauche = gauche ? std::min(*gauche, f->left()) : f->left();
        h.retrait = gauche.value_or(cadre->left());
        h.parent = lire(el, kParent).toElement();
        if (const ax::Element triangle = trianglePile(el)) {
            h.pile = true;
            // Holds no value when the state cannot be read, so a stack can be neither open nor
            // closed for the callers.
            h.ouverte = etatTriangle(triangle);
        }
    }
    return h;
}

// A disclosure triangle qualifies by its role alone. A button or check box also needs one of the
// words in its label or help; that text is lowered first, so the words must stay in lower case.
// The first match wins.
ax::Element TrackHeaders::trianglePile(const ax::Element& el) {
    static const QStringList words{QStringLiteral("track stack"), QStringLiteral("sous-pistes"),
                                   QStringLiteral("subpistas"), QStringLiteral("subtracks")};
    const QList<ax::Element> found = all(m_context.log(), el, 60, 1.0, {}, [](const ax::Element& e) {
        const QString role = str(e, kRole);
        if (role == ax::role::kDisclosureTriangle) return true;
        if (role != ax::role::kButton && role != ax::role::kCheckBox) return false;
        const QString text = (label(e) + QLatin1Char(' ') + str(e, kHelp)).toLower();
        return std::any_of(words.begin(), words.end(), [&](const QString& w) { return text.contains(w); });
    });
    return found.isEmpty() ? ax::Element() : found.first();
}

QList<EntetePiste> TrackHeaders::entetesVisibles(ReadMode mode) {
    // The quick path reads just the children of the remembered parent. If none of them is a header
    // any longer, control falls through to the window search, which finds the parent again.
    if (!mode.profond && m_parentEntetes) {
        QList<EntetePiste> list;
        for (const ax::Element& child : kids(m_parentEntetes))
            if (auto h = lireEntete(child, mode.avecRetrait)) list.append(*h);
        if (!list.isEmpty()) {
            trier(list);
            return list;
        }
    }
    const ax::Element window = m_windows.mainWindow();
    if (!window) return {};
    auto chercher = [&](int limit, double seconds) {
        QList<EntetePiste> list;
        const QList<ax::Element> found =
            all(m_context.log(), window, limit, seconds, sansEntetes(), [](const ax::Element& e) {
                return str(e, kRole) == ax::role::kLayoutItem && isHeaderWord(label(e));
            });
        for (const ax::Element& e : found)
            if (auto h = lireEntete(e, mode.avecRetrait)) list.append(*h);
        trier(list);
        return list;
    };
    QList<EntetePiste> list = chercher(80000, 4);
    if (list.isEmpty()) {
        m_context.trace(QStringLiteral("en-têtes : rien en 4 s, nouvel essai plus long"));
        list = chercher(120000, 12);
        if (list.isEmpty()) return {};
    }
    // The parent of the lowest-numbered header is remembered after a deep search too, which is why
    // callers that change the list's structure call forgetParent afterwards.
    if (const ax::Element parent = lire(list.first().el, kParent).toElement()) {
        m_parentEntetes = parent;
        // Climbs to the nearest scroll area, whose frame sizes the wheel steps. The climb ends at
        // the window; if no scroll area lies on the way, the zone keeps its earlier value.
        for (ax::Element e = parent; e; e = lire(e, kParent).toElement()) {
            const QString role = str(e, kRole);
            if (role == ax::role::kScrollArea) {
                m_zoneEntetes = e;
                break;
            }
            if (role == ax::role::kWindow) break;
        }
    }
    return list;
}

Task<void> TrackHeaders::molette(double delta) {
    if (!m_zoneEntetes) co_return;
    const auto zone = frame(m_zoneEntetes);
    if (!zone) co_return;
    Input& input = Input::current();
    // Wheel events go to what lies under the pointer, so it has to be over the list first. It is
    // not moved back afterwards.
    input.moveMouse(QPointF(zone->left() + 60, zone->center().y()));
    // The delta is limited, then cut to a whole number: 5200.7 sends 4000 and -432.5 sends -432.
    // The pause lets the list move before the caller reads it again.
    input.scroll(int(std::clamp(delta, -4000.0, 4000.0)), 0, true);
    co_await vl::sleep(0.15);
}

Task<QList<EntetePiste>> TrackHeaders::entetesPistes(ReadMode mode) {
    if (!m_context.app()) m_context.openApp(true);
    DriverContext::activerLogic();
    co_await vl::sleep(0.2);

    QList<EntetePiste> visibles = entetesVisibles(mode);
    const auto zone = m_zoneEntetes ? frame(m_zoneEntetes) : std::nullopt;
    // With no zone there is nothing to scroll, so the headers shown now are the whole result.
    if (!zone) co_return visibles;
    const double areaHeight = zone->height();

    if (!visibles.isEmpty() && Climb::needed(lowestIndex(visibles))) {
        Climb climb(lowestIndex(visibles));
        for (int pas = 1; pas <= 200; ++pas) {
            // Upward steps use the opposite of the learned sign: with a height of 500 and the sign
            // -1, the delta is 450.
            co_await molette(areaHeight * -m_sensMolette * 0.9);
            visibles = entetesVisibles(mode);
            if (visibles.isEmpty()) break;
            const WheelTurn turn = climb.after(lowestIndex(visibles));
            if (turn.reverse) reverseWheel();
            if (turn.stop) break;
        }
    }

    // Collect while descending; a header read twice keeps its selected reading.
    QMap<int, EntetePiste> collection;
    // Downward steps cover 0.8 of the height, so successive views overlap by a fifth and a header
    // cut off at an edge gets a second reading. With a height of 500 and the sign -1, the delta is
    // -400.
    Descent descent;
    for (int pas = 0;;) {
        for (const EntetePiste& h : visibles) {
            const auto it = collection.constFind(h.index);
            if (it != collection.constEnd() && it->selectionnee && !h.selectionnee) continue;
            collection.insert(h.index, h);
        }
        const WheelTurn turn = descent.after(highestIndex(visibles));
        // The sign must flip before the step back, so that this step and the next one already go
        // the corrected way.
        if (turn.reverse) reverseWheel();
        if (turn.stepBack) co_await molette(areaHeight * m_sensMolette * 0.8);
        if (turn.stop) break;
        co_await molette(areaHeight * m_sensMolette * 0.8);
        visibles = entetesVisibles(mode);
        // The read that follows the 400th step is not merged.
        if (++pas == 400) break;
    }
    // The map is ordered by its key, which gives one record per number, sorted. Each frame dates
    // from the moment of its reading and may no longer match the scrolled list.
    co_return collection.values();
}

std::optional<EntetePiste> TrackHeaders::selectedShown() {
    if (!m_context.app() && !m_context.openApp(true)) return std::nullopt;
    const QList<EntetePiste> chosen = selected(entetesVisibles({}));
    if (chosen.size() != 1) return std::nullopt;
    return chosen.first();
}

Task<std::optional<EntetePiste>> TrackHeaders::selectedTrack() {
    if (!m_context.app() && !m_context.openApp(true)) co_return std::nullopt;
    QList<EntetePiste> chosen = selected(entetesVisibles({}));
    // The full scan moves the list, so it runs only when no shown header is selected. Two selected
    // headers in view give nothing without any scrolling.
    if (chosen.isEmpty()) chosen = selected(co_await entetesPistes({}));
    if (chosen.size() != 1) {
        m_context.trace(
            QStringLiteral("piste sélectionnée : %1 en-tête(s) sélectionné(s)").arg(chosen.size()));
        co_return std::nullopt;
    }
    co_return chosen.first();
}

} // namespace vl
