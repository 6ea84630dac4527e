/*
 * Reads Accessibility elements into plain values. `walk` flattens a subtree into a list of nodes
 * using an explicit stack, while the strip functions look at direct children and recognise slots
 * by role and description through `readSlot`, then place them relative to the MIDI-effect button.
 * Values go through one text form, in which "1" means on, and the bypass tests compare against it.
 * A failed read shows up as an empty text or a zero frame rather than an error, so callers cannot
 * tell it from a truly empty value.
 */
#include "PluginOpener.h"

#include "LogicAX.h"
#include "texts/DateText.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace vl::PluginOpener {

namespace {

using namespace vl::ax::attr;

// Text in which every UTF-16 unit is one character (grapheme cluster): ASCII without a carriage
// return (which joins the line feed after it).
bool unitPerCharacter(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
}

// The first `count` characters (grapheme clusters) of `text`.
QString firstCharacters(const QString& text, int count) {
    // A character takes at least one UTF-16 unit, so a text of at most `count` units cannot hold
    // more than `count` characters.
    if (text.size() <= count) return text;
    if (unitPerCharacter(text)) return text.left(count);
    // Cutting by units could split a character: "e" followed by a combining accent is two units
    // but one character. The finder starts at 0, so its n-th step lands just after the n-th
    // character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() >= 0)
        if (++seen == count) return text.left(finder.position());
    return text;
}

// The last `count` characters (grapheme clusters) of `text`.
QString lastCharacters(const QString& text, int count) {
    if (text.size() <= count) return text;
    if (unitPerCharacter(text)) return text.right(count);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at the beginning; without this move the first step backwards would find no
    // boundary and the whole text would be returned.
    finder.toEnd();
    int seen = 0;
    while (finder.toPreviousBoundary() >= 0)
        if (++seen == count) return text.mid(finder.position());
    return text;
}

// The shortest form writes 1.0 as "1", which the tests for an active bypass rely on.
QString numberText(double n) {
    return QString::number(n, 'g', QLocale::FloatingPointShortest);
}

// The platform's description of an attribute value, for the developer dump.
QString description(const ax::Value& v) {
    // The first conversion that succeeds decides the form. Strings are kept whole here, unlike in
    // `valueTextOf`, and a value that fits no case gives an empty text.
    if (auto n = v.toNumber()) return numberText(*n);
    if (auto b = v.toBool()) return *b ? QStringLiteral("1") : QStringLiteral("0");
    if (auto s = v.toString()) return *s;
    if (auto p = v.toPoint()) return QStringLiteral("x=%1 y=%2").arg(numberText(p->x()), numberText(p->y()));
    if (auto s = v.toSize())
        return QStringLiteral("w=%1 h=%2").arg(numberText(s->width()), numberText(s->height()));
    if (v.isElement()) return QStringLiteral("<élément>");
    if (auto list = v.toElements()) return QStringLiteral("<%1 éléments>").arg(list->size());
    return {};
}

bool isOpenButton(const QString& role, const QString& desc) {
    if (role != ax::role::kButton) return false;
    const QString d = desc.toLower();
    // The whole description must match, whatever its case: "Open" counts, "Open menu" does not.
    return d == QStringLiteral("ouvrir") || d == QStringLiteral("open") || d == QStringLiteral("abrir");
}

bool isBypass(const QString& role, const QString& desc) {
    if (role != ax::role::kCheckBox) return false;
    static const QStringList words{QStringLiteral("inactif"), QStringLiteral("inactive"),
                                   QStringLiteral("bypass"), QStringLiteral("desactivar"),
                                   QStringLiteral("inactivo")};
    const QString d = desc.toLower();
    // A word inside a longer description is enough here, unlike for the open button.
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return d.contains(w); });
}

// A group read as a slot: its open button, its bypass controls in order.
struct SlotGroup {
    ax::Element open;
    QList<ax::Element> bypasses;
};

// The first open button wins and later ones are ignored, while bypass controls are all collected
// in child order. A group without an open button is not a slot, even when it has bypass controls.
std::optional<SlotGroup> readSlot(const ax::Element& group) {
    SlotGroup slot;
    for (const ax::Element& child : LogicAX::kids(group)) {
        const QString role = LogicAX::role(child);
        const QString desc = LogicAX::str(child, kDescription);
        if (!slot.open && isOpenButton(role, desc)) slot.open = child;
        if (isBypass(role, desc)) slot.bypasses.append(child);
    }
    if (!slot.open) return std::nullopt;
    return slot;
}

// The first child that is the MIDI-effect button, or a null element.
ax::Element midiButton(const QList<ax::Element>& children) {
    for (const ax::Element& child : children)
        if (LogicAX::role(child) == ax::role::kButton &&
            LogicAX::estBoutonMidi(LogicAX::str(child, kDescription).toLower()))
            return child;
    return {};
}

} // namespace

