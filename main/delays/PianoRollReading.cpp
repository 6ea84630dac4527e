// Reading the articulation field of Logic's Piano Roll, and clicking a note.
#include "Delais.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "input/Input.h"
#include "logic/LogicAX.h"
#include "workspace/Workspace.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vl {

Q_LOGGING_CATEGORY(lcPianoRoll, "vl.delays.pianoroll", QtInfoMsg)

namespace {

const QString kPopUp = QStringLiteral("AXPopUpButton");

bool namesArticulation(const QString& folded) {
    return folded.contains(QLatin1String("articulation")) || folded.contains(QLatin1String("articulacion"));
}

// A node that labels the Piano Roll's articulation field (not the inspector's set field).
bool isLabel(const PluginOpener::Node& node) {
    const QString t =
        LogicAX::fold(node.value + QLatin1Char(' ') + node.title + QLatin1Char(' ') + node.desc);
    if (!namesArticulation(t)) return false;
    // "Articulation Set" also contains the word looked for, so it passes the test above and has to
    // be refused here.
    for (const char* set : {"jeu d", "articulation set", "conjunto de", "juego de"})
        if (t.contains(QLatin1String(set))) return false;
    return true;
}

// False for an empty value and for one that repeats the label, which is no articulation's name.
bool showsName(const QString& value) {
    return !value.isEmpty() && !namesArticulation(LogicAX::fold(value));
}

} // namespace

// Finds the areas worth searching with a walk under small limits, then walks each one under larger
// limits. At most one area is taken per word, in the order of the words, so Piano Roll nodes come
// before the inspector's. The whole window is walked only when no area was found.
QList<QList<PluginOpener::Node>> Delais::zonesArticulation(const ax::Element& window) const {
    QStringList skip = LogicAX::zonesIgnorees();
    // Taken off the ignored zones, as it is the area wanted here; the library is ignored in
    // addition.
    skip.removeAll(QStringLiteral("piano roll"));
    skip << QStringLiteral("library") << QStringLiteral("bibliotheque") << QStringLiteral("biblioteca");

    const QList<PluginOpener::Node> shallow = PluginOpener::walk(window, 1500, 6, skip, 1.5);
    // Buttons, check boxes and texts can bear an area's name without containing the area.
    static const QStringList excluded{ax::role::kCheckBox, ax::role::kButton, QStringLiteral("AXRadioButton"),
                                      ax::role::kMenuItem, ax::role::kStaticText};
    QList<QList<PluginOpener::Node>> zones;
    for (const char* word : {"piano roll", "editor de teclado", "inspect"}) {
        const auto zone = std::find_if(shallow.cbegin(), shallow.cend(), [&](const PluginOpener::Node& n) {
            return !excluded.contains(n.role) &&
                   LogicAX::fold(n.desc + QLatin1Char(' ') + n.title).contains(QLatin1String(word));
        });
        if (zone != shallow.cend()) zones.append(PluginOpener::walk(zone->el, 4000, 40, {}, 1.5));
    }
    if (zones.isEmpty()) zones.append(PluginOpener::walk(window, 4000, 45, skip, 1.5));
    return zones;
}

