/*
 * Reads a channel strip of Logic through the accessibility interface and turns it into the rack's
 * slots, instrument, track name and outputs. refresh() checks that reading is allowed and runs
 * read(), which finds the inspector's strip area, picks the strip for m_target and sends a signal
 * for what has changed. The areas found are cached in m_area, m_inspecteur and m_mixerArea,
 * because walking Logic's windows is costly; m_lastFind and m_lastMixerFind space out the full
 * searches. A missing element therefore often means “not searched again yet”, and callers have to
 * accept a null one.
 */
#include "Rack.h"

#include "PluginPlacement.h"

#include "ax/Attributes.h"
#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "delays/Delais.h"
#include "logic/AutreAppli.h"
#include "logic/LogicAX.h"
#include "logic/Perf.h"
#include "logic/PluginOpener.h"
#include "logic/RecordState.h"
#include "logic/ScrollActivity.h"
#include "texts/DateText.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace vl {

namespace {
VL_TRACE_CATEGORY(lcMixerDiagnostic, "vl.rack.mixer", developerFile(QStringLiteral("diagnostic-mixer.txt")))
} // namespace

namespace {
using namespace vl::ax::attr;

const QString kReadLabel = QStringLiteral("lecture du rack (Logic)");
constexpr float readTimeout = 0.5f;

// The timeout bounds requests made to this element, so that a busy Logic does not hold them for
// the system's longer default.
ax::Element logicElement(ax::Pid pid) {
    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(readTimeout);
    return app;
}

// Covers the French and English interfaces. The space keeps the end of the description from
// running into the title and forming a false match.
bool mentionsInspector(const PluginOpener::Node& n) {
    const QString text = (n.desc + QLatin1Char(' ') + n.title).toLower();
    return text.contains(QStringLiteral("inspecteur")) || text.contains(QStringLiteral("inspector"));
}

// Returns the first area even when it is empty; findArea() checks for children itself.
ax::Element firstArea(const QList<PluginOpener::Node>& nodes) {
    for (const PluginOpener::Node& n : nodes)
        if (n.role == ax::role::kLayoutArea) return n.el;
    return {};
}

QString stripName(const ax::Element& strip) {
    return LogicAX::str(strip, kDescription);
}
} // namespace

// When this is false, refresh() returns at once and the rack keeps its present contents.
bool Rack::readAllowed() const {
    return !AutreAppli::autreAppli() && !RecordState::current().recording();
}

void Rack::refresh() {
    if (!readAllowed()) return;
    Perf::measure(kReadLabel, [this] { read(); });
}

// Empties the rack before reading, so old slots are not shown meanwhile. Resetting m_lastFind lets
// findArea() search at once instead of waiting out its four seconds.
void Rack::forceRefresh() {
    m_slots.clear();
    emit slotsChanged();
    m_trackName.clear();
    emit trackNameChanged();
    m_lastFind = distantPast;
    refresh();
}

// Lifts the wait as forceRefresh() does, but leaves the present slots in place until the read
// replaces them.
void Rack::rafraichir() {
    m_lastFind = distantPast;
    refresh();
}

void Rack::after(std::function<void()> action) {
    // Runs from the clock, so that the action also runs when the rack's tasks are cancelled.
    QPointer<Rack> self(this);
    // The guarded pointer becomes null when the rack is destroyed, and the action is then dropped.
    Clock::current().schedule(0.3, [self, action = std::move(action)] {
        if (self) action();
    });
}

