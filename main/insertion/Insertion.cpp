/*
 * Drives Logic's insert menu through accessibility elements, either to press one plug-in's item or
 * to read the whole menu into the library. Both insert and scan raise the library's busy flag, get
 * their menu from open, and lower the flag on the ways out that follow. open takes its strip and
 * slot from slotNow, which prefers what prefetch located earlier. Menu positions found by one run
 * go into the library's path index, which lets a later insertion go straight to its item. A normal
 * insertion ends in followUp, a separate task that checks the result after the flag is lowered.
 */
#include "Insertion.h"

#include "MenuLeaves.h"
#include "SlotMenu.h"
#include "ThumbCapture.h"

#include "delays/Delais.h"
#include "library/Library.h"
#include "library/PluginNames.h"
#include "library/StoredValues.h"
#include "logic/RecordState.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "logic/AutreAppli.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "logic/ScrollActivity.h"
#include "texts/DateText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace vl {

namespace {
using namespace vl::ax::attr;

constexpr double smallestSlot = 6;
constexpr double prefetchGap = 0.8;
// Longer than prefetchGap, so a located slot stays usable between two prefetch passes.
constexpr double prefetchLife = 10;
constexpr float openingTimeout = 1.0f;
constexpr double retryWait = 0.4;
const QString kPathIndex = QStringLiteral("libPathIndex");
const QString kArrow = QStringLiteral(" ▸ ");

// busyUntil is an instant on the same clock as now(), so the back-off ends by itself once that
// instant has passed.
bool backOffActive() {
    return now() < LogicAX::busyUntil();
}

// Up to 15 significant digits without trailing zeros: 24.0 gives "24" and 24.5 gives "24.5".
QString number(double v) {
    return QString::number(v, 'g', 15);
}

// The default textual form of a rectangle value: "(x, y, w, h)".
QString frameText(const QRectF& r) {
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

} // namespace

// Keeps references only: the library and the rack must outlive this object and its tasks.
Insertion::Insertion(Library& library, Rack& rack) : m_library(library), m_rack(rack) {}

Insertion::~Insertion() = default;

// The literals are in folded form (lower case, no accents), and a new one must be too. The whole
// text has to match, so a description with anything added counts as a taken slot.
bool Insertion::estVide(const QString& description) {
    const QString folded = LogicAX::fold(description).trimmed();
    return folded == QLatin1String("module audio") || folded == QLatin1String("audio plug-in") ||
           folded == QLatin1String("audio plugin") || folded == QLatin1String("modulo de audio");
}

// Goes by vertical position rather than child order: free slots listed at y = 310 then y = 290
// give the one at 290. A strip with no free slot gives a null element, which callers must test.
ax::Element Insertion::emptySlot(const ax::Element& strip) {
    QList<std::pair<double, ax::Element>> kept;
    for (const ax::Element& child : LogicAX::kids(strip)) {
        if (!estVide(LogicAX::str(child, kDescription))) continue;
        if (LogicAX::role(child) != ax::role::kButton) continue;
        const QRectF f = PluginOpener::frame(child);
        if (f.height() < smallestSlot) continue;
        kept.append({f.y(), child});
    }
    // Compares the y values alone and is stable, so two slots at the same height keep the strip's
    // child order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return kept.isEmpty() ? ax::Element() : kept.first().second;
}

void Insertion::prefetch(bool force) {
    // These conditions hold even for a forced call; `force` lifts only the scrolling and interval
    // tests that follow. The first call passes the interval test because m_preDate starts at minus
    // infinity.
    if (AutreAppli::actif() || RecordState::current().recording() || m_library.busy() || !LogicAX::app())
        return;
    if (!force && (ScrollActivity::isScrolling() || now() - m_preDate < prefetchGap)) return;
    m_library.refreshInstalled(false);
    const ax::Element strip = m_rack.trackStrip(false);
    if (!strip) {
        // Clearing the slot is enough to discard the prefetch, since slotNow needs both elements.
        // m_preDate is left alone, so a pass that finds no strip does not start a new 0.8 s wait.
        m_preSlot = ax::Element();
        return;
    }
    m_preStrip = strip;
    // The description serves as the track's identity: slotNow rejects the prefetch when the same
    // strip element describes another track.
    m_preTrack = LogicAX::str(strip, kDescription);
    m_preSlot = emptySlot(strip);
    m_preDate = now();
}

std::optional<std::pair<ax::Element, ax::Element>> Insertion::slotNow() {
    // The cheap tests come first, then Logic is read again, because the track may have changed or
    // the slot been filled since the prefetch. A slot located 9 s ago is still taken if the
    // strip's description is unchanged and the slot still reads as free; at 10 s the search is
    // made anew.
    if (m_preStrip && m_preSlot && now() - m_preDate < prefetchLife &&
        LogicAX::str(m_preStrip, kDescription) == m_preTrack &&
        estVide(LogicAX::str(m_preSlot, kDescription)) &&
        PluginOpener::frame(m_preSlot).height() >= smallestSlot) {
        m_log.mark(QStringLiteral("emplacement repéré à l'avance (piste « ") + m_preTrack +
                   QStringLiteral(" »)"));
        return std::pair{m_preStrip, m_preSlot};
    }
    // Gives nothing both when the strip is missing and when it has no free slot; open looks for
    // the strip again to choose the right message.
    const ax::Element strip = m_rack.trackStrip(true);
    if (!strip) return std::nullopt;
    m_log.mark(QStringLiteral("tranche de la piste trouvée"));
    const ax::Element slot = emptySlot(strip);
    if (!slot) return std::nullopt;
    m_log.mark(QStringLiteral("emplacement libre cherché : y=%1").arg(int(PluginOpener::frame(slot).y())));
    return std::pair{strip, slot};
}

Task<std::optional<OpenMenu>> Insertion::open() {
    m_log.start();
    const auto logic = LogicAX::app();
    if (!logic) {
        m_library.setMessage(QStringLiteral("Logic n'est pas ouvert."));
        co_return std::nullopt;
    }
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(openingTimeout);
    // A click is an explicit request, so a back-off left by an earlier unanswered read is logged
    // and lifted rather than obeyed. Otherwise it would still be running during the search for the
    // slot.
    if (backOffActive()) {
        const auto [attribute, at] = LogicAX::dernierBlocage();
        m_log.append(
            QStringLiteral("disjoncteur actif (lecture sans réponse : %1, il y a %2 ms ; %3 blocage(s) "
                           "depuis le lancement) : levé pour ce clic")
                .arg(attribute)
                .arg(qint64((now() - at) * 1000))
                .arg(LogicAX::blocages()));
        LogicAX::liftBackOff();
    }
    auto found = slotNow();
    // The back-off was not active before the search, so finding it active now means that a read
    // went unanswered during it. That differs from a track without a free slot, and earns one
    // retry after 0.4 s.
    if (!found && backOffActive()) {
        m_log.append(QStringLiteral("Logic n'a pas répondu (") + LogicAX::dernierBlocage().first +
                     QStringLiteral(") : nouvel essai"));
        co_await sleep(retryWait);
        LogicAX::liftBackOff();
        found = slotNow();
    }
    if (!found) {
        // Separates the two failures: a strip that is found means its slots are all taken, and its
        // children are logged with role, description and height; no strip means the inspector is
        // hidden or no track is selected.
        if (const ax::Element strip = m_rack.trackStrip(true)) {
            m_library.setMessage(
                QStringLiteral("Plus d'emplacement d'effet libre sur la piste sélectionnée."));
            QStringList entries;
            for (const ax::Element& child : LogicAX::kids(strip))
                entries.append(QStringLiteral("%1:%2 h%3")
                                   .arg(LogicAX::role(child), LogicAX::str(child, kDescription))
                                   .arg(int(PluginOpener::frame(child).height())));
            m_log.append(QStringLiteral("Aucun emplacement libre. Éléments : ") +
                         entries.join(QStringLiteral(" | ")));
        } else {
            m_library.setMessage(
                QStringLiteral("Affichez l'inspecteur dans Logic (menu Présentation › Afficher "
                               "l’inspecteur) et sélectionnez une piste."));
            m_log.append(QStringLiteral("Tranche de la piste introuvable"));
            // Lifted before diagnosticTranche so that the report is not made under a running
            // back-off.
            LogicAX::liftBackOff();
            m_log.append(m_rack.diagnosticTranche());
            m_log.append(QStringLiteral("blocages depuis le lancement : %1 · dernier : %2")
                             .arg(LogicAX::blocages())
                             .arg(LogicAX::dernierBlocage().first));
        }
        m_log.write();
        co_return std::nullopt;
    }
    // The slot is about to be used, so the prefetch is dropped whether or not the menu opens, and
    // the next call to slotNow searches again.
    m_preSlot = ax::Element();
    // Called only while this task runs.
    auto note = [this](const QString& step) { m_log.mark(step); };
    const ax::Element menu = co_await SlotMenu::openMenu(found->second, app, note);
    if (menu) co_return OpenMenu{app, menu, found->first};

    m_library.setMessage(QStringLiteral("Le menu des plugins de Logic ne s'est pas ouvert."));
    m_log.append(QStringLiteral("Fenêtres de Logic à l'écran : ") + SlotMenu::menuWindowsText(app.pid()));
    QStringList children;
    for (const ax::Element& child : LogicAX::kids(app))
        children.append(QStringLiteral("%1/%2 « %3 » %4")
                            .arg(LogicAX::role(child), LogicAX::str(child, kSubrole), LogicAX::title(child),
                                 frameText(PluginOpener::frame(child))));
    m_log.append(QStringLiteral("Menu non trouvé. Enfants de l'appli : ") +
                 children.join(QStringLiteral(" | ")));
    m_log.write();
    co_return std::nullopt;
}

// Updates the library's copy and the stored one together, so that both hold the same index.
void Insertion::rememberPositions(const QString& id, const QList<int>& positions) {
    QHash<QString, QList<int>> index = m_library.pathIndex();
    index.insert(id, positions);
    m_library.setPathIndex(index);
    StoredValues::setPathIndex(kPathIndex, index);
}

Task<void> Insertion::insert(LibPlugin plugin, bool thumbOnly) {
    // Nothing suspends between this test and setBusy, so two calls on the main thread cannot both
    // get past it.
    if (m_library.busy()) co_return;
    m_library.setBusy(true);
    QString undoBefore;
    // Read before the menu opens, while the undo item still describes the state without the
    // plug-in; captureAndUndo receives it.
    if (thumbOnly)
        if (const ax::Element undo = ThumbCapture::undoItem()) undoBefore = LogicAX::title(undo);
    const std::optional<OpenMenu> opened = co_await open();
    if (!opened) {
        m_library.setBusy(false);
        co_return;
    }
    const QString id = plugin.id();
    const std::optional<QList<int>> remembered =
        m_library.pathIndex().contains(id) ? std::optional(m_library.pathIndex().value(id)) : std::nullopt;
    m_log.append(QStringLiteral("Plugin : %1 — chemin : %2").arg(plugin.name, plugin.path.join(kArrow)));

    ax::Element item;
    // An entry without a path, which scan keeps when its reading does not contain that name, goes
    // directly to the full reading below.
    if (!plugin.path.isEmpty()) {
        const MenuLeaves::Walk walked = MenuLeaves::walk(opened->menu, plugin.path, remembered);
        if (!walked.failure.isEmpty()) m_log.append(walked.failure);
        item = walked.item;
        if (item) {
            const qsizetype levels = plugin.path.size();
            m_log.mark(QStringLiteral(
                           "chemin suivi dans les menus (%1/%2 niveaux trouvés directement par leur rang)")
                           .arg(walked.direct)
                           .arg(levels));
            // Stored only when every level was found and something moved. With three levels
            // remembered as {2, 5, 1} and the second item now at 6, the walk returns {2, 6, 1} and
            // that replaces the old entry.
            if (walked.positions.size() == levels && (!remembered || *remembered != walked.positions))
                rememberPositions(id, walked.positions);
        }
    }
    // Fallback by name alone: the path may be outdated because the plug-in moved to another
    // submenu. Among leaves with the same folded name the first stereo one wins, else the first of
    // them.
    if (!item) {
        QList<MenuLeaf> all;
        MenuLeaves::leaves(opened->menu, {}, {}, 0, all);
        const QString wanted = LogicAX::fold(plugin.name);
        // Holds pointers into `all`, which must not be changed while they are in use.
        QList<const MenuLeaf*> kept;
        for (const MenuLeaf& leaf : all)
            if (LogicAX::fold(MenuLeaves::leafName(leaf.path)) == wanted) kept.append(&leaf);
        if (!kept.isEmpty()) {
            item = kept.first()->el;
            for (const MenuLeaf* leaf : kept)
                if (MenuLeaves::isStereo(leaf->path.last())) {
                    item = leaf->el;
                    break;
                }
        }
        m_log.mark(QStringLiteral("chemin introuvable : menu relu en entier (%1 entrées)").arg(all.size()));
    }
    if (!item) {
        m_log.append(QStringLiteral("→ plugin non trouvé"));
        m_log.write();
        // The menu is still open in Logic at this point, as no item was pressed.
        SlotMenu::closeMenu(opened->menu);
        m_library.setMessage(
            QStringLiteral(
                "« %1 » introuvable dans le menu de Logic : cliquez sur ↻ pour relire vos plugins.")
                .arg(plugin.name));
        m_library.setBusy(false);
        co_return;
    }

    // Both baselines must be taken before the press: the window list lets the capture recognise
    // the new window, and the slot count lets followUp tell whether anything was added.
    const QList<ax::Element> before = PluginOpener::windows(opened->app);
    const qsizetype slotsBefore = PluginOpener::stripSlots(opened->strip).second.size();
    // Read before the press, since the item may stop answering once its menu closes.
    const QString itemTitle = LogicAX::title(item);
    item.performAction(ax::action::kPress);
    m_log.mark(QStringLiteral("clic sur « %1 » — plugin inséré").arg(itemTitle));
    m_log.append(QStringLiteral("Méthode d'ouverture retenue : ") +
                 SlotMenu::methodName(SlotMenu::menuMethod()));
    m_log.write();
    // The library stays busy through the capture and the undo, so no other insertion can come
    // between them.
    if (thumbOnly) {
        co_await ThumbCapture::captureAndUndo(*this, plugin, opened->app, before, undoBefore);
        m_library.setBusy(false);
        co_return;
    }
    const QString track = m_rack.trackName();
    m_library.setMessage(QStringLiteral("✓ %1 inséré sur « %2 ».").arg(plugin.name, track));
    // The task gets its arguments by value, because it outlives this call. The busy flag is
    // lowered while it still runs, so another insertion may start in the meantime.
    m_tasks.spawn(followUp(*opened, plugin.name, before, int(slotsBefore), track));
    m_library.setBusy(false);
}

Task<void> Insertion::followUp(OpenMenu opened, QString plugin, QList<ax::Element> before, int slotsBefore,
                               QString track) {
    co_await sleep(0.3);
    // Must follow the pause and precede the comparison, which needs the rack as it is after the
    // press. With 3 slots before, 3 or fewer on the same track mean failure and 4 mean success; if
    // another track is now selected, no verdict is given.
    m_rack.refresh();
    // The press is not proof: the same track with no more slots than before got nothing.
    if (!track.isEmpty() && m_rack.trackName() == track && m_rack.rackSlots().size() <= slotsBefore) {
        // Replaces the success message that insert set at the press.
        m_library.setMessage(QStringLiteral("« %1 » n'a pas été inséré sur « %2 ».").arg(plugin, track));
        co_return;
    }
    // Forced, because open dropped the prefetched slot and the usual interval may not have passed
    // yet.
    prefetch(true);
    // Logic may have quit during the pause, and calling an unset std::function would throw.
    const auto logic = LogicAX::app();
    if (!logic || !m_pictures.captureNewWindow) co_return;
    // The `false` leaves the plug-in's window open, as the user asked for an insertion and not
    // only a picture.
    co_await m_pictures.captureNewWindow(opened.app, logic->processIdentifier(), before, plugin, false, 1.2);
}

Task<void> Insertion::scan() {
    if (m_library.busy()) co_return;
    m_library.setBusy(true);
    m_library.setMessage(QStringLiteral("Lecture des plugins dans Logic…"));
    const std::optional<OpenMenu> opened = co_await open();
    if (!opened) {
        m_library.setBusy(false);
        co_return;
    }
    QList<MenuLeaf> all;
    MenuLeaves::leaves(opened->menu, {}, {}, 0, all);
    // Closed as soon as the leaves are collected: from here on only their titles and positions are
    // used, not their elements.
    SlotMenu::closeMenu(opened->menu);
    // Written before the empty test, because the message for an unrecognised menu sends the reader
    // to this file. The library's entries are left as they were in that case.
    writeSurvey(all);

    const QList<LibPlugin> built = MenuLeaves::build(all);
    if (built.isEmpty()) {
        m_library.setMessage(QStringLiteral(
            "Menu lu, mais aucun plugin reconnu (relevé écrit dans diagnostic-bibliotheque.txt)."));
        m_library.setBusy(false);
        co_return;
    }
    QHash<QStringList, QList<int>> positions;
    for (const MenuLeaf& leaf : all)
        positions.insert(leaf.path, leaf.idx);
    // Starts from the existing index, so positions of plug-ins absent from this reading stay in
    // it.
    QHash<QString, QList<int>> index = m_library.pathIndex();
    for (const LibPlugin& p : built)
        if (const auto it = positions.constFind(p.path); it != positions.constEnd())
            index.insert(p.id(), *it);
    m_library.setPathIndex(index);
    StoredValues::setPathIndex(kPathIndex, index);

    QSet<QString> names;
    for (const LibPlugin& p : built)
        names.insert(LogicAX::fold(p.name));
    QList<LibPlugin> merged = built;
    // Earlier entries survive only if they have no menu path and the reading holds no plug-in of
    // that folded name. An entry with a path that is no longer in the menu is dropped.
    for (const LibPlugin& p : m_library.plugins())
        if (p.path.isEmpty() && !names.contains(LogicAX::fold(p.name))) merged.append(p);
    m_library.setPlugins(merged);
    m_library.save();
    m_library.indexDisk();
    m_library.setMessage(QStringLiteral("%1 plugins.").arg(m_library.plugins().size()));
    m_library.setBusy(false);
}

// Unlike the insertion log, this is written even without a developer folder. QSaveFile replaces
// the old file only at commit, so a failed write leaves the previous survey in place.
void Insertion::writeSurvey(const QList<MenuLeaf>& leaves) {
    const QString developer = Folders::current().developer();
    const QString folder = QFileInfo(developer).isDir() ? developer : Folders::current().appData();
    QSaveFile file(QDir(folder).filePath(QStringLiteral("diagnostic-bibliotheque.txt")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(MenuLeaves::survey(leaves, dateDescription(Clock::current().wallTime())).toUtf8());
    file.commit();
}

} // namespace vl
