/*
 * Opens the plugins of one channel strip in Logic's inspector by pressing their buttons through
 * accessibility, then tiles the windows that appeared. openAll does the search at once: main
 * window, inspector, strip, then the slots that are not bypassed. It writes a diagnostic, starts
 * openSlots as a task in the caller's scope and returns without waiting for it. The number
 * returned therefore counts the slots to be pressed, not the windows that opened.
 */
#include "OpenAll.h"

#include "PluginPlacement.h"
#include "PluginSizing.h"

#include "ax/Attributes.h"
#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "logic/LogicAX.h"
#include "texts/DateText.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vl::PluginOpener {

namespace {
VL_TRACE_CATEGORY(lcPluginsDiagnostic, "vl.rack.plugins",
                  developerFile(QStringLiteral("diagnostic-plugins.txt")))
} // namespace

namespace {
using namespace vl::ax::attr;

// One plugin to open: its name, the button to press and the top of its group, which gives the
// order of opening.
struct Slot {
    QString name;
    ax::Element open;
    double top = 0;
};

// The description must equal one of the three words once in lower case: "Open" matches, "Open
// editor" does not.
bool isOpenButton(const ax::Element& e) {
    if (LogicAX::role(e) != ax::role::kButton) return false;
    const QString d = LogicAX::str(e, kDescription).toLower();
    return d == QStringLiteral("ouvrir") || d == QStringLiteral("open") || d == QStringLiteral("abrir");
}

// Here a word inside a longer description is enough, unlike in isOpenButton. This recognises the
// box whatever its state; openAll asks contourne for the state.
bool isBypassBox(const ax::Element& e) {
    if (LogicAX::role(e) != ax::role::kCheckBox) return false;
    const QString d = LogicAX::str(e, kDescription).toLower();
    for (const char* word : {"inactif", "inactive", "bypass", "desactivar", "inactivo"})
        if (d.contains(QLatin1String(word))) return true;
    return false;
}

// Keeps the order of `after`, and gives an empty list when a window closed and none opened.
QList<ax::Element> newWindows(const QList<ax::Element>& before, const QList<ax::Element>& after) {
    QList<ax::Element> out;
    for (const ax::Element& w : after)
        if (!before.contains(w)) out.append(w);
    return out;
}

// Takes its arguments by value because it goes on running after openAll has returned. Slots are
// pressed one at a time, with the windows listed before and after, so that a new window can be
// matched to its slot's name for resetZoom. A window that takes longer than the 0.3 second wait is
// not credited to its slot.
Task<void> openSlots(QList<Slot> pending, ax::Element app, QRectF logicWindow) {
    QList<ax::Element> appeared;
    for (const Slot& slot : pending) {
        const QList<ax::Element> before = windows(app);
        slot.open.performAction(ax::action::kPress);
        co_await sleep(0.3);
        QList<ax::Element> after = windows(app);
        QList<ax::Element> fresh = newWindows(before, after);
        // The press closed a window that was open: press again and take the window that comes back.
        if (fresh.isEmpty() && after.size() < before.size()) {
            // With A and B open, pressing B's button leaves A; the second press brings B back.
            // Comparing with the shrunken list {A} finds B as new, whereas `before` already had
            // it.
            const QList<ax::Element> shrunk = after;
            slot.open.performAction(ax::action::kPress);
            co_await sleep(0.3);
            after = windows(app);
            fresh = newWindows(shrunk, after);
        }
        for (const ax::Element& w : fresh)
            co_await resetZoom(w, slot.name, false);
        appeared += fresh;
    }
    // Waits for the last slot so that the windows are laid out together, including those that were
    // open already and came back.
    tile(appeared, logicWindow);
}
} // namespace