// Returns the first name found in the order of windows, zones and nodes, and adds its trace line
// only then; `lines` is unchanged when nothing is found.
std::optional<QString> Delais::lireArticulation(const QList<ax::Element>& windows, QStringList& lines) const {
    static const QStringList fieldRoles{kPopUp, ax::role::kStaticText, ax::role::kTextField};
    for (const ax::Element& window : windows) {
        for (const QList<PluginOpener::Node>& zone : zonesArticulation(window)) {
            for (qsizetype i = 0; i < zone.size(); ++i) {
                const PluginOpener::Node& node = zone[i];
                if (!isLabel(node)) continue;
                // Field and label in one node: a pop-up described as "Articulation" with the value
                // "Legato" gives "Legato".
                if (node.role == kPopUp && showsName(node.value)) {
                    lines.append(QStringLiteral("articulation lue dans : ") + node.role +
                                 QStringLiteral(" | desc=") + node.desc + QStringLiteral(" | valeur=") +
                                 node.value);
                    return node.value;
                }
                // Otherwise the label stands just before its field in walk order. The last node of
                // a zone has no successor.
                if (i + 1 < zone.size()) {
                    const PluginOpener::Node& next = zone[i + 1];
                    if (fieldRoles.contains(next.role) && showsName(next.value)) {
                        lines.append(QStringLiteral("articulation lue dans : ") + node.role +
                                     QStringLiteral(" « ") + node.desc + node.value +
                                     QStringLiteral(" » puis ") + next.role + QStringLiteral(" | valeur=") +
                                     next.value);
                        return next.value;
                    }
                }
            }
        }
    }
    return std::nullopt;
}

ax::Element Delais::champArticulation(const QList<ax::Element>& windows) const {
    for (const ax::Element& window : windows) {
        for (const QList<PluginOpener::Node>& zone : zonesArticulation(window)) {
            for (qsizetype i = 0; i < zone.size(); ++i) {
                const PluginOpener::Node& node = zone[i];
                if (!isLabel(node)) continue;
                // Unlike lireArticulation(), this accepts an empty value: the field itself is
                // wanted, even before it shows a name.
                if (node.role == kPopUp && !namesArticulation(LogicAX::fold(node.value))) return node.el;
                if (i + 1 < zone.size() && zone[i + 1].role == kPopUp) return zone[i + 1].el;
            }
        }
    }
    return {};
}

// Posts a real mouse click on the note and returns true once it is sent, not once Logic has
// reacted. Every refusal comes before the first event, so false means that nothing was clicked.
bool Delais::cliquerNote(const PluginOpener::Node& note) {
    // Frames as they are now: the walk that found the note may be stale by the time of the click.
    const QRectF noteFrame = PluginOpener::frame(note.el);
    if (noteFrame.width() <= 1 || noteFrame.height() <= 1) return false;
    const ax::Element parent = LogicAX::el(LogicAX::attr(note.el, ax::attr::kParent));
    if (!parent) return false;
    const QRectF parentFrame = PluginOpener::frame(parent);
    // Near the left edge, at half height: a note 30 points wide at x = 100 is clicked at 104, one
    // 6 points wide at 103.
    const QPointF point(noteFrame.left() + std::min(noteFrame.width() / 2, 4.0), noteFrame.center().y());
    // A note scrolled partly out of its parent can put the point outside; 2 points of margin keep
    // it off the edge.
    if (parentFrame.width() <= 0 || !parentFrame.adjusted(2, 2, -2, -2).contains(point)) return false;

    // The program's own columns and windows float above Logic: click only where Logic's window is
    // the topmost one, so that the click can never land on one of ours.
    const std::optional<RunningApplication> logic = LogicAX::app();
    const QList<WindowInfo> windows = Workspace::current().windowList(true);
    // The first window containing the point counts as the topmost, so the list has to run from
    // front to back.
    const auto top = std::find_if(windows.cbegin(), windows.cend(),
                                  [&](const WindowInfo& w) { return w.bounds.contains(point); });
    if (!logic || top == windows.cend() || top->ownerPid != logic->processIdentifier()) {
        qCInfo(lcPianoRoll).noquote()
            << "note not clicked at" << point.x() << point.y() << ": the window there is"
            << (top == windows.cend() ? QStringLiteral("none") : top->ownerName);
        return false;
    }

    Input& input = Input::current();
    Clock& clock = Clock::current();
    const QPointF before = input.pointer();
    // Each event gets 40 ms before the next step, which blocks the caller for about 0.12 s in all.
    for (const EventType type : {EventType::mouseMoved, EventType::leftMouseDown, EventType::leftMouseUp}) {
        input.postMouse(type, point);
        clock.block(0.04);
    }
    input.warpPointer(before);
    return true;
}

} // namespace vl