QRectF frame(const ax::Element& element) {
    static const QStringList names{kPosition, kSize};
    // Position and size are read by index, so the order of `names` must match the two `at` calls
    // below.
    const QList<ax::Value> values = LogicAX::attrs(element, names);
    return QRectF(values.at(0).toPoint().value_or(QPointF()), values.at(1).toSize().value_or(QSizeF(0, 0)));
}

namespace {

QString valueTextOf(const ax::Value& v) {
    if (auto n = v.toNumber()) return numberText(*n);
    if (auto b = v.toBool()) return *b ? QStringLiteral("1") : QStringLiteral("0");
    if (auto s = v.toString()) return firstCharacters(*s, 40);
    return {};
}

// The attributes one node of a walk asks for, in one request; children last, left out where the
// walk goes no deeper.
enum Field { roleField, titleField, descField, valueField, childrenField, positionField, sizeField };

// The order of each list must follow `Field`, because `walk` reads the answers by index. Lists
// without children move position and size one place forward; the value-only lists stop before
// them.
const QStringList& fieldNames(Reads reads, bool children) {
    static const QStringList names[2][2]{
        {{kRole, kTitle, kDescription, kValue, kPosition, kSize},
         {kRole, kTitle, kDescription, kValue, kChildren, kPosition, kSize}},
        {{kRole, kTitle, kDescription, kValue}, {kRole, kTitle, kDescription, kValue, kChildren}},
    };
    return names[reads == Reads::value ? 1 : 0][children ? 1 : 0];
}

} // namespace

QString valueText(const ax::Element& element) {
    return valueTextOf(LogicAX::attr(element, kValue));
}

// Each turn pops one element, reads it in a single request, appends its node and pushes its
// children. The node limit and the deadline end the walk with what has been gathered so far, so a
// short result may be a partial one.
QList<Node> walk(const ax::Element& root, int maxNodes, int maxDepth, const QStringList& skip, double budget,
                 Reads reads) {
    const double deadline = vl::now() + budget;
    struct Entry {
        ax::Element el;
        int depth;
        QString context;
    };
    std::vector<Entry> stack{Entry{root, 0, QString()}};
    QList<Node> result;
    // Nodes are large: one allocation, never moved while the walk grows.
    result.reserve(std::min(maxNodes, 4096));
    while (!stack.empty()) {
        Entry entry = std::move(stack.back());
        stack.pop_back();
        if (result.size() >= maxNodes) break;
        // The clock is read before every 20th node only.
        if (result.size() % 20 == 0 && vl::now() > deadline) break;

        const bool deeper = entry.depth < maxDepth;
        const QList<ax::Value> values = LogicAX::attrs(entry.el, fieldNames(reads, deeper));
        // Without children in the request, the frame comes one place earlier.
        const qsizetype frameAt = deeper ? positionField : positionField - 1;
        Node node;
        node.el = entry.el;
        node.role = values.at(roleField).toString().value_or(QString());
        node.title = values.at(titleField).toString().value_or(QString());
        node.desc = values.at(descField).toString().value_or(QString());
        if (reads == Reads::frameAndValue)
            node.frame = QRectF(values.at(frameAt).toPoint().value_or(QPointF()),
                                values.at(frameAt + 1).toSize().value_or(QSizeF(0, 0)));
        node.value = valueTextOf(values.at(valueField));
        node.depth = entry.depth;
        node.context = std::move(entry.context);
        result.append(std::move(node));
        // The reference stays valid because nothing more is appended to `result` during this turn.
        const Node& added = result.constLast();

        // The node itself is already in the result; a match only keeps its children off the stack.
        // The root is exempt, so a walk can start on an element whose own description matches.
        if (!skip.isEmpty() && entry.depth > 0) {
            const QString folded = LogicAX::fold(added.desc);
            if (!folded.isEmpty() &&
                std::any_of(skip.begin(), skip.end(), [&](const QString& w) { return folded.contains(w); }))
                continue;
        }
        // This must come before the children are read: without them in the request, that index
        // holds the position, or lies past the end of a value-only answer.
        if (!deeper) continue;
        const auto children = values.at(childrenField).toElements();
        if (!children || children->isEmpty()) continue;
        // The parent's context is lower case already: only what this node adds is lowered.
        const QString context = lastCharacters(
            added.context + (QStringLiteral(" | ") + added.desc + QLatin1Char(' ') + added.title).toLower(),
            400);
        // Pushed in reverse because the stack hands back the last entry first: the first child is
        // then visited next, with its whole subtree before its siblings.
        for (auto it = children->crbegin(); it != children->crend(); ++it)
            stack.push_back(Entry{*it, entry.depth + 1, context});
    }
    return result;
}

