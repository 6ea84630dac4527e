/*
 * Runs the batch that inserts plug-ins to picture them, and does the capture and clean-up after
 * one insertion. captureMissingThumbs fixes its list through pluginsWithoutThumb, then inserts one
 * plug-in at a time and reports through ThumbBatch, whose setters signal a change. captureAndUndo
 * takes the windows and the Undo title noted before an insertion, so that it can tell what is new,
 * and presses Logic's Undo only after undoLooksLikeInsertion agrees. Both are coroutines that hold
 * the Insertion by reference, so it must outlive them.
 */
#include "ThumbCapture.h"

#include "Insertion.h"

#include "library/Library.h"
#include "library/PluginNames.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"
#include "texts/Texts.h"

#include "ax/Attributes.h"
#include "logic/LogicAX.h"
#include "workspace/Workspace.h"

#include <QSet>

#include <vector>

namespace vl {

void ThumbBatch::setRunning(bool running) {
    if (m_running == running) return;
    m_running = running;
    emit changed();
}

void ThumbBatch::setTotal(int total) {
    if (m_total == total) return;
    m_total = total;
    emit changed();
}

void ThumbBatch::setDone(int done) {
    if (m_done == done) return;
    m_done = done;
    emit changed();
}

void ThumbBatch::setCurrent(const QString& current) {
    if (m_current == current) return;
    m_current = current;
    emit changed();
}

namespace ThumbCapture {

namespace {
using namespace vl::ax::attr;

// At most 25 looks with a wait of 0.1 before each, 2.5 in all in sleep's unit; the first new
// window ends them.
constexpr int windowLooks = 25;
constexpr double lookGap = 0.1;
// Also a marker: captureMissingThumbs looks for this prefix in the library's message to know that
// the pause text must stay.
const QString kPaused = QStringLiteral("Capture des vignettes en pause");

bool logicInFront() {
    const auto front = Workspace::current().frontmostApplication();
    return front && front->bundleIdentifier() == LogicAX::bundleID();
}
} // namespace

ax::Element undoItem() {
    const auto logic = LogicAX::app();
    if (!logic) return {};
    const ax::Element bar = LogicAX::menuBar(logic->processIdentifier());
    if (!bar) return {};
    for (const ax::Element& top : LogicAX::kids(bar)) {
        const QString title = LogicAX::fold(LogicAX::title(top));
        // Logic's Edit menu in French, English and Spanish.
        if (title != QLatin1String("edition") && title != QLatin1String("edit") &&
            title != QLatin1String("edicion"))
            continue;
        // Only the start of the title is compared, because the name of the action can follow it.
        // An Edit menu without such an item gives null; later menus are not searched.
        for (const ax::Element& item : LogicAX::kids(LogicAX::submenu(top))) {
            const QString t = LogicAX::fold(LogicAX::title(item));
            if (t.startsWith(QLatin1String("annuler")) || t.startsWith(QLatin1String("undo")) ||
                t.startsWith(QLatin1String("deshacer")))
                return item;
        }
        return {};
    }
    return {};
}

// The words are tried before the comparison, so a second insertion in a row with the same title
// still passes. A title without them, such as "Undo Move", passes only when it differs from
// `before`.
bool undoLooksLikeInsertion(const QString& title, const QString& before, bool enabled) {
    if (!enabled) return false;
    const QString folded = LogicAX::fold(title);
    for (const char* word : {"module", "plug", "insert", "inser", "effet"})
        if (folded.contains(QLatin1String(word))) return true;
    return title != before;
}

// Everything but the insertion is passed by value, since the caller's objects may be gone by the
// time a co_await resumes. captured, inserted and removed are settled separately, and the final
// message combines them.
Task<void> captureAndUndo(Insertion& insertion, LibPlugin plugin, ax::Element app, QList<ax::Element> before,
                          QString undoBefore) {
    Library& library = insertion.library();
    Rack& rack = insertion.rack();
    const RackPictures& pictures = insertion.pictures();
    const auto logic = LogicAX::app();
    if (!logic) co_return;
    const ax::Pid pid = logic->processIdentifier();
    library.setMessage(QStringLiteral("Capture de « %1 »…").arg(plugin.name));

    bool captured = false, inserted = true, windowSeen = false;
    for (int look = 0; look < windowLooks && !windowSeen; ++look) {
        co_await sleep(lookGap);
        for (const ax::Element& w : PluginOpener::windows(app)) {
            if (before.contains(w)) continue;
            // Set even without a capture hook: a new window is taken as proof of the insertion,
            // which then has to be undone.
            windowSeen = true;
            if (pictures.captureNewWindow)
                captured = co_await pictures.captureNewWindow(app, pid, before, plugin.name, true, 1.2);
            break;
        }
    }
    if (!windowSeen) {
        rack.refresh();
        // Without a window and without a slot of that plug-in, nothing was inserted: Undo would take
        // back the user's own last edit.
        inserted = false;
        for (const RackSlot& slot : rack.rackSlots())
            if (LogicAX::fold(slot.name) == LogicAX::fold(plugin.name)) inserted = true;
        if (inserted && pictures.recapture) {
            const QString text = co_await pictures.recapture(plugin.name);
            captured = text.startsWith(QStringLiteral("✓"));
        }
    }
    co_await sleep(0.25);

    bool removed = false;
    if (inserted)
        if (const ax::Element undo = undoItem()) {
            const QString title = LogicAX::title(undo);
            const std::optional<bool> enabled = LogicAX::attr(undo, kEnabled).toBool();
            if (pictures.vlog)
                pictures.vlog(
                    QStringLiteral("Annuler avant : « %1 » — après : « %2 »").arg(undoBefore, title), false);
            // An Undo item that does not report its enabled state counts as enabled; removed also
            // needs the press itself to succeed.
            if (undoLooksLikeInsertion(title, undoBefore, enabled.value_or(true)))
                removed = undo.performAction(ax::action::kPress) == ax::Error::success;
        }

    QString message =
        captured ? QStringLiteral("✓ Vignette de « %1 » capturée").arg(plugin.name)
                 : QStringLiteral("Capture de « %1 » ratée (voir diagnostic-vignettes.txt)").arg(plugin.name);
    if (removed)
        message += QStringLiteral(", plugin retiré.");
    else if (!inserted)
        message += QStringLiteral(" — le plugin n'a pas été inséré.");
    else
        message +=
            QStringLiteral(" — le plugin n'a pas pu être retiré automatiquement : supprimez-le dans Logic.");
    library.setMessage(message);

    co_await sleep(0.3);
    rack.refresh();
    insertion.prefetch(true);
}

QList<LibPlugin> pluginsWithoutThumb(Library& library,
                                     const std::function<bool(const QString& key)>& hasThumb) {
    QList<LibPlugin> out;
    const QSet<QString>& hidden = library.hidden();
    const QList<LibPlugin>& plugins = library.plugins();
    const Library::NameGroups& groups = library.nameGroups();
    const QList<qsizetype> positions = library.availablePositions();
    std::vector<bool> kept(plugins.size(), false);
    out.reserve(positions.size());
    for (const qsizetype i : positions) {
        const LibPlugin& p = plugins[i];
        // own and first are indexed like plugins. A group is marked only when one of its plug-ins
        // is appended: if 4 and 7 share first 4 and 4 is appended, 7 is skipped, but if 4 is
        // hidden, 7 can still be taken.
        if (!groups.own[i] || kept[groups.first[i]] || hidden.contains(p.name)) continue;
        if (hasThumb && hasThumb(Rack::key(p.name))) continue;
        kept[groups.first[i]] = true;
        out.append(p);
    }
    return out;
}

Task<void> captureMissingThumbs(Insertion& insertion) {
    ThumbBatch& batch = ThumbBatch::shared();
    if (batch.running()) co_return;
    Library& library = insertion.library();
    const auto hasThumb = insertion.pictures().hasThumb;
    // Fixed for the whole run; after a stop or a pause, a new click builds a fresh list from what
    // still lacks a picture.
    const QList<LibPlugin> todo = pluginsWithoutThumb(library, hasThumb);
    if (todo.isEmpty()) {
        library.setMessage(QStringLiteral("✓ Tous les plugins ont une vignette."));
        co_return;
    }
    // Stop may still be set from the last batch. Total and done are written before running, so the
    // first progress page already reads 0 / n.
    batch.setStop(false);
    batch.setTotal(int(todo.size()));
    batch.setDone(0);
    batch.setRunning(true);
    int created = 0;
    for (const LibPlugin& plugin : todo) {
        if (batch.stop()) break;
        if (!logicInFront()) {
            library.setMessage(kPaused + QStringLiteral(" : Logic doit rester au premier plan. Reclique sur "
                                                        "« Créer » pour reprendre."));
            break;
        }
        batch.setCurrent(plugin.name);
        co_await insertion.insert(plugin, true);
        // Success is read back through hasThumb, not from insert; done counts each attempt, so 9
        // tries with 7 pictures report 7 out of 9.
        if (hasThumb && hasThumb(Rack::key(plugin.name))) ++created;
        batch.setDone(batch.done() + 1);
        co_await sleep(0.4);
    }
    batch.setRunning(false);
    batch.setCurrent(QString());
    // After Stop the last message stays, and after a pause the hint on how to resume.
    if (!batch.stop() && !library.message().startsWith(kPaused))
        library.setMessage(vl::trCount("✓ %ld thumbnail(s) created out of %ld.", created, qint64(created),
                                       qint64(batch.done())));
}

} // namespace ThumbCapture
} // namespace vl

#include "moc_ThumbCapture.cpp"