// `master` picks the second strip of the inspector instead of the first. A count of 0 comes with a
// message that says why nothing is opened.
std::pair<int, QString> openAll(bool master, TaskScope& scope) {
    const auto logic = LogicAX::app();
    if (!logic) return {0, vl::tr("Logic is not open.")};
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(1.0f);
    ax::Element window = LogicAX::el(LogicAX::attr(app, kMainWindow));
    if (!window) window = LogicAX::el(LogicAX::attr(app, kFocusedWindow));
    if (!window) return {0, vl::tr("Logic’s main window was not found.")};
    const QRectF logicWindow = frame(window);

    const QList<Node> nodes = walk(window, 8000, 10, {}, 1.5);
    const Node* inspector = nullptr;
    for (const Node& n : nodes) {
        const QString text = (n.desc + QLatin1Char(' ') + n.title).toLower();
        // The word is looked for in the description and the title together, and the height keeps
        // out small groups that carry the same word. The first match wins.
        if (n.role == ax::role::kGroup && n.frame.height() > 200 &&
            (text.contains(QStringLiteral("inspecteur")) || text.contains(QStringLiteral("inspector")))) {
            // Points into `nodes`, which must stay alive and unchanged while `inspector` is in
            // use.
            inspector = &n;
            break;
        }
    }
    if (!inspector)
        return {0,
                vl::tr("Inspector not found: show it in Logic (View menu › Show Inspector) and try again.")};
    const QList<Node> inner = walk(inspector->el, 4000, 30, {}, 1.5);
    ax::Element area;
    for (const Node& n : inner)
        if (n.role == ax::role::kLayoutArea) {
            area = n.el;
            break;
        }
    if (!area) {
        writeDiagnostic(inner, {}, true, QString());
        return {0, vl::tr("No channel strips found in the inspector.")};
    }
    QList<ax::Element> strips;
    for (const ax::Element& child : LogicAX::kids(area))
        if (LogicAX::role(child) == ax::role::kLayoutItem) strips.append(child);
    // The master is read at index 1, so it needs two strips; with a single one this returns before
    // the index goes past the end.
    if (strips.size() < (master ? 2 : 1)) return {0, vl::tr("Channel strip not found in the inspector.")};
    const ax::Element strip = strips.at(master ? 1 : 0);
    const QList<ax::Element> children = LogicAX::kids(strip);

    // When the strip has a MIDI button, groups starting less than 20 below it, or exactly 20, are
    // left out. A button ending at 300 gives 320: a group at 320 is skipped, one at 321 is kept.
    // Without such a button no group is dropped for its position.
    std::optional<double> threshold;
    for (const ax::Element& c : children)
        if (LogicAX::role(c) == ax::role::kButton &&
            LogicAX::estBoutonMidi(LogicAX::str(c, kDescription).toLower())) {
            threshold = frame(c).bottom() + 20;
            break;
        }

    QList<Slot> pending;
    int bypassed = 0;
    for (const ax::Element& group : children) {
        if (LogicAX::role(group) != ax::role::kGroup) continue;
        if (threshold && !(frame(group).top() > *threshold)) continue;
        const QList<ax::Element> inside = LogicAX::kids(group);
        ax::Element open;
        for (const ax::Element& c : inside)
            if (isOpenButton(c)) {
                open = c;
                break;
            }
        // A group without an open button counts neither as a plugin to open nor as a bypassed one.
        if (!open) continue;
        bool off = false;
        for (const ax::Element& c : inside)
            if (isBypassBox(c) && contourne(c)) {
                off = true;
                break;
            }
        if (off) {
            ++bypassed;
            continue;
        }
        pending.append(Slot{LogicAX::str(group, kDescription), open, frame(group).top()});
    }
    // Opens from top to bottom; slots at the same height keep the order in which the strip listed
    // them.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Slot& a, const Slot& b) { return a.top < b.top; });

    const QString description = LogicAX::str(strip, kDescription);
    QStringList opened;
    for (const Slot& s : pending)
        opened.append(s.name);
    // Written before the test for an empty list, so that a strip with nothing to open also leaves
    // a record.
    writeDiagnostic(inner, {}, true,
                    QStringLiteral("Tranche : ") + description + QStringLiteral(" — ouverts : ") +
                        opened.join(QStringLiteral(", ")) + QStringLiteral(" — désactivés ignorés : ") +
                        QString::number(bypassed));
    if (pending.isEmpty()) {
        if (bypassed == 0) return {0, vl::tr("No plugins on “%@”.", description)};
        return {0, vl::tr("All plugins on “%@” are bypassed.", description)};
    }
    // Read before `pending` is moved into the task, which leaves the list unfit for counting.
    const int count = int(pending.size());
    scope.start(openSlots(std::move(pending), app, logicWindow));
    return {count, bypassed > 0 ? vl::trCount("%ld bypassed plugin(s) skipped.", bypassed, qint64(bypassed))
                                : QString()};
}

// Does nothing unless the developer folder exists. The note and the chosen nodes come first, then
// the tree, one line per node.
void writeDiagnostic(const QList<Node>& nodes, const QList<Node>& chosen, bool inspectorFound,
                     const QString& note) {
    const QString developer = Folders::current().developer();
    if (!QFileInfo(developer).isDir()) return;
    auto isChosen = [&](const Node& n) {
        return std::any_of(chosen.begin(), chosen.end(), [&](const Node& c) { return c.el == n.el; });
    };
    QStringList lines{
        QStringLiteral("Relevé VelmorShortCuts — ouvrir tous les plugins — ") +
            dateDescription(Clock::current().wallTime()),
        QStringLiteral("Inspecteur trouvé : ") +
            (inspectorFound ? QStringLiteral("oui") : QStringLiteral("non")),
        note, QStringLiteral("Plugins retenus (") + QString::number(chosen.size()) + QStringLiteral(") :")};
    for (const Node& c : chosen)
        lines.append(QStringLiteral("  ✓ ") + c.title + QStringLiteral("  [") + c.role +
                     QStringLiteral("] y=") + QString::number(qint64(c.frame.top())) + QStringLiteral(" x=") +
                     QString::number(qint64(c.frame.left())));
    lines << QString() << QStringLiteral("Arbre (rôle | titre | description | position, taille) :");
    // Stops at 3000 nodes to bound the text. The indent is two spaces per level up to level 30, so
    // a node at depth 40 is indented by 60 like one at depth 30.
    for (qsizetype i = 0; i < std::min<qsizetype>(nodes.size(), 3000); ++i) {
        const Node& n = nodes.at(i);
        lines.append(QString(std::min(n.depth, 30) * 2, QLatin1Char(' ')) + n.role + QStringLiteral(" | ") +
                     n.title + QStringLiteral(" | ") + n.desc + QStringLiteral(" | v=") + n.value +
                     QStringLiteral(" | ") + QString::number(qint64(n.frame.left())) + QLatin1Char(',') +
                     QString::number(qint64(n.frame.top())) + QLatin1Char(' ') +
                     QString::number(qint64(n.frame.width())) + QStringLiteral("×") +
                     QString::number(qint64(n.frame.height())) +
                     (isChosen(n) ? QStringLiteral(" ◀ RETENU") : QString()));
    }
    writeTrace(lcPluginsDiagnostic(), lines.join(QLatin1Char('\n')));
}

} // namespace vl::PluginOpener
