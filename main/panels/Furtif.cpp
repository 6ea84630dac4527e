/*
 * Fades the columns out and back in from a polling loop on the clock. configurer builds the column
 * records and hands over to appliquerReglage, which shows everything and, when the mode is on,
 * starts a timer that rebooks itself and calls surveiller. That check compares the pointer with
 * each column's panels and calls masquer or montrer, which both go through fade. Timer and fade
 * callbacks hold bare references to this object and its columns, so they must be cancelled before
 * either is destroyed.
 */
#include "Furtif.h"

#include "PanelGeometry.h"
#include "PanelStyle.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "desktop/FloatingPanel.h"
#include "desktop/ScreenSpace.h"
#include "input/Input.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace vl {

namespace {

const QString actifKey = QStringLiteral("furtif");
const QString delayKey = QStringLiteral("furtifDelai");
const QString lisereKey = QStringLiteral("furtifLisere");

// The line's colour over the whole panel.
class LineView final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), PanelStyle::faded(Color::tbrAccent(), 0.45));
    }
};

QRectF grown(const QRectF& r, double by) {
    return r.adjusted(-by, -by, by, by);
}

// Inclusive on all four sides: a point on the border between two screens matches both, and the
// caller takes the first.
bool contains(const QRectF& r, const QPointF& p) {
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

} // namespace

// One column as stealth mode sees it. The main panel and its companions fade together; the zones
// are never faded here and only count as places where the mouse keeps the column shown.
struct Furtif::Colonne {
    PanelSource principal;
    std::function<std::vector<FloatingPanel*>()> compagnons;
    std::function<std::vector<FloatingPanel*>()> zones;
    std::function<bool()> occupee;
    bool visible = true;
    // When the current push against the edge began; empty while the mouse is not pushing.
    std::optional<double> contreLeBord;
    // When the mouse was first seen away from the shown column; empty while something keeps it
    // shown.
    std::optional<double> dehors;
    QPointer<FloatingPanel> lisere;
    // The running fade.
    Clock* fadeClock = nullptr;
    std::uint64_t fadeId = 0;

    // Asks the sources afresh on each call and skips null panels. The main panel comes first when
    // there is one, and fade takes its starting alpha from the first entry.
    std::vector<FloatingPanel*> panels() const {
        std::vector<FloatingPanel*> list;
        if (FloatingPanel* main = principal ? principal() : nullptr) list.push_back(main);
        if (compagnons)
            for (FloatingPanel* p : compagnons())
                if (p) list.push_back(p);
        return list;
    }
};

Furtif::Furtif(QObject* parent) : QObject(parent) {}

Furtif::~Furtif() {
    if (m_clock) m_clock->cancel(m_timer);
    for (auto& c : m_colonnes) {
        if (c->fadeClock) c->fadeClock->cancel(c->fadeId);
        delete c->lisere;
    }
}

QWidget* Furtif::newLineView() {
    return new LineView;
}

bool Furtif::actif() {
    return Defaults::current().boolValue(actifKey);
}

double Furtif::delai() {
    bool ok = false;
    const double value = Defaults::current().value(delayKey).toDouble(&ok);
    // Text that is not a number, zero, negative and infinite values all fall back to 0.25 s.
    return ok && value > 0 && std::isfinite(value) ? value : 0.25;
}

bool Furtif::lisere() {
    const QVariant value = Defaults::current().value(lisereKey);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // The settings file gives Booleans back as text.
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return true;
}

void Furtif::configurer(PanelSource rack, PanelSource lib, PanelSource onglet, PanelSource tiroir,
                        std::function<bool()> rackOccupee, bool compact) {
    // A pending fade refers to its column, so it is cancelled before the records go; the edge
    // lines are owned here and are deleted with them.
    for (auto& c : m_colonnes) {
        if (c->fadeClock) c->fadeClock->cancel(c->fadeId);
        delete c->lisere;
    }
    m_colonnes.clear();
    const auto one = [](PanelSource source) {
        return [source] {
            std::vector<FloatingPanel*> list;
            if (FloatingPanel* p = source ? source() : nullptr) list.push_back(p);
            return list;
        };
    };
    if (compact) {
        auto c = std::make_unique<Colonne>();
        c->principal = rack;
        c->compagnons = [lib, onglet] {
            std::vector<FloatingPanel*> list;
            for (const PanelSource& source : {lib, onglet})
                if (FloatingPanel* p = source ? source() : nullptr) list.push_back(p);
            return list;
        };
        c->zones = one(tiroir);
        c->occupee = rackOccupee;
        m_colonnes.push_back(std::move(c));
    } else {
        auto r = std::make_unique<Colonne>();
        r->principal = rack;
        m_colonnes.push_back(std::move(r));
        auto l = std::make_unique<Colonne>();
        l->principal = lib;
        l->zones = one(tiroir);
        l->occupee = rackOccupee;
        m_colonnes.push_back(std::move(l));
    }
    appliquerReglage();
}