std::pair<QString, QList<StripSlot>> stripSlots(const ax::Element& strip) {
    const QList<ax::Element> children = LogicAX::kids(strip);
    std::optional<double> limit;
    // With the button's bottom at 100 the limit is 120: a group whose top is at 120 is left out,
    // one at 121 is kept. Without the button no limit is set.
    if (const ax::Element midi = midiButton(children)) limit = frame(midi).bottom() + 20;

    struct Found {
        double top;
        StripSlot slot;
    };
    std::vector<Found> found;
    for (const ax::Element& child : children) {
        if (LogicAX::role(child) != ax::role::kGroup) continue;
        const double top = frame(child).top();
        // Tested before `readSlot`, which reads the group's children one by one, so groups above
        // the limit cost no such reads.
        if (limit && top <= *limit) continue;
        const auto slot = readSlot(child);
        if (!slot) continue;
        // A bypass whose value cannot be read gives an empty text and counts as off, which leaves
        // the slot active.
        const bool bypassed =
            std::any_of(slot->bypasses.begin(), slot->bypasses.end(),
                        [](const ax::Element& b) { return valueText(b) == QStringLiteral("1"); });
        found.push_back({top, StripSlot(LogicAX::str(child, kDescription), !bypassed, slot->open, child,
                                        slot->bypasses.isEmpty() ? ax::Element() : slot->bypasses.first())});
    }
    // Children need not come in visual order. The stable sort keeps child order among slots with
    // equal tops.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.top < b.top; });
    QList<StripSlot> liste;
    for (Found& f : found)
        liste.append(std::move(f.slot));
    return {LogicAX::str(strip, kDescription), liste};
}

std::optional<StripSlot> stripInstrument(const ax::Element& strip) {
    const QList<ax::Element> children = LogicAX::kids(strip);
    const ax::Element midi = midiButton(children);
    if (!midi) return std::nullopt;
    // The reference is the button's top, not its bottom plus a margin as in `stripSlots`, so a
    // group level with the button's lower part can still be chosen.
    const double reference = frame(midi).top();
    std::optional<StripSlot> best;
    double bestTop = 0;
    for (const ax::Element& child : children) {
        if (LogicAX::role(child) != ax::role::kGroup) continue;
        const double top = frame(child).top();
        if (top <= reference) continue;
        const auto slot = readSlot(child);
        if (!slot) continue;
        // Keeps the smallest top seen so far: with the button at 100 and slots at 140 and 120, the
        // one at 120 replaces the first. On equal tops the earlier child stays.
        if (best && top >= bestTop) continue;
        const ax::Element bypass = slot->bypasses.isEmpty() ? ax::Element() : slot->bypasses.first();
        const bool bypassed = bypass && valueText(bypass) == QStringLiteral("1");
        best.emplace(LogicAX::str(child, kDescription), !bypassed, slot->open, child, bypass);
        bestTop = top;
    }
    return best;
}

QStringList stripNames(const ax::Element& area) {
    QStringList names;
    for (const ax::Element& child : LogicAX::kids(area)) {
        if (LogicAX::role(child) != ax::role::kLayoutItem) continue;
        // An unreadable description is still added, as whatever `str` gives for it, so the second
        // strip does not take the first one's place.
        names.append(LogicAX::str(child, kDescription));
        if (names.size() == 2) break;
    }
    return names;
}

// A number 1, a true Boolean and the string "1" all count; a failed read gives false.
bool contourne(const ax::Element& element) {
    return valueText(element) == QStringLiteral("1");
}

void writeLatencyDiagnostic(const ax::Element& strip) {
    const QString developer = Folders::current().developer();
    if (!QFileInfo(developer).isDir()) return;
    auto line = [](const ax::Element& e, int indent) {
        return QString(indent * 2, QLatin1Char(' ')) + LogicAX::role(e) + QStringLiteral(" | desc=") +
               LogicAX::str(e, kDescription) + QStringLiteral(" | titre=") + LogicAX::str(e, kTitle) +
               QStringLiteral(" | aide=") + LogicAX::str(e, kHelp) + QStringLiteral(" | valeur=") +
               description(LogicAX::attr(e, kValue));
    };
    QStringList lines{QStringLiteral("Relevé latence (bulles d'aide) — ") +
                          dateDescription(Clock::current().wallTime()),
                      QStringLiteral("Tranche : ") + LogicAX::str(strip, kDescription) +
                          QStringLiteral(" | aide=") + LogicAX::str(strip, kHelp),
                      QString()};
    // Goes two levels down, children and grandchildren, the latter indented by two spaces.
    // Anything deeper is not listed.
    for (const ax::Element& child : LogicAX::kids(strip)) {
        lines.append(line(child, 0));
        for (const ax::Element& grandchild : LogicAX::kids(child))
            lines.append(line(grandchild, 1));
    }
    QSaveFile file(QDir(developer).filePath(QStringLiteral("diagnostic-latence.txt")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    file.commit();
}

} // namespace vl::PluginOpener
