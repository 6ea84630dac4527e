#pragma once

#include "StripSlot.h"

#include "ax/Element.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vl {

// Reading the controls of Logic that have no fixed place: a flat snapshot of an Accessibility
// subtree, element frames and values, and the channel strips. Every read goes through the guarded
// read `LogicAX::attr`, so while Logic's cannot-complete back-off runs every read gives nothing.
// Stateless; any thread.
namespace PluginOpener {

// One visited element of a walk.
struct Node {
    ax::Element el;
    // "AXRole", "AXTitle", "AXDescription" when they are strings, else empty.
    QString role;
    QString title;
    QString desc;
    // Screen points, origin at the top left, y growing downwards.
    QRectF frame;
    // 0 for the root.
    int depth = 0;
    // The element's ancestors, lower-cased: for each one " | ", its description, a space, its
    // title; the last 400 characters. Empty for the root.
    QString context;
    QString value;
};

// What a walk reads of each node besides its role, title, description and children: its frame
// and value, or its value only (the frame is left empty).
enum class Reads { frameAndValue, value };

// Depth-first, pre-order snapshot of `root` and its descendants: at most `maxNodes` nodes, none
// deeper than `maxDepth` expanded, no descent below a node (other than the root) whose folded
// description contains a word of `skip` (lower-case, accent-free words), and no node started once
// `budget` seconds have passed (tested before every 20th node). One request per node.
QList<Node> walk(const ax::Element& root, int maxNodes, int maxDepth = 30, const QStringList& skip = {},
                 double budget = 1.5, Reads reads = Reads::frameAndValue);

// The element's position and size; zero for each part that cannot be read.
QRectF frame(const ax::Element& element);
// "AXValue" as text: a number in its shortest decimal form ("1", "0.5"), a Boolean as "1" or "0",
// the first 40 characters of a string, else the empty string.
QString valueText(const ax::Element& element);

// ---- Channel strips ----

// The strip's name ("AXDescription") and its effect slots from top to bottom: the groups with an
// Open button whose top edge lies more than 20 pt below the bottom of the MIDI-effect button (every
// such group when the strip has no MIDI-effect button). A slot is inactive when any of its bypass
// controls is on.
std::pair<QString, QList<StripSlot>> stripSlots(const ax::Element& strip);
// The instrument slot: the highest slot group whose top edge lies below the top of the MIDI-effect
// button; nothing without that button. Its activity follows its first bypass control only.
std::optional<StripSlot> stripInstrument(const ax::Element& strip);
// The descriptions of the first two strips ("AXLayoutItem" children) of an inspector or Mixer area.
QStringList stripNames(const ax::Element& area);
// True when the element's value text is "1".
bool contourne(const ax::Element& element);
// Writes the strip and its children, with their help texts, to "diagnostic-latence.txt" in the
// developer folder, when that folder exists.
void writeLatencyDiagnostic(const ax::Element& strip);

} // namespace PluginOpener
} // namespace vl