// Also the way to stop the watch: the old timer is cancelled first, and a zero m_timer is what
// watching() reads as stopped.
void Furtif::appliquerReglage() {
    if (m_clock) m_clock->cancel(m_timer);
    m_clock = nullptr;
    m_timer = 0;
    for (auto& c : m_colonnes)
        montrer(*c, false);
    if (!actif()) return;
    scheduleWatch();
    // Backdated by 10 s, well over the 0.7 s allowed away, so the first check hides each column
    // that nothing keeps shown. It has to follow montrer, which clears this time.
    const double t = Clock::current().now() - 10;
    for (auto& c : m_colonnes)
        c->dehors = t;
}

void Furtif::scheduleWatch() {
    m_clock = &Clock::current();
    m_timer = m_clock->schedule(period, [this] {
        // The next check is booked before this one runs, so a call to appliquerReglage from inside
        // the check finds it and cancels it.
        scheduleWatch();
        surveiller();
    });
}

// Replaces any running fade and starts from the present alpha, so a reversal does not jump: 0.09 s
// into a 0.18 s hide the alpha is about 0.5, and a show then climbs from 0.5 to 1. A zero duration
// sets the target at once.
void Furtif::fade(Colonne& c, double target, double duration) {
    if (c.fadeClock) c.fadeClock->cancel(c.fadeId);
    c.fadeClock = nullptr;
    const std::vector<FloatingPanel*> panels = c.panels();
    if (duration <= 0 || panels.empty()) {
        for (FloatingPanel* p : panels)
            p->setAlpha(target);
        return;
    }
    // Linear steps of 1/60 s from the main panel's alpha.
    const double from = panels.front()->alpha();
    const double start = Clock::current().now();
    // The pending wake-up owns the step; the step holds itself weakly.
    auto step = std::make_shared<std::function<void()>>();
    *step = [&c, target, duration, from, start, weak = std::weak_ptr(step)] {
        // Progress comes from elapsed time, not from a count of steps, so late wake-ups do not
        // lengthen the fade; the cap makes the last step land on the target.
        const double done = std::min(1.0, (c.fadeClock->now() - start) / duration);
        for (FloatingPanel* p : c.panels())
            p->setAlpha(from + (target - from) * done);
        if (done >= 1) {
            c.fadeClock = nullptr;
            return;
        }
        c.fadeId = c.fadeClock->schedule(1.0 / 60, [s = weak.lock()] { (*s)(); });
    };
    c.fadeClock = &Clock::current();
    c.fadeId = c.fadeClock->schedule(1.0 / 60, [step] { (*step)(); });
}

void Furtif::montrer(Colonne& c, bool anime) {
    c.visible = true;
    c.contreLeBord.reset();
    c.dehors.reset();
    hideLine(c);
    // The column's state is reset even when it has no main panel; only the panels' own changes are
    // skipped.
    if (!c.principal || !c.principal()) return;
    for (FloatingPanel* p : c.panels())
        p->setIgnoresMouse(false);
    fade(c, 1, anime ? showDuration : 0);
}

// Without a main panel nothing changes, and the column still counts as shown.
void Furtif::masquer(Colonne& c) {
    FloatingPanel* main = c.principal ? c.principal() : nullptr;
    if (!main) return;
    c.visible = false;
    c.dehors.reset();
    c.contreLeBord.reset();
    // The drawer is a zone, outside panels(), so the fade below does not reach it.
    if (m_services.closeCategory) m_services.closeCategory();
    for (FloatingPanel* p : c.panels())
        p->setIgnoresMouse(true);
    fade(c, 0, hideDuration);
    // The panel stays ordered in while transparent, so a focused field would otherwise go on
    // taking keys unseen.
    if (main->isActiveWindow())
        if (QWidget* focus = main->focusWidget()) focus->clearFocus();
}

void Furtif::hideLine(Colonne& c) {
    if (c.lisere) c.lisere->orderOut();
}

void Furtif::hideLines() {
    for (auto& c : m_colonnes)
        hideLine(*c);
}

bool Furtif::menuOpen() const {
    if (m_services.menuOpen) return m_services.menuOpen();
    return QApplication::activePopupWidget() != nullptr;
}