void Rack::read() {
    const auto logic = LogicAX::app();
    if (!logic) return;
    const ax::Pid pid = logic->processIdentifier();
    const ax::Element app = logicElement(pid);

    const ax::Element area = findArea(app);
    if (!area) {
        // The hint is set only when no message is shown, so it does not replace another one. The
        // slots stay as they were.
        if (m_message.isEmpty())
            setMessage(
                QStringLiteral("Show the inspector in Logic (View menu › Show Inspector): the rack reads the "
                               "track's plugins from it."));
        return;
    }
    const QStringList names = PluginOpener::stripNames(area);
    if (names != m_stripNames) {
        m_stripNames = names;
        emit stripNamesChanged();
    }
    // The mixer is searched here only while no output is known. This has to precede noteOutputs(),
    // which reads the m_mixerArea that the search fills.
    if (m_outputs.isEmpty() && !m_mixerArea) findMixer(app, area);
    noteOutputs(area);

    const ax::Element chosen = strip(app, area);
    if (!chosen) {
        setMessage(vl::tr(
            "“%@” is not visible: open Logic's Mixer (⌘2) and scroll it to this channel strip. The Mixer "
            "can stay behind or on another screen.",
            tabName(m_target)));
        // The slots are cleared and the name set to the target, so that another strip's plug-ins
        // do not appear under this tab.
        if (!m_slots.isEmpty()) {
            m_slots.clear();
            emit slotsChanged();
        }
        if (m_trackName != m_target) {
            m_trackName = m_target;
            emit trackNameChanged();
        }
        return;
    }

    const auto [name, effects] = PluginOpener::stripSlots(chosen);
    // A strip with neither name nor effects is taken as a failed read: the previous state stays
    // and nothing is signalled.
    if (name.isEmpty() && effects.isEmpty()) return;
    if (!m_message.isEmpty()) setMessage(QString());

    QList<RackSlot> fresh;
    QHash<QString, int> counts;
    for (const StripSlot& s : effects) {
        // Slots of the same plug-in are numbered from the top: two named Echo become “Echo#1” and
        // “Echo#2”. Inserting a different plug-in between them changes neither id, so pictures
        // stored per slot still match.
        const int n = counts.value(s.name) + 1;
        counts.insert(s.name, n);
        fresh.append(RackSlot(s.name + QLatin1Char('#') + QString::number(n), s.name, s.active));
    }
    if (m_trackName != name) {
        PluginOpener::writeLatencyDiagnostic(chosen);
        m_trackName = name;
        emit trackNameChanged();
        // The open window was tied to the previous strip, so it is forgotten as soon as the name
        // changes.
        setOpenID(std::nullopt);
        m_openWindow = {};
    }
    if (fresh != m_slots) {
        m_slots = fresh;
        emit slotsChanged();
    }
    std::optional<RackSlot> instrument;
    if (const auto slot = PluginOpener::stripInstrument(chosen))
        instrument = RackSlot(QStringLiteral("instrument#") + slot->name, slot->name, slot->active);
    if (instrument != m_instrument) {
        m_instrument = instrument;
        emit instrumentChanged();
    }
    // Comes last, once the name, slots and instrument describe the strip just read.
    autoCapture(app, pid);
}

