/*
 * Follows a plug-in dragged out of the application by polling the mouse button, then inserts it on
 * the Logic track under the release point. Starting the drag spawns a coroutine that waits for the
 * release, checks through accessibility that the spot belongs to a track, clicks there to select
 * it and hands over to the normal insertion. A module-wide flag allows one drag to be tracked at a
 * time. Once the drop falls outside the application's own windows, each outcome is written to the
 * drag log.
 */
#include "GlisserPiste.h"

#include "Insertion.h"
#include "InsertionLog.h"
#include "SlotMenu.h"

#include "core/Trace.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "input/Input.h"
#include "logic/LogicAX.h"
#include "texts/DateText.h"
#include "workspace/Workspace.h"

#include <QMimeData>

namespace vl::GlisserPiste {

namespace {
using namespace vl::ax::attr;

constexpr double buttonPoll = 0.030;
constexpr double longestHold = 60;
constexpr int chainLength = 14;

bool g_enCours = false;
} // namespace

bool enCours() {
    return g_enCours;
}

QMimeData* fournisseur(const LibPlugin& plugin, Insertion& insertion) {
    auto* data = new QMimeData;
    data->setData(type, plugin.name.toUtf8());
    // Asking for the drag data is also what starts the tracking, so a caller should request it
    // only when a drag begins.
    suivre(plugin, insertion);
    return data;
}

void suivre(const LibPlugin& plugin, Insertion& insertion) {
    if (g_enCours) return;
    // Raised before the task is spawned, so a second request during the same drag finds it set and
    // starts nothing.
    g_enCours = true;
    insertion.tasks().spawn(follow(plugin, insertion));
}

bool marksTrack(const QString& role, const QString& description, const QString& title) {
    // A window's title can mention tracks wherever the pointer is inside it, so windows are ruled
    // out before the words are compared.
    if (role == ax::role::kWindow) return false;
    const QString folded = LogicAX::fold(description + QLatin1Char(' ') + title);
    return folded.contains(QLatin1String("piste")) || folded.contains(QLatin1String("track")) ||
           folded.contains(QLatin1String("pista"));
}

// Takes the plug-in by value because the coroutine outlives the call that spawned it; the
// insertion is held by reference and has to outlive the task.
Task<void> follow(LibPlugin plugin, Insertion& insertion) {
    Clock& clock = Clock::current();
    const double start = clock.now();
    while (Input::current().leftButtonHeld() && clock.now() - start < longestHold)
        co_await sleep(buttonPoll);
    // Lowered on release, not at the end, so another drag can be followed while this insertion is
    // still running.
    g_enCours = false;

    const QPointF at = Input::current().pointer();
    // A drop back on a visible window of the application counts as abandoned and leaves no log
    // entry.
    for (const PluginOpener::OwnWindow& w : PluginOpener::ownWindows())
        if (w.visible && w.frame.contains(at)) co_return;

    QStringList log{QStringLiteral("Glisser « %1 » — %2").arg(plugin.name, dateDescription(clock.wallTime())),
                    QStringLiteral("lâché en x=%1 y=%2").arg(int(at.x())).arg(int(at.y()))};
    const auto logic = LogicAX::app();
    if (!logic) {
        log.append(QStringLiteral("Logic n'est pas ouvert"));
        ecrire(log);
        co_return;
    }
    ax::Element hit;
    if (ax::Element::systemWide().elementAtPosition(at, hit) != ax::Error::success || !hit) {
        log.append(QStringLiteral("aucun élément à cet endroit"));
        ecrire(log);
        co_return;
    }
    if (hit.pid() != logic->processIdentifier()) {
        log.append(QStringLiteral("ce n'est pas Logic (pid %1)").arg(hit.pid()));
        ecrire(log);
        co_return;
    }
    QStringList chain;
    bool track = false;
    ax::Element e = hit;
    // Climbs from the element under the pointer through its parents, since the hit is often a
    // small control inside a track. At most 14 elements are examined, and the walk continues after
    // a match so that the log shows the full chain.
    for (int i = 0; i < chainLength && e; ++i) {
        const QString role = LogicAX::role(e), desc = LogicAX::str(e, kDescription),
                      title = LogicAX::title(e);
        const QString titled = title.isEmpty() ? QString() : QStringLiteral("/") + title;
        chain.append(role + QStringLiteral(" « ") + desc + titled + QStringLiteral(" »"));
        track = track || marksTrack(role, desc, title);
        e = LogicAX::el(LogicAX::attr(e, kParent));
    }
    log.append(QStringLiteral("sous la souris : ") + chain.join(QStringLiteral(" ← ")));
    Rack& rack = insertion.rack();
    if (!track) {
        log.append(QStringLiteral("→ pas sur une piste : rien fait"));
        rack.setMessage(QStringLiteral("Lâchez la vignette sur une piste de la fenêtre d'arrangement."));
        ecrire(log);
        co_return;
    }
    const QString before = rack.trackName();
    Workspace::current().activate(logic->processIdentifier());
    co_await sleep(0.15);
    // The click selects the track, so Logic must be in front first, and the rack is reread only
    // after a pause for the inspector to follow.
    SlotMenu::click(at);
    co_await sleep(0.5);
    rack.forceRefresh();
    co_await sleep(0.2);
    log.append(QStringLiteral("piste avant : « %1 » → après : « %2 »").arg(before, rack.trackName()));
    // An empty name means the selection could not be read back, so nothing is inserted on an
    // unknown track.
    if (rack.trackName().isEmpty()) {
        log.append(QStringLiteral("→ inspecteur illisible : insertion annulée"));
        ecrire(log);
        co_return;
    }
    co_await insertion.insert(plugin, false);
    log.append(QStringLiteral("→ insertion lancée sur « %1 »").arg(rack.trackName()));
    ecrire(log);
}

void ecrire(const QStringList& lines) {
    writeTrace(lcDragLog(), lines.join(QLatin1Char('\n')));
}

} // namespace vl::GlisserPiste
