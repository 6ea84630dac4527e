// The instrument's plug-in window around the save of one captured sound: finding or opening it
// through the rack, and the save made with Logic's project window in front and the Library's focus
// on the channel strip's Setting button.
#include "CaptureSons.h"

#include "ax/Attributes.h"
#include "core/Trace.h"
#include "logic/Gesture.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "logic/PluginOpener.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"
#include "recognition/LireNom.h"
#include "workspace/RunningApplication.h"

#include <QQueue>

#include <algorithm>

namespace vl {

namespace {

using namespace vl::ax::attr;
using LogicAX::fold;

QList<ax::Element> logicWindows(const ax::Element& app) {
    return PluginOpener::windows(app);
}

// The first window titled after the project or the Tracks window; nothing otherwise.
ax::Element projectWindow(const ax::Element& app) {
    // These endings are the French, English and Spanish forms of the title. Under any other
    // language the window is found only when its title contains ".logicx".
    static const QStringList endings{QStringLiteral(" - Pistes"), QStringLiteral(" - Tracks"),
                                     QStringLiteral(" - Pistas")};
    for (const ax::Element& w : logicWindows(app)) {
        const QString t = LogicAX::title(w);
        if (t.contains(QStringLiteral(".logicx")) ||
            std::any_of(endings.begin(), endings.end(), [&](const QString& e) { return t.endsWith(e); }))
            return w;
    }
    return {};
}

// Orders windows inside Logic only; the callers also activate the application to bring it in front
// of the others. `main` is true for the project and for an instrument window that stayed open,
// false for one that was just reopened.
void raise(const ax::Element& window, bool main) {
    if (main) window.setAttributeValue(kMain, true);
    window.performAction(ax::action::kRaise);
}

// One check for the window the rack opened: titled with the track's name, else new, not the
// project and wider than 150 points.
ax::Element openedWindow(const ax::Element& app, const QString& track, const QList<ax::Element>& before) {
    // Both passes read one snapshot of the windows, so an exact title match anywhere in the list
    // wins over a new window that comes earlier in it.
    const QList<ax::Element> now = logicWindows(app);
    for (const ax::Element& w : now)
        if (LogicAX::title(w) == track) return w;
    for (const ax::Element& w : now)
        if (!before.contains(w) && !LogicAX::title(w).contains(QStringLiteral(".logicx")) &&
            PluginOpener::frame(w).width() > 150)
            return w;
    return {};
}

} // namespace

// A window already titled with the track's name is returned before any toggle. Otherwise each of
// the two attempts toggles the slot and checks 30 times, 0.1 s apart, so about 6 s pass before the
// empty element is returned. Without Logic it is returned at once.
Task<ax::Element> CaptureSons::fenetreInstrument(Rack& rack, RackSlot slot) {
    if (!logic) co_return ax::Element();
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(1.0f);
    const QString track = rack.trackName();
    for (const ax::Element& w : logicWindows(app))
        if (LogicAX::title(w) == track) co_return w;

    // Taken once, before the first toggle, and kept for both attempts: a window that the first
    // toggle opens late still counts as new during the second.
    const QList<ax::Element> before = logicWindows(app);
    rack.refresh();
    rack.toggle(slot);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) {
            writeTrace(lcReportLog(),
                       QStringLiteral("capture : fenêtre de l'instrument pas encore ouverte, 2e essai"));
            rack.refresh();
            rack.toggle(slot);
        }
        for (int check = 0; check < 30; ++check) {
            co_await pause(0.1);
            if (const ax::Element w = openedWindow(app, track, before)) co_return w;
        }
    }
    co_return ax::Element();
}

// Only the help text goes through `fold`, so a phrase added here must already be written in the
// folded form, like the unaccented "reglage". The first list must open the text, the second may
// stand anywhere in it.
bool CaptureSons::isSettingButton(const QString& help) {
    const QString h = fold(help);
    for (const char* start : {"setting button", "bouton reglage", "boton ajuste"})
        if (h.startsWith(QLatin1String(start))) return true;
    for (const char* part : {"channel strip setting", "reglages de tranche", "ajustes de canal"})
        if (h.contains(QLatin1String(part))) return true;
    return false;
}

bool CaptureSons::estIndicateur(const QString& description) {
    const QString d = fold(description);
    for (const char* part :
         {"library indicator", "indicateur de la bibliotheque", "indicateur de bibliotheque",
          "indicador de biblioteca", "indicador de la biblioteca"})
        if (d.contains(QLatin1String(part))) return true;
    return false;
}

