// The track headers of Logic's Tracks area: one header, the headers shown now, every header.
#include "PatchTrackMaker.h"

#include "LogicAX.h"

#include "ax/Attributes.h"
#include "input/Input.h"

#include <QMap>

#include <algorithm>

namespace vl {

namespace {

using namespace vl::ax::attr;

bool motEntete(const QString& label) {
    return label.startsWith(QStringLiteral("Piste")) || label.startsWith(QStringLiteral("Track")) ||
           label.startsWith(QStringLiteral("Pista"));
}

void trier(QList<EntetePiste>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const EntetePiste& a, const EntetePiste& b) { return a.index < b.index; });
}

// Lowest and highest numbers of a sorted list; 0 when it is empty.
int plusBas(const QList<EntetePiste>& list) {
    return list.isEmpty() ? 0 : list.first().index;
}
int plusHaut(const QList<EntetePiste>& list) {
    return list.isEmpty() ? 0 : list.last().index;
}

} // namespace

std::optional<EntetePiste> PatchTrackMaker::lireEntete(const ax::Element& el) {
    if (str(el, kRole) != QStringLiteral("AXLayoutItem")) return std::nullopt;
    QString label = str(el, kTitle);
    if (label.isEmpty()) label = str(el, kDescription);
    if (!motEntete(label)) return std::nullopt;
    const auto cadre = frame(el);
    if (!cadre || cadre->height() <= 4.0) return std::nullopt;
    const auto libelle = analyserLibelle(label);
    if (!libelle) return std::nullopt;
    const ax::Value selected = lire(el, QStringLiteral("AXSelected"));
    const bool selectionnee = selected.toBool().value_or(selected.toNumber().value_or(0) != 0);
    EntetePiste h(libelle->nom, libelle->index, el, *cadre, selectionnee, 0, false, std::nullopt, {});
    if (m_avecRetrait) {
        std::optional<double> gauche;
        for (const ax::Element& child : kids(el))
            if (const auto f = frame(child)) gauche = gauche ? std::min(*gauche, f->left()) : f->left();
        h.retrait = gauche.value_or(cadre->left());
        h.parent = lire(el, kParent).toElement();
        if (const ax::Element triangle = trianglePile(el)) {
            h.pile = true;
            h.ouverte = etatTriangle(triangle);
        }
    }
    return h;
}

ax::Element PatchTrackMaker::trianglePile(const ax::Element& el) {
    static const QStringList words{QStringLiteral("track stack"), QStringLiteral("sous-pistes"),
                                   QStringLiteral("subpistas"), QStringLiteral("subtracks")};
    const QList<ax::Element> found = all(el, 60, 1.0, {}, [this](const ax::Element& e) {
        const QString role = str(e, kRole);
        if (role == QStringLiteral("AXDisclosureTriangle")) return true;
        if (role != QStringLiteral("AXButton") && role != QStringLiteral("AXCheckBox")) return false;
        QString label = str(e, kTitle);
        if (label.isEmpty()) label = str(e, kDescription);
        const QString text = (label + QLatin1Char(' ') + str(e, QStringLiteral("AXHelp"))).toLower();
        return std::any_of(words.begin(), words.end(), [&](const QString& w) { return text.contains(w); });
    });
    return found.isEmpty() ? ax::Element() : found.first();
}