ax::Element Rack::findArea(const ax::Element& app) {
    const ax::Element project = fenetreProjet(app);
    // A cached element can outlive the view it stood for, so its role and children are read again.
    // It must also lie in the project's window; if either window cannot be determined, the cache
    // is trusted.
    if (m_area && LogicAX::role(m_area) == ax::role::kLayoutArea && !LogicAX::kids(m_area).isEmpty()) {
        const ax::Element window = LogicAX::el(LogicAX::attr(m_area, kWindow));
        if (!project || !window || window == project) return m_area;
    }
    m_area = {};
    // An inspector that belongs to another window than the current project's would give the wrong
    // track.
    if (m_inspecteur && project) {
        const ax::Element window = LogicAX::el(LogicAX::attr(m_inspecteur, kWindow));
        if (window && !(window == project)) m_inspecteur = {};
    }
    // Searching inside the known inspector is cheaper than the whole window and is not subject to
    // the wait below.
    if (m_inspecteur && LogicAX::role(m_inspecteur) == ax::role::kGroup) {
        const ax::Element found = firstArea(PluginOpener::walk(m_inspecteur, 4000, 30, {}, 1.5));
        if (found && !LogicAX::kids(found).isEmpty()) {
            m_area = found;
            return m_area;
        }
    }
    const double t = now();
    // After a full search at 100 s, a call at 103 s returns null and one at 104.5 s searches
    // again. The time is noted before the outcome is known, so failed searches are spaced out too.
    if (t - m_lastFind <= 4.0) return {};
    m_lastFind = t;
    ax::Element root = project;
    if (!root) root = LogicAX::el(LogicAX::attr(app, kFocusedWindow));
    if (!root) return {};
    const QList<PluginOpener::Node> nodes = PluginOpener::walk(root, 8000, 10, {}, 1.5);
    for (const PluginOpener::Node& n : nodes) {
        // The first tall group that mentions the inspector is remembered even if it holds no
        // filled area yet; later calls can then look inside it directly.
        if (n.role != ax::role::kGroup || n.frame.height() <= 200 || !mentionsInspector(n)) continue;
        m_inspecteur = n.el;
        for (const PluginOpener::Node& inner : PluginOpener::walk(n.el, 4000, 30, {}, 1.5))
            if (inner.role == ax::role::kLayoutArea && !LogicAX::kids(inner.el).isEmpty()) {
                m_area = inner.el;
                break;
            }
        break;
    }
    // Without a usable inspector, the leftmost area narrower than 700 points is taken. Between one
    // at x = 20, 300 wide, and one at x = 400, 500 wide, the first wins; a 900-wide one is not
    // considered.
    if (!m_area) {
        const PluginOpener::Node* best = nullptr;
        for (const PluginOpener::Node& n : nodes)
            if (n.role == ax::role::kLayoutArea && n.frame.width() > 0 && n.frame.width() < 700 &&
                (!best || n.frame.left() < best->frame.left()))
                best = &n;
        if (best) m_area = best->el;
    }
    return m_area;
}

ax::Element Rack::strip(const ax::Element& app, const ax::Element& area) {
    const QList<ax::Element> strips = items(area);
    // The inspector's first strip is the selected track, which an empty target stands for. The
    // named searches start at 1 to pass over it.
    if (m_target.isEmpty()) return strips.isEmpty() ? ax::Element() : strips.first();
    const QString t = LogicAX::fold(m_target);
    for (qsizetype i = 1; i < strips.size(); ++i)
        if (LogicAX::fold(stripName(strips.at(i))) == t) return strips.at(i);
    // The looser comparison gets its own pass, so that an approximate match early in the list does
    // not win over an exact one further on.
    for (qsizetype i = 1; i < strips.size(); ++i)
        if (sameStrip(stripName(strips.at(i)), m_target)) return strips.at(i);
    // The mixer is the last resort, and all its strips count, from index 0. findMixer() may return
    // null merely because its wait is not over.
    if (const ax::Element mixer = findMixer(app, area)) {
        const QList<ax::Element> all = items(mixer);
        for (const ax::Element& s : all)
            if (LogicAX::fold(stripName(s)) == t) return s;
        for (const ax::Element& s : all)
            if (sameStrip(stripName(s), m_target)) return s;
    }
    return {};
}

// Gives the selected track's strip whatever m_target says. With force, the wait between searches
// is lifted, but an area that is still valid comes from the cache.
ax::Element Rack::trackStrip(bool force) {
    const auto logic = LogicAX::app();
    if (!logic) return {};
    const ax::Element app = logicElement(logic->processIdentifier());
    if (force) m_lastFind = distantPast;
    const ax::Element area = findArea(app);
    if (!area) return {};
    const QList<ax::Element> strips = items(area);
    return strips.isEmpty() ? ax::Element() : strips.first();
}

// No value means that no strip was found, which differs from a strip whose description is empty.
std::optional<QString> Rack::selectedTrackName() {
    const ax::Element s = trackStrip(false);
    if (!s) return std::nullopt;
    return stripName(s);
}

