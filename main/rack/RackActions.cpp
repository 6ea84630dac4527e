/*
 * Carries out the rack's actions on Logic's plug-in slots (open, close, bypass, remove, move)
 * through accessibility presses, synthetic clicks and drags. Each action finds its slot again with
 * `locate` before touching it, because the strip in Logic may have changed since the rack last
 * read it. Whatever has to wait for Logic runs as a coroutine in `m_tasks`: `toggle` presses at
 * once, `opening` then looks for the resulting window, and `followPicture` photographs it while it
 * stays open. `m_openID`, `m_openWindow` and `m_pressed` can change during any of those waits, so
 * the tasks compare `m_openID` again before they act on a window.
 */
#include "Rack.h"

#include "PluginPlacement.h"
#include "PluginSizing.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "input/Input.h"
#include "logic/Gesture.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "workspace/Workspace.h"

#include <QPointer>

#include <cmath>
#include <memory>

namespace vl {

namespace {
using namespace vl::ax::attr;

const QString kNotFound = QStringLiteral("Plugin not found in the channel strip.");

// Keeps the order of `list`, so the first element of the result is the first new window in Logic's
// own order.
QList<ax::Element> without(const QList<ax::Element>& list, const QList<ax::Element>& gone) {
    QList<ax::Element> out;
    for (const ax::Element& w : list)
        if (!gone.contains(w)) out.append(w);
    return out;
}

QList<ax::Element> still(const QList<ax::Element>& before, const QList<ax::Element>& now) {
    QList<ax::Element> out;
    for (const ax::Element& w : before)
        if (now.contains(w)) out.append(w);
    return out;
}

QStringList names(const QList<StripSlot>& strips) {
    QStringList out;
    for (const StripSlot& s : strips)
        out.append(s.name);
    return out;
}

// For the log only: two names give ["EQ", "Gain"], an empty list gives [].
QString listText(const QStringList& list) {
    QStringList quoted;
    for (const QString& name : list)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A null element when Logic isn't running. The timeout of half a second bounds how long a busy
// Logic can hold up a call made on the main thread.
ax::Element logicApp() {
    const auto logic = LogicAX::app();
    if (!logic) return {};
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(0.5f);
    return app;
}
} // namespace

// "Gain#2" gives 2. "Gain" has no number to parse and "Gain#" loses its empty last piece, so both
// give 1. Ranks count from 1.
int Rack::rankOf(const QString& id) {
    const QStringList pieces = id.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return 1;
    bool ok = false;
    const int n = pieces.last().toInt(&ok, 10);
    return ok ? n : 1;
}

std::optional<std::pair<QList<StripSlot>, int>> Rack::locate(const RackSlot& slot) {
    const ax::Element app = logicApp();
    if (!app) return std::nullopt;
    const ax::Element area = findArea(app);
    if (!area) return std::nullopt;
    const ax::Element strip = this->strip(app, area);
    if (!strip) return std::nullopt;
    if (slot.id.startsWith(QStringLiteral("instrument#"))) {
        const std::optional<StripSlot> instrument = PluginOpener::stripInstrument(strip);
        if (!instrument) return std::nullopt;
        // A list of one slot at index 0 lets callers treat the instrument like the others, and
        // makes `move` refuse it, as any other place lies outside the list.
        return std::make_pair(QList<StripSlot>{*instrument}, 0);
    }
    const QList<StripSlot> strips = PluginOpener::stripSlots(strip).second;
    const int rank = rankOf(slot.id);
    // Counts the slots of the same name until the rank is reached: for "Gain#2" in Gain, EQ, Gain,
    // `seen` becomes 1 at index 0 and 2 at index 2, so index 2 is returned.
    int seen = 0;
    for (int i = 0; i < strips.size(); ++i)
        if (strips.at(i).name == slot.name && ++seen == rank) return std::make_pair(strips, i);
    return std::nullopt;
}

void Rack::closeOpen() {
    if (m_openWindow || m_pressed) {
        const ax::Element app = logicApp();
        const QList<ax::Element> now = app ? PluginOpener::windows(app) : QList<ax::Element>{};
        // A recorded window that Logic no longer lists gives a null element, not a search by
        // title: it is already closed. The search serves the time between the press and the moment
        // `opening` records its window.
        const ax::Element window =
            m_openWindow ? (now.contains(m_openWindow) ? m_openWindow : ax::Element()) : pressedWindow(now);
        const ax::Element close = window ? LogicAX::el(LogicAX::attr(window, kCloseButton)) : ax::Element();
        if (close) close.performAction(ax::action::kPress);
    }
    // Forgotten even when Logic is gone or there was nothing to close, so that a later call can't
    // act on an old window. Callers clear `openID` themselves.
    m_openWindow = {};
    m_pressed.reset();
}

ax::Element Rack::pressedWindow(const QList<ax::Element>& now) const {
    if (!m_pressed) return {};
    const QString name = LogicAX::fold(m_pressed->plugin);
    const QString track = LogicAX::fold(m_pressed->track);
    for (const ax::Element& w : now) {
        // A window that was there before the press can't be its result, even when its title
        // matches.
        if (m_pressed->before.contains(w)) continue;
        const QString title = LogicAX::fold(LogicAX::title(w));
        // A project window's title may also contain the track's name, so it has to be ruled out
        // before the names are compared.
        if (title.contains(QStringLiteral(".logicx"))) continue;
        // The check for an empty track is needed because `contains` is true for an empty text,
        // which would match every window.
        if (title.contains(name) || (!track.isEmpty() && title.contains(track))) return w;
    }
    return {};
}

// ---- Opening ----

void Rack::toggle(const RackSlot& slot) {
    const auto logic = LogicAX::app();
    if (!logic) return;
    const ax::Pid pid = logic->processIdentifier();
    const ax::Element app = logicApp();
    // Has to be read before `setOpenID` below clears the id; it tells a second press on the open
    // slot, which only closes, from a press on another one.
    const bool wasOpen = m_openID == slot.id;
    closeOpen();
    setOpenID(std::nullopt);
    if (wasOpen) return;
    const auto located = locate(slot);
    if (!located) {
        vlog(QStringLiteral("Ouverture de « ") + slot.name +
                 QStringLiteral(" » : slot introuvable dans la tranche (") + slot.id + QLatin1Char(')'),
             true);
        return;
    }
    // Taken after `closeOpen` and before the press: `opening` and `pressedWindow` recognise the
    // new window by its absence from this list.
    const QList<ax::Element> before = PluginOpener::windows(app);
    const ax::Element main = LogicAX::el(LogicAX::attr(app, kMainWindow));
    const StripSlot strip = located->first.at(located->second);
    strip.open.performAction(ax::action::kPress);
    setOpenID(slot.id);
    // Lets `closeOpen` find the window while `opening` is still waiting and `m_openWindow` is
    // still null.
    m_pressed = Pressed{slot.name, m_trackName, before};
    m_tasks.start(opening(app, pid, before, main, slot, strip.open, m_trackName));
}

// The fallback of `opening` when no window is new. It doesn't look at the earlier list, so a
// window that was already open can be chosen if its title fits.
ax::Element Rack::chooseWindow(const ax::Element& app, const ax::Element& main, const QString& plugin,
                               const QString& track) {
    const QString name = LogicAX::fold(plugin);
    const QString folded = LogicAX::fold(track);
    for (const ax::Element& w : PluginOpener::windows(app)) {
        if (w == main) continue;
        const QString title = LogicAX::fold(LogicAX::title(w));
        if (title.contains(QStringLiteral(".logicx"))) continue;
        // Only a window that names the plug-in or the track: any other window is not this slot's.
        if (title.contains(name) || (!folded.isEmpty() && title.contains(folded))) {
            vlog(QStringLiteral("→ fenêtre retenue d'après la liste : « ") + LogicAX::title(w) +
                 QStringLiteral(" »"));
            return w;
        }
    }
    return {};
}

Task<void> Rack::opening(ax::Element app, ax::Pid pid, QList<ax::Element> before, ax::Element main,
                         RackSlot slot, ax::Element open, QString track) {
    co_await sleep(0.35);
    QList<ax::Element> now = PluginOpener::windows(app);
    // Fewer windows than before means that the press closed one. With A and B open and B closed by
    // the press, `before` is cut down to A; otherwise B, once reopened, would still count as old
    // and not as fresh.
    const bool reopened = now.size() < before.size();
    if (reopened) {
        // The press closed a window that was open by hand: press again and follow it.
        before = still(before, now);
        open.performAction(ax::action::kPress);
        co_await sleep(0.4);
        now = PluginOpener::windows(app);
    }
    QList<ax::Element> fresh = without(now, before);
    if (fresh.isEmpty()) {
        // A second look for plug-ins that are slow to show their window; a press that worked at
        // once doesn't pay for this wait.
        co_await sleep(0.7);
        now = PluginOpener::windows(app);
        fresh = without(now, before);
    }
    QStringList entries;
    for (const ax::Element& w : now)
        entries.append(QStringLiteral("« ") + LogicAX::title(w) + QStringLiteral(" » ") +
                       LogicAX::str(w, kSubrole));
    // The `true` starts the log afresh, so the lines that follow all belong to this opening.
    vlog(QStringLiteral("Ouverture de « ") + slot.name + QStringLiteral(" » (piste « ") + track +
             QStringLiteral(" ») : ") + QString::number(fresh.size()) +
             QStringLiteral(" nouvelle(s) fenêtre(s) · fenêtres : ") + entries.join(QStringLiteral(" | ")),
         true);
    if (reopened)
        vlog(QStringLiteral("« ") + slot.name +
             QStringLiteral(" » était déjà ouvert : réouverture pour la capture"));
    const ax::Element window = fresh.isEmpty() ? chooseWindow(app, main, slot.name, track) : fresh.first();
    if (!window) {
        vlog(QStringLiteral("→ pas de fenêtre de plugin repérée : pas de capture"));
        co_return;
    }
    if (m_openID != slot.id) {
        // Closed (or another slot opened) meanwhile: the window is not this task's to size or move.
        vlog(QStringLiteral("→ plugin fermé entre-temps : ni taille ni place ni capture"));
        co_return;
    }
    // From here on `closeOpen` goes by this window and no longer by its title.
    m_openWindow = window;
    // The size comes before the place, since centring the window depends on its final size.
    co_await PluginOpener::resetZoom(window, slot.name, false);
    present(window);
    co_await sleep(1.8);
    co_await followPicture(window, pid, slot, track);
}

Task<void> Rack::followPicture(ax::Element window, ax::Pid pid, RackSlot slot, QString track) {
    // Both keys come from the track and slot of the press, not from the members, so a later change
    // of track can't file the picture under another name.
    const QString trackPicture = trackKey(track, slot.id);
    const QString pluginPicture = key(slot.name);
    // Reads the members anew at each call, which is why it is asked again after each capture and
    // each pause.
    auto followed = [&] { return m_openID == slot.id && m_trackName == track; };
    if (!followed())
        vlog(QStringLiteral("→ capture annulée avant de commencer : plugin ") +
             (m_openID == slot.id ? QStringLiteral("toujours ouvert") : QStringLiteral("plus suivi")) +
             QStringLiteral(", piste « ") + m_trackName + QStringLiteral(" »"));
    int count = 0;
    while (followed()) {
        // No picture ends the loop; a blank one is merely tried again after 0.6 s, for as long as
        // the plug-in stays open on the same track.
        const std::optional<QImage> picture = co_await snapshot(window, pid);
        if (!picture) break;
        // The track or the open slot may have changed during the capture, and the picture is then
        // dropped.
        if (!followed()) {
            vlog(QStringLiteral("→ capture abandonnée : piste ou plugin changé (piste « ") + m_trackName +
                 QStringLiteral(" »)"));
            break;
        }
        if (looksBlank(*picture)) {
            co_await sleep(0.6);
            continue;
        }
        storeThumb(trackPicture, *picture);
        storeThumb(pluginPicture, *picture);
        ++count;
        if (count == 1) {
            const QSizeF points = picture->deviceIndependentSize();
            vlog(QStringLiteral("✓ 1re vignette capturée (%1×%2)")
                     .arg(qint64(std::round(points.width())))
                     .arg(qint64(std::round(points.height()))));
        }
        // Pictures 1, 5, 10, 15 and so on go to disk; the others stay in memory, which spares a
        // file write every five seconds.
        if (count == 1 || count % 5 == 0) {
            writeThumb(trackPicture);
            writeThumb(pluginPicture);
        }
        co_await sleep(5);
    }
    // Writes the latest picture held in memory, which may be up to four captures newer than the
    // one on disk.
    if (m_thumbs.contains(trackPicture)) {
        writeThumb(trackPicture);
        writeThumb(pluginPicture);
    }
}

// ---- Bypass, remove, move ----

void Rack::bypass(const RackSlot& slot) {
    const auto located = locate(slot);
    if (!located) {
        setMessage(kNotFound);
        return;
    }
    const StripSlot strip = located->first.at(located->second);
    // The check box is preferred since it needs no pointer. A strip without one, or a press that
    // Logic refuses, falls through to the Option-click.
    if (strip.bypass && strip.bypass.performAction(ax::action::kPress) == ax::Error::success) {
        vlog(QStringLiteral("Bypass « ") + slot.name + QStringLiteral(" » : case cochée/décochée"), true);
        after([this] { rafraichir(); });
        return;
    }
    // The lambda captures nothing on purpose: captures would live in the temporary lambda object,
    // gone once this statement ends, whereas parameters are copied into the coroutine's frame and
    // last through its pauses.
    m_tasks.start([](Rack* self, StripSlot strip, QString name) -> Task<void> {
        co_await cliquer(strip, EventFlags::option);
        vlog(QStringLiteral("Bypass « ") + name + QStringLiteral(" » : ⌥-clic"), true);
        co_await sleep(0.3);
        self->rafraichir();
    }(this, strip, slot.name));
}

void Rack::remove(const RackSlot& slot) {
    const auto located = locate(slot);
    if (!located) {
        setMessage(kNotFound);
        return;
    }
    // The window is closed while its slot still exists and its id still names this plug-in.
    if (m_openID == slot.id) {
        closeOpen();
        setOpenID(std::nullopt);
    }
    const StripSlot strip = located->first.at(located->second);
    // `count` is the number of slots before the click. With 3 slots, finding 3 again means that
    // the click removed nothing.
    m_tasks.start([](Rack* self, StripSlot strip, RackSlot slot, qsizetype count) -> Task<void> {
        co_await cliquer(strip, EventFlags::command);
        co_await sleep(0.4);
        self->rafraichir();
        const auto again = self->locate(slot);
        // The count matters: after removing the first of two strips of one name, the id finds the
        // second.
        const bool there = again && again->first.size() == count;
        vlog(QStringLiteral("Suppression « ") + slot.name + QStringLiteral(" » par ⌘-clic : ") +
                 (there ? QStringLiteral("toujours là") : QStringLiteral("supprimé")),
             true);
        if (there)
            self->setMessage(
                QStringLiteral("“") + slot.name +
                QStringLiteral("” was not removed (Logic's ⌘ tool may not be set to the Eraser)."));
    }(this, strip, slot, located->first.size()));
}

// The drag is vertical, with y growing downwards. For a button centred at (100, 50), moving down
// onto a group from 80 to 100 ends at (100, 99), and moving up onto one from 10 to 30 ends at
// (100, 11). Ending one point inside the far edge passes the target's middle yet stays on that
// slot.
std::optional<std::pair<QPointF, QPointF>> Rack::dragPoints(const QRectF& open, const QRectF& target,
                                                            int delta) {
    if (delta == 0) return std::nullopt;
    const QPointF start = open.center();
    return std::make_pair(start, QPointF(start.x(), delta < 0 ? target.top() + 1 : target.bottom() - 1));
}

void Rack::move(const RackSlot& slot, int delta) {
    const auto located = locate(slot);
    if (!located) {
        setMessage(kNotFound);
        return;
    }
    const QList<StripSlot>& strips = located->first;
    const int i = located->second;
    const int j = i + delta;
    // Places outside the strip are refused without a message: with 4 slots, index 3 moved by 1
    // would be 4.
    if (delta == 0 || j < 0 || j >= strips.size()) return;
    if (!strips.at(i).group || !strips.at(j).group) return;
    if (m_openID == slot.id) {
        closeOpen();
        setOpenID(std::nullopt);
    }
    // All frames are read before the task starts, as both the drag and its log line describe the
    // strip as it was.
    const QRectF source = PluginOpener::frame(strips.at(i).group);
    const QRectF target = PluginOpener::frame(strips.at(j).group);
    const auto points = dragPoints(PluginOpener::frame(strips.at(i).open), target, delta);
    if (!points) return;
    m_tasks.start(drag(slot, delta, points->first, points->second, source, target, names(strips)));
}

Task<void> Rack::drag(RackSlot slot, int delta, QPointF start, QPointF end, QRectF source, QRectF target,
                      QStringList before) {
    // Logic is brought to the front first, so that the synthetic drag lands in its window.
    if (const auto logic = LogicAX::app()) Workspace::current().activate(logic->processIdentifier());
    co_await Gesture::drag(start, end);

    // Comes before `locate`, so that the slots are looked up after a fresh inspector search.
    rafraichir();
    const auto located = locate(slot);
    // A slot that can't be found gives an empty list. That differs from `before`, which holds at
    // least two names here, so no message is shown.
    const QStringList after = located ? names(located->first) : QStringList();
    auto whole = [](double v) { return QString::number(qint64(v)); };
    vlog(QStringLiteral("Déplacement « ") + slot.name + QStringLiteral(" » ") +
             (delta < 0 ? QStringLiteral("vers le haut") : QStringLiteral("vers le bas")) +
             QStringLiteral(" : glissé de y=") + whole(start.y()) + QStringLiteral(" (slot ") +
             whole(source.top()) + QStringLiteral("–") + whole(source.bottom()) + QStringLiteral(") à y=") +
             whole(end.y()) + QStringLiteral(" (slot visé ") + whole(target.top()) + QStringLiteral("–") +
             whole(target.bottom()) + QStringLiteral(")\navant : ") + listText(before) +
             QStringLiteral("\naprès : ") + listText(after),
         true);
    if (after == before) setMessage(QStringLiteral("The move did not apply: Logic's Mixer must be visible."));
}

} // namespace vl
