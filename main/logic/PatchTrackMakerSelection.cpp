// Revealing and selecting tracks of Logic's track list.
#include "PatchTrackMaker.h"

#include "input/Input.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <cmath>

namespace vl {

namespace {

// For its lifetime, the program's visible windows let the mouse through, so that a panel lying
// over Logic's track list does not take a click meant for Logic.
class FenetresTraversables {
public:
    FenetresTraversables() {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible() || window->flags().testFlag(Qt::WindowTransparentForInput)) continue;
            window->setFlag(Qt::WindowTransparentForInput, true);
            m_windows.append(window);
        }
    }
    ~FenetresTraversables() {
        for (const QPointer<QWindow>& window : m_windows)
            if (window) window->setFlag(Qt::WindowTransparentForInput, false);
    }
    FenetresTraversables(const FenetresTraversables&) = delete;
    FenetresTraversables& operator=(const FenetresTraversables&) = delete;

private:
    QList<QPointer<QWindow>> m_windows;
};

qint64 entier(double v) {
    return qint64(v);
}

// The point a click on a header aims at when its name cannot be placed.
QPointF pointParDefaut(const QRectF& cadre) {
    return {cadre.left() + 50, cadre.top() + std::min(20.0, cadre.height() * 0.5)};
}

} // namespace

Task<EntetePiste> PatchTrackMaker::amenerEnVue(EntetePiste e) {
    entetesVisibles();
    if (!m_zoneEntetes) co_return e;
    const auto zoneLue = frame(m_zoneEntetes);
    if (!zoneLue) co_return e;
    const QRectF zone = *zoneLue;
    // Where a header is aimed at: one third down the zone.
    const double ligne = zone.top() + zone.height() / 3;
    auto chercher = [&e](const QList<EntetePiste>& list) -> const EntetePiste* {
        for (const EntetePiste& h : list)
            if (h.index == e.index) return &h;
        return nullptr;
    };

    for (int essais = 0;; ++essais) {
        const QList<EntetePiste> visibles = entetesVisibles();
        const EntetePiste* trouve = chercher(visibles);
        const auto f = trouve ? frame(trouve->el) : std::nullopt;
        if (f) {
            if (f->top() >= zone.top() - 1 && f->top() + std::min(40.0, f->height()) <= zone.bottom() + 1)
                co_return EntetePiste(trouve->nom, trouve->index, trouve->el, *f, trouve->selectionnee, 0,
                                      false, std::nullopt, {});
            const double avant = std::abs(f->top() - ligne);
            co_await molette((f->top() - ligne) * m_sensMolette);
            const QList<EntetePiste> apres = entetesVisibles();
            if (const EntetePiste* revu = chercher(apres))
                if (const auto g = frame(revu->el); g && std::abs(g->top() - ligne) > avant + 1)
                    m_sensMolette = -m_sensMolette;
        } else {
            int direction = 1;
            int reference = 0;
            if (!visibles.isEmpty() && visibles.last().index < e.index) {
                reference = visibles.last().index;
            } else if (!visibles.isEmpty()) {
                direction = -1;
                reference = visibles.first().index;
            } else {
                direction = e.index >= 1 ? 1 : -1;
            }
            co_await molette(zone.height() * direction * m_sensMolette * 0.8);
            const QList<EntetePiste> apres = entetesVisibles();
            // A step that moved the list the wrong way, or, with headers in view, did not move it at
            // all (the wheel pushed against the end of the list), reverses the direction.
            const bool bloque = !visibles.isEmpty();
            if (direction > 0) {
                const int haut = apres.isEmpty() ? 0 : apres.last().index;
                if (haut < reference || (bloque && haut == reference)) m_sensMolette = -m_sensMolette;
            } else {
                const int bas = apres.isEmpty() ? 0 : apres.first().index;
                if (bas > reference || (bloque && bas == reference)) m_sensMolette = -m_sensMolette;
            }
        }
        if (essais >= 119) co_return e;
    }
}

Task<void> PatchTrackMaker::selectionnerPiste(EntetePiste e, bool clic) {
    activerLogic();
    co_await pause(0.15);
    const EntetePiste h = co_await amenerEnVue(e);
    m_dernierClic = QStringLiteral("clic #") + QString::number(e.index) + QStringLiteral(" « ") + h.nom +
                    QStringLiteral(" » cadre (%1, %2, %3×%4)")
                        .arg(entier(h.cadre.left()))
                        .arg(entier(h.cadre.top()))
                        .arg(entier(h.cadre.width()))
                        .arg(entier(h.cadre.height()));
    if (!clic) {
        h.el.setAttributeValue(QStringLiteral("AXSelected"), true);
        co_return;
    }
    QPointF point = pointParDefaut(h.cadre);
    // The header's name field. An empty text never counts as the name, even for a track without one.
    const QString nom = cle(h.nom);
    const QList<ax::Element> champs = all(h.el, 60, 1.0, {}, [&](const ax::Element& el) {
        const QString role = str(el, QStringLiteral("AXRole"));
        if (role != QStringLiteral("AXStaticText") && role != QStringLiteral("AXTextField")) return false;
        const QString valeur = cle(lire(el, QStringLiteral("AXValue")).toString().value_or(QString()));
        QString label = str(el, QStringLiteral("AXTitle"));
        if (label.isEmpty()) label = str(el, QStringLiteral("AXDescription"));
        return (!valeur.isEmpty() && valeur == nom) || (!cle(label).isEmpty() && cle(label) == nom);
    });
    if (!champs.isEmpty())
        if (const auto f = frame(champs.first()); f && f->width() > 4)
            point = QPointF(f->left() + std::min(f->width() * 0.5, 15.0), f->center().y());
    m_dernierClic += QStringLiteral(" → point (%1, %2)").arg(entier(point.x())).arg(entier(point.y()));
    FenetresTraversables traversables;
    click(point);
}

Task<void> PatchTrackMaker::ajouterJusqua(EntetePiste e) {
    activerLogic();
    co_await pause(0.15);
    const EntetePiste h = co_await amenerEnVue(e);
    // Move, 60 ms, Shift-down, 40 ms, Shift-up, 40 ms, then a key-up of Shift.
    Input::current().click(pointParDefaut(h.cadre), MouseButton::left, EventFlags::shift);
}

} // namespace vl