// Describes what a search would meet, as text. It walks the window itself instead of calling
// findArea(), so neither the cached area nor the wait affects the report.
QString Rack::diagnosticTranche() {
    const auto logic = LogicAX::app();
    if (!logic) return QStringLiteral("Logic introuvable");
    const ax::Element app = logicElement(logic->processIdentifier());
    const ax::Element main = LogicAX::el(LogicAX::attr(app, kMainWindow));
    const ax::Element project = fenetreProjet(app);
    auto titled = [](const ax::Element& w) { return w ? LogicAX::title(w) : QStringLiteral("aucune"); };
    QStringList lines{QStringLiteral("fenêtre principale : « ") + titled(main) +
                      QStringLiteral(" » · fenêtre du projet : « ") + titled(project) + QStringLiteral(" »")};
    QStringList windows;
    for (const ax::Element& child : LogicAX::kids(app))
        if (LogicAX::role(child) == ax::role::kWindow)
            windows.append(QStringLiteral("« ") + LogicAX::title(child) + QStringLiteral(" »"));
    lines.append(QStringLiteral("fenêtres : ") + windows.join(QStringLiteral(" | ")));
    const ax::Element root = project ? project : main;
    if (root) {
        const QList<PluginOpener::Node> nodes = PluginOpener::walk(root, 8000, 10, {}, 1.5);
        lines.append(QStringLiteral("éléments lus : ") + QString::number(nodes.size()));
        for (const PluginOpener::Node& n : nodes) {
            // The shortened word matches both “inspecteur” and “inspector”.
            const bool inspe =
                n.role == ax::role::kGroup && (n.desc + n.title).toLower().contains(QStringLiteral("inspe"));
            if (n.role != ax::role::kLayoutArea && !inspe) continue;
            QStringList children;
            for (const ax::Element& c : LogicAX::kids(n.el).mid(0, 6))
                children.append(LogicAX::role(c) + QLatin1Char(':') + LogicAX::str(c, kDescription));
            lines.append(QStringLiteral("  ") + n.role + QStringLiteral(" « ") + n.desc +
                         QStringLiteral(" » ") + QString::number(qint64(n.frame.x())) + QLatin1Char(',') +
                         QString::number(qint64(n.frame.y())) + QLatin1Char(' ') +
                         QString::number(qint64(n.frame.width())) + QStringLiteral("×") +
                         QString::number(qint64(n.frame.height())) + QStringLiteral(" · enfants : ") +
                         children.join(QStringLiteral(", ")));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Adds the outputs seen in the inspector and the known mixer area to those already noted. Entries
// are not dropped when their strip scrolls out of sight, so the tabs stay stable.
void Rack::noteOutputs(const ax::Element& area) {
    QStringList copy = m_outputs;
    QStringList candidates;
    const QList<ax::Element> inspector = items(area);
    // Index 0 is skipped: it is the selected track, not an output of its own.
    for (qsizetype i = 1; i < inspector.size(); ++i)
        candidates.append(stripName(inspector.at(i)));
    if (m_mixerArea)
        for (const ax::Element& s : items(m_mixerArea))
            candidates.append(stripName(s));
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty() || !isOutput(candidate)) continue;
        qsizetype found = -1;
        // The loop ends at the first entry that names the same strip, which keeps two names of one
        // output from becoming two entries.
        for (qsizetype i = 0; i < copy.size() && found < 0; ++i)
            if (sameStrip(copy.at(i), candidate)) found = i;
        if (found < 0) {
            copy.append(candidate);
            continue;
        }
        const QString entry = LogicAX::fold(copy.at(found)), fresh = LogicAX::fold(candidate);
        // Master wins over Stereo Out; otherwise the name first seen stays.
        if (entry != fresh && fresh == QStringLiteral("master")) copy[found] = candidate;
    }
    setOutputs(copy);
}

ax::Element Rack::findMixer(const ax::Element& app, const ax::Element& exclude) {
    // The cached area holds good while it still has more than two strips, the same minimum as in
    // the search below.
    if (m_mixerArea && items(m_mixerArea).size() > 2) return m_mixerArea;
    m_mixerArea = {};
    const double t = now();
    // A search waits more than six seconds after the last one and does not run during scrolling.
    // Scrolling leaves m_lastMixerFind untouched, so the search can run as soon as it stops.
    if (t - m_lastMixerFind <= 6.0 || ScrollActivity::isScrolling()) return {};
    m_lastMixerFind = t;

    QList<ax::Element> ordered, others;
    const QList<ax::Element> windows = PluginOpener::windows(app);
    // Windows with “mix” in their title are walked first, which usually spares the walk through
    // the others.
    for (const ax::Element& w : windows)
        (LogicAX::fold(LogicAX::title(w)).contains(QStringLiteral("mix")) ? ordered : others).append(w);
    ordered += others;

    // The diagnostic is built only when it can be written.
    const bool diagnose = QFileInfo(Folders::current().developer()).isDir();
    QStringList lines;
    if (diagnose)
        lines << QStringLiteral("Recherche de la table de mixage — ") +
                     dateDescription(Clock::current().wallTime())
              << QStringLiteral("Onglet voulu : « ") + m_target + QStringLiteral(" » · onglets : ") +
                     m_outputs.join(QStringLiteral(", "))
              << QStringLiteral("Fenêtres de Logic : ") + QString::number(windows.size());
    ax::Element result;
    for (const ax::Element& w : ordered) {
        const QList<PluginOpener::Node> nodes = PluginOpener::walk(w, 20000, 20, {}, 1.5);
        if (diagnose)
            lines << QStringLiteral("• fenêtre « ") + LogicAX::title(w) + QStringLiteral(" » : ") +
                         QString::number(nodes.size()) + QStringLiteral(" éléments lus");
        for (const PluginOpener::Node& n : nodes) {
            if (n.role != ax::role::kLayoutArea) continue;
            const bool excluded = exclude && n.el == exclude;
            const QList<ax::Element> strips = items(n.el);
            if (diagnose) {
                QStringList names;
                for (const ax::Element& s : strips.mid(0, 60))
                    names.append(stripName(s));
                lines << QStringLiteral("   zone de tranches (") +
                             (excluded ? QStringLiteral("inspecteur") : QStringLiteral("autre")) +
                             QStringLiteral(") : ") + QString::number(strips.size()) +
                             QStringLiteral(" tranches — ") + names.join(QStringLiteral(" | "));
            }
            // A mixer area has at least three strips, one of them an output, and is not the
            // excluded inspector area. Once a result is set, the loop goes on so that the
            // diagnostic lists the window's other areas.
            if (excluded || strips.size() < 3 || result) continue;
            for (const ax::Element& s : strips)
                if (isOutput(stripName(s))) {
                    result = n.el;
                    break;
                }
        }
        if (result) {
            if (diagnose)
                for (const ax::Element& s : items(result)) {
                    if (!isOutput(stripName(s))) continue;
                    lines << QString()
                          << QStringLiteral("Tranche « ") + stripName(s) + QStringLiteral(" » :");
                    for (const ax::Element& child : LogicAX::kids(s)) {
                        lines << LogicAX::role(child) + QLatin1Char(' ') + LogicAX::title(child) +
                                     QStringLiteral(" | aide=") + LogicAX::str(child, kHelp).left(80);
                        for (const ax::Element& g : LogicAX::kids(child))
                            lines << QStringLiteral("  ") + LogicAX::role(g) + QLatin1Char(' ') +
                                         LogicAX::title(g) + QStringLiteral(" | valeur=") +
                                         PluginOpener::valueText(g);
                    }
                }
            // Later windows are not walked once one has given a result.
            break;
        }
    }
    if (diagnose) writeMixerDiagnostic(lines);
    // A failed search stores null here, so the next call goes through the wait again.
    m_mixerArea = result;
    return m_mixerArea;
}

// The report is joined into a single trace entry.
void Rack::writeMixerDiagnostic(const QStringList& lines) const {
    writeTrace(lcMixerDiagnostic(), lines.join(QLatin1Char('\n')));
}

} // namespace vl