QList<EntetePiste> PatchTrackMaker::entetesVisibles() {
    if (!m_profond && m_parentEntetes) {
        QList<EntetePiste> list;
        for (const ax::Element& child : kids(m_parentEntetes))
            if (auto h = lireEntete(child)) list.append(*h);
        if (!list.isEmpty()) {
            trier(list);
            return list;
        }
    }
    const ax::Element window = mainWindow();
    if (!window) return {};
    auto chercher = [&](int limit, double seconds) {
        QList<EntetePiste> list;
        const QList<ax::Element> found =
            all(window, limit, seconds, sansEntetes(), [this](const ax::Element& e) {
                if (str(e, kRole) != QStringLiteral("AXLayoutItem")) return false;
                QString label = str(e, kTitle);
                if (label.isEmpty()) label = str(e, kDescription);
                return motEntete(label);
            });
        for (const ax::Element& e : found)
            if (auto h = lireEntete(e)) list.append(*h);
        trier(list);
        return list;
    };
    QList<EntetePiste> list = chercher(80000, 4);
    if (list.isEmpty()) {
        trace(QStringLiteral("en-têtes : rien en 4 s, nouvel essai plus long"));
        list = chercher(120000, 12);
        if (list.isEmpty()) return {};
    }
    if (const ax::Element parent = lire(list.first().el, kParent).toElement()) {
        m_parentEntetes = parent;
        for (ax::Element e = parent; e; e = lire(e, kParent).toElement()) {
            const QString role = str(e, kRole);
            if (role == QStringLiteral("AXScrollArea")) {
                m_zoneEntetes = e;
                break;
            }
            if (role == QStringLiteral("AXWindow")) break;
        }
    }
    return list;
}

Task<void> PatchTrackMaker::molette(double delta) {
    if (!m_zoneEntetes) co_return;
    const auto zone = frame(m_zoneEntetes);
    if (!zone) co_return;
    Input& input = Input::current();
    input.moveMouse(QPointF(zone->left() + 60, zone->center().y()));
    input.scroll(int(std::clamp(delta, -4000.0, 4000.0)), 0, true);
    co_await pause(0.15);
}

Task<QList<EntetePiste>> PatchTrackMaker::entetesPistes() {
    if (!m_app) ouvrirApp(true);
    activerLogic();
    co_await pause(0.2);

    QList<EntetePiste> visibles = entetesVisibles();
    const auto zone = m_zoneEntetes ? frame(m_zoneEntetes) : std::nullopt;
    if (!zone) co_return visibles;
    const double hauteur = zone->height();

    // Climb to the top of the list. A step that does not lower the first number shown has met the
    // wrong wheel direction (or the end of the list): the direction is reversed and the climb goes
    // on; two such steps in a row end it.
    if (!visibles.isEmpty() && plusBas(visibles) >= 2) {
        int precedent = plusBas(visibles);
        int sansProgres = 0;
        for (int pas = 1; pas <= 200; ++pas) {
            co_await molette(hauteur * -m_sensMolette * 0.9);
            visibles = entetesVisibles();
            if (visibles.isEmpty()) break;
            const int bas = plusBas(visibles);
            if (bas < precedent) {
                sansProgres = 0;
            } else {
                m_sensMolette = -m_sensMolette;
                if (++sansProgres >= 2) break;
            }
            precedent = bas;
            if (bas < 2) break;
        }
    }

    // Collect while descending. The first step without a higher number reverses the direction
    // (the wheel may have pushed against the top of the list); a second one ends the descent. A
    // reversal made after a step where the list did not move is undone when it brought nothing
    // either: the list was at its end, where it is left.
    QMap<int, EntetePiste> collection;
    int precedentHaut = -1;
    bool sansProgres = false;
    bool inversionAEssayer = false;
    for (int pas = 0;;) {
        for (const EntetePiste& h : visibles) {
            const auto it = collection.constFind(h.index);
            if (it != collection.constEnd() && it->selectionnee && !h.selectionnee) continue;
            collection.insert(h.index, h);
        }
        const int haut = plusHaut(visibles);
        if (haut <= precedentHaut) {
            if (sansProgres) {
                if (inversionAEssayer) {
                    m_sensMolette = -m_sensMolette;
                    // The trial step moved the list back from its end: return there.
                    if (haut < precedentHaut) co_await molette(hauteur * m_sensMolette * 0.8);
                }
                break;
            }
            inversionAEssayer = haut == precedentHaut;
            // After a step the wrong way, progress is measured from where it left the list.
            precedentHaut = haut;
            m_sensMolette = -m_sensMolette;
            sansProgres = true;
        } else {
            sansProgres = false;
            inversionAEssayer = false;
            precedentHaut = haut;
        }
        co_await molette(hauteur * m_sensMolette * 0.8);
        visibles = entetesVisibles();
        // The read that follows the 400th step is not merged.
        if (++pas == 400) break;
    }
    co_return collection.values();
}

} // namespace vl