// Walks the window's accessibility tree breadth first. The limit of 60000 visited elements ends
// the walk on a huge tree, with whatever was found so far.
CaptureSons::Reglages CaptureSons::reglages(const ax::Element& fenetre) {
    Reglages found;
    QQueue<ax::Element> queue;
    queue.enqueue(fenetre);
    for (int visited = 0; !queue.isEmpty() && visited < 60000; ++visited) {
        const ax::Element el = queue.dequeue();
        if (LogicAX::role(el) == ax::role::kButton) {
            if (isSettingButton(LogicAX::str(el, kHelp))) {
                const QRectF f = PluginOpener::frame(el);
                // Several buttons can match, and the leftmost is kept: with left edges at 900 and
                // then 40, the result is the one at 40. On equal edges the first one visited
                // stays.
                if (!found.settingButton || f.left() < found.settingButton->left()) found.settingButton = f;
            }
            // The count does not influence the save; it is only reported in the trace.
            if (estIndicateur(LogicAX::str(el, kDescription))) ++found.indicateurs;
        }
        const ax::Value children = LogicAX::attr(el, kChildren);
        if (const auto list = children.toElements())
            for (const ax::Element& child : *list)
                queue.enqueue(child);
    }
    return found;
}

// Returns the result of the save, whatever becomes of the instrument window afterwards. `fenetre`
// may be replaced by the reopened window, and it is used after suspensions along with `rack` and
// `maker`, so the caller must keep all three alive until the task ends.
Task<std::optional<QString>> CaptureSons::enregistrerFenetreFermee(ax::Element& fenetre, Rack& rack,
                                                                   RackSlot slot, PatchTrackMaker& maker,
                                                                   QString nom) {
    // The project window in front.
    if (logic) {
        const ax::Element app = ax::Element::application(logic->processIdentifier());
        if (const ax::Element w = projectWindow(app)) raise(w, true);
        logic->activate();
    }
    co_await pause(0.2);

    // The captured track selected, its header remembered for the next sounds.
    if (!enteteCapture) {
        const QList<EntetePiste> headers = co_await maker.entetesPistes();
        // The selected header is preferred, because a track name may be shared by several tracks.
        // The name, compared folded, serves only when no header is reported as selected.
        const auto selected =
            std::find_if(headers.begin(), headers.end(), [](const EntetePiste& h) { return h.selectionnee; });
        if (selected != headers.end()) {
            enteteCapture = *selected;
        } else {
            const QString key = fold(rack.trackName());
            const auto named = std::find_if(headers.begin(), headers.end(),
                                            [&](const EntetePiste& h) { return fold(h.nom) == key; });
            if (named != headers.end()) enteteCapture = *named;
        }
    }
    if (enteteCapture) {
        // Done for each sound, including when the header was just read as selected, since the
        // selection may have changed since it was remembered. A missing header is logged and the
        // save still goes ahead.
        co_await maker.selectionnerPiste(*enteteCapture, true);
        co_await pause(0.4);
    } else {
        writeTrace(lcReportLog(), QStringLiteral("capture : en-tête de la piste introuvable"));
    }

    // The Library's focus on the strip's Setting button, so that Save writes a channel-strip patch.
    if (logic) {
        const ax::Element app = ax::Element::application(logic->processIdentifier());
        if (const ax::Element w = projectWindow(app)) {
            const Reglages found = reglages(w);
            if (!found.settingButton) {
                writeTrace(lcReportLog(),
                           QStringLiteral("capture : bouton Réglage de la tranche introuvable"));
            } else {
                logic->activate();
                // The point lies 5 points left of the button's edge, at mid-height: a button whose
                // left edge is at 200 is clicked at x = 195. Being outside the frame, the click
                // does not press the button itself.
                const QPointF at(found.settingButton->left() - 5, found.settingButton->center().y());
                co_await Gesture::clickAt(at);
                writeTrace(
                    lcReportLog(),
                    QStringLiteral("capture : focus de la Bibliothèque ramené sur Réglage (clic %1, %2, "
                                   "%3 indicateur(s))")
                        .arg(at.x(), 0, 'f', 0)
                        .arg(at.y(), 0, 'f', 0)
                        .arg(found.indicateurs));
                co_await pause(0.4);
            }
        }
    }

    const std::optional<QString> written = co_await enregistrerPatch(maker, nom);

    // The instrument window back in front, reopened when the save closed it.
    if (PluginOpener::frame(fenetre).width() > 150) {
        raise(fenetre, true);
        if (logic) logic->activate();
        co_await pause(0.3);
        co_return written;
    }
    const ax::Element reopened = co_await fenetreInstrument(rack, slot);
    if (!reopened) {
        writeTrace(lcReportLog(),
                   QStringLiteral("capture : la fenêtre de l'instrument ne s'est pas rouverte"));
        co_return written;
    }
    // Hands the new element to the caller, whose old one stood for the closed window.
    fenetre = reopened;
    QRectF previous;
    // Waits until two successive readings agree on a frame wider than 250 points: widths of 180,
    // 640 and 640, with the rest of the frame unchanged, stop at the third. `previous` starts
    // empty, so the first reading cannot end the loop. After 20 readings, about 2 s, the last
    // frame is accepted as it is.
    for (int reading = 0; reading < 20; ++reading) {
        const QRectF now = PluginOpener::frame(fenetre);
        if (now.width() > 250 && now == previous) break;
        previous = now;
        co_await vl::sleep(0.1);
    }
    // Must follow the wait above, otherwise a frame still changing would be recorded.
    KontaktLecture::setCadreLaisse(PluginOpener::frame(fenetre));
    raise(fenetre, false);
    if (logic) logic->activate();
    co_await pause(0.4);
    co_return written;
}

} // namespace vl
