/*
 * Brings a track's header into view and selects it, alone or as the end of a range, with mouse
 * input or by setting an attribute. Both selecting methods first activate Logic and await
 * amenerEnVue, which alternates reads of the shown headers with wheel steps until the wanted
 * number lies in the list's zone. The click point is then worked out from the frame it returns.
 * The zone and the wheel's sign belong to the shared TrackHeaders, so a direction corrected here
 * also serves later scans.
 */
#include "TrackSelection.h"

#include "DriverContext.h"
#include "DriverElements.h"
#include "WheelRules.h"

#include "ax/Attributes.h"
#include "input/Input.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <cmath>

namespace vl {

namespace {

using namespace vl::ax::attr;
using namespace vl::driver;

// For its lifetime, the program's visible windows let the mouse through, so that a panel lying
// over Logic's track list does not take a click meant for Logic.
class ClickThroughWindows {
public:
    ClickThroughWindows() {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // Windows that already let the mouse through are not recorded, so the destructor does
            // not clear a flag that was set elsewhere.
            if (!window->isVisible() || window->flags().testFlag(Qt::WindowTransparentForInput)) continue;
            window->setFlag(Qt::WindowTransparentForInput, true);
            m_windows.append(window);
        }
    }
    ~ClickThroughWindows() {
        for (const QPointer<QWindow>& window : m_windows)
            if (window) window->setFlag(Qt::WindowTransparentForInput, false);
    }
    // A copy would clear the flags when it is destroyed, while the first object still counts on
    // them.
    ClickThroughWindows(const ClickThroughWindows&) = delete;
    ClickThroughWindows& operator=(const ClickThroughWindows&) = delete;

private:
    // Guarded pointers, since a window may be destroyed before the flags are put back.
    QList<QPointer<QWindow>> m_windows;
};

qint64 entier(double v) {
    return qint64(v);
}

// The point a click on a header aims at when its name cannot be placed.
QPointF pointParDefaut(const QRectF& cadre) {
    // Half the height for low rows, 20 points at most: a height of 30 gives 15, a height of 64
    // gives 20.
    return {cadre.left() + 50, cadre.top() + std::min(20.0, cadre.height() * 0.5)};
}

QList<int> numeros(const QList<EntetePiste>& list) {
    QList<int> out;
    out.reserve(list.size());
    for (const EntetePiste& h : list)
        out.append(h.index);
    return out;
}

} // namespace

Task<EntetePiste> TrackSelection::amenerEnVue(EntetePiste e, ReadMode mode) {
    // This read is made for its side effect: a window search in it fills zoneEntetes(), which the
    // next line needs.
    m_headers.entetesVisibles(mode);
    if (!m_headers.zoneEntetes()) co_return e;
    const auto zoneLue = frame(m_headers.zoneEntetes());
    if (!zoneLue) co_return e;
    const QRectF zone = *zoneLue;
    // Where a header is aimed at: one third down the zone.
    const double ligne = zone.top() + zone.height() / 3;
    // Tracks are matched by number alone. The pointer returned leads into the list passed in, so
    // that list must outlive its use.
    auto chercher = [&e](const QList<EntetePiste>& list) -> const EntetePiste* {
        for (const EntetePiste& h : list)
            if (h.index == e.index) return &h;
        return nullptr;
    };

    for (int tries = 0;; ++tries) {
        const QList<EntetePiste> visibles = m_headers.entetesVisibles(mode);
        const EntetePiste* found = chercher(visibles);
        const auto f = found ? frame(found->el) : std::nullopt;
        if (f) {
            if (inView(*f, zone))
                co_return EntetePiste(found->nom, found->index, found->el, *f, found->selectionnee, 0, false,
                                      std::nullopt, {});
            const double avant = std::abs(f->top() - ligne);
            // The step is the distance to the aimed line: a top at 900 and a line at 300, with the
            // sign -1, give -600. If the header then turns out to have moved away from the line,
            // the sign is flipped for the next try.
            co_await m_headers.molette((f->top() - ligne) * m_headers.sensMolette());
            const QList<EntetePiste> after = m_headers.entetesVisibles(mode);
            if (const EntetePiste* revu = chercher(after))
                if (const auto g = frame(revu->el); g && movedAway(avant, std::abs(g->top() - ligne)))
                    m_headers.reverseWheel();
        } else {
            // The header is not shown, or has no frame, so its distance is unknown. revealAim
            // picks a direction from the shown numbers, and the numbers read after the step tell
            // whether the wheel went the wrong way.
            const RevealAim aim = revealAim(numeros(visibles), e.index);
            co_await m_headers.molette(zone.height() * aim.direction * m_headers.sensMolette() * 0.8);
            const QList<EntetePiste> after = m_headers.entetesVisibles(mode);
            if (revealReverses(aim, !visibles.isEmpty(), numeros(after))) m_headers.reverseWheel();
        }
        if (tries >= 119) co_return e;
    }
}