// For each column: find its screen, decide whether the mouse is inside, then either time its
// absence (column shown) or time its push against the edge (column hidden).
void Furtif::surveiller() {
    if (m_colonnes.empty()) return;
    const QPointF mouse = ScreenSpace::pointer();
    const bool held = Input::current().leftButtonHeld();
    const QList<Screen> screens = ScreenSpace::screens();
    const double now = Clock::current().now();
    for (auto& cp : m_colonnes) {
        Colonne& c = *cp;
        FloatingPanel* main = c.principal ? c.principal() : nullptr;
        if (!main || !main->isVisible()) {
            hideLine(c);
            continue;
        }
        const QRectF P = main->frame();
        const Screen* screen = nullptr;
        // The screen holding the panel's centre wins; a panel whose centre is on none takes the
        // first screen it overlaps.
        for (const Screen& s : screens)
            if (contains(s.frame, P.center())) {
                screen = &s;
                break;
            }
        if (!screen)
            for (const Screen& s : screens)
                if (s.frame.intersects(P)) {
                    screen = &s;
                    break;
                }
        if (!screen) {
            hideLine(c);
            continue;
        }

        // A 14-unit margin counts as inside: with a right edge at 250, the mouse is still inside
        // at 264. Companions get the same margin, zones none.
        bool inside = contains(grown(P, 14), mouse);
        if (!inside && c.compagnons)
            for (FloatingPanel* p : c.compagnons())
                if (p && p->isVisible() && contains(grown(p->frame(), 14), mouse)) inside = true;
        if (!inside && c.zones)
            for (FloatingPanel* z : c.zones())
                if (z && z->isVisible() && z->alpha() > 0.05 && contains(z->frame(), mouse)) inside = true;

        // A button held inside a shown column marks a drag that lasts until release, even once the
        // mouse has left. The flag is shared, so it keeps the other shown columns up too.
        if (inside && held) {
            if (c.visible) m_glisser = true;
        } else if (!held)
            m_glisser = false;

        if (c.visible) {
            if (inside || (c.occupee && c.occupee()) || m_glisser || menuOpen()) {
                c.dehors.reset();
            } else {
                // The absence starts at the first check that finds no reason to stay, and any such
                // reason restarts it from nothing.
                if (!c.dehors) c.dehors = now;
                if (now - *c.dehors > awayDelay) masquer(c);
            }
            continue;
        }

        const QRectF S = screen->frame;
        const bool left = PanelGeometry::onLeftSide(S, P);
        QList<QRectF> frames;
        for (const Screen& s : screens)
            frames.append(s.frame);
        const bool shared = PanelGeometry::bordPartage(S, frames, left);
        // The push must be unbroken: with a delay of 0.25 s, leaving the edge after 0.2 s starts
        // the count again.
        if (PanelGeometry::pushesEdge(mouse, S, P, left, shared, held)) {
            if (!c.contreLeBord) c.contreLeBord = now;
            if (now - *c.contreLeBord >= delai()) {
                montrer(c, true);
                continue;
            }
        } else
            c.contreLeBord.reset();

        // An edge shared with another screen gets its line even when the setting is off, so
        // hideLines lasts there only until the next check.
        if (!lisere() && !shared) {
            hideLine(c);
            continue;
        }
        const QRectF line = PanelGeometry::edgeLine(S, P, left, shared);
        // Created at first need, then reused; it lets the mouse through so that it does not take
        // clicks at the edge.
        if (!c.lisere) {
            c.lisere = new FloatingPanel;
            c.lisere->setContent(newLineView());
            c.lisere->setIgnoresMouse(true);
        }
        c.lisere->setFrameIfDiffers(line);
        if (!c.lisere->isVisible()) c.lisere->orderFront();
    }
}

bool Furtif::basculer() {
    const bool on = !actif();
    Defaults::current().setValue(actifKey, on);
    appliquerReglage();
    if (!on) hideLines();
    return on;
}

void Furtif::choisirDelai(double seconds) {
    // Stored unchecked; delai() does the range check and is read during each push, so a new value
    // applies without restarting the watch.
    Defaults::current().setValue(delayKey, seconds);
}

bool Furtif::basculerLisere() {
    const bool on = !lisere();
    Defaults::current().setValue(lisereKey, on);
    if (!on) hideLines();
    return on;
}

bool Furtif::shown(std::size_t column) const {
    return column < m_colonnes.size() && m_colonnes[column]->visible;
}

FloatingPanel* Furtif::line(std::size_t column) const {
    return column < m_colonnes.size() ? m_colonnes[column]->lisere.data() : nullptr;
}

} // namespace vl

#include "moc_Furtif.cpp"