Task<void> TrackSelection::selectionnerPiste(EntetePiste e, bool clic, ReadMode mode) {
    DriverContext::activerLogic();
    co_await vl::sleep(0.15);
    // After a failed reveal this is `e` itself, with the frame it came with.
    const EntetePiste h = co_await amenerEnVue(e, mode);
    m_dernierClic = QStringLiteral("clic #") + QString::number(e.index) + QStringLiteral(" « ") + h.nom +
                    QStringLiteral(" » cadre (%1, %2, %3×%4)")
                        .arg(entier(h.cadre.left()))
                        .arg(entier(h.cadre.top()))
                        .arg(entier(h.cadre.width()))
                        .arg(entier(h.cadre.height()));
    // Setting the attribute needs no pointer position. Its effect is not read back here.
    if (!clic) {
        h.el.setAttributeValue(kSelected, true);
        co_return;
    }
    QPointF point = pointParDefaut(h.cadre);
    // The header's name field. An empty text never counts as the name, even for a track without one.
    const QString nom = cle(h.nom);
    const QList<ax::Element> champs = all(m_context.log(), h.el, 60, 1.0, {}, [&](const ax::Element& el) {
        const QString role = str(el, kRole);
        if (role != ax::role::kStaticText && role != ax::role::kTextField) return false;
        const QString value = cle(str(el, kValue));
        const QString libelle = cle(label(el));
        return (!value.isEmpty() && value == nom) || (!libelle.isEmpty() && libelle == nom);
    });
    // Aims at the middle of a narrow name field, 15 points in at most: a width of 20 gives 10, a
    // width of 100 gives 15. Without a matching field wider than 4 points, the default point
    // stays.
    if (!champs.isEmpty())
        if (const auto f = frame(champs.first()); f && f->width() > 4)
            point = QPointF(f->left() + std::min(f->width() * 0.5, 15.0), f->center().y());
    m_dernierClic += QStringLiteral(" → point (%1, %2)").arg(entier(point.x())).arg(entier(point.y()));
    // Must be declared before the click and live until it returns, as its destructor makes the
    // windows take the mouse again.
    ClickThroughWindows traversables;
    Input::current().click(point);
}

// A Shift-click extends from what is already selected, so the first track of the range must be
// selected beforehand. Revealing the header in between only scrolls and leaves that selection
// alone.
Task<void> TrackSelection::ajouterJusqua(EntetePiste e, ReadMode mode) {
    DriverContext::activerLogic();
    co_await vl::sleep(0.15);
    const EntetePiste h = co_await amenerEnVue(e, mode);
    // Move, 60 ms, Shift-down, 40 ms, Shift-up, 40 ms, then a key-up of Shift.
    Input::current().click(pointParDefaut(h.cadre), MouseButton::left, EventFlags::shift);
}

} // namespace vl
