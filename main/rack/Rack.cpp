/*
 * Holds the rack's shared state and the naming rules for output strips, and finds and places
 * Logic's windows. The static helpers turn names into keys, tell outputs from other strips and
 * tidy the list of outputs, which the constructor loads from the user defaults. The setters are
 * the way state changes here: each compares first, stores the value and then emits its signal, so
 * listeners read the new state.
 */
#include "Rack.h"

#include "PluginPlacement.h"
#include "PluginSizing.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "input/Input.h"
#include "logic/Gesture.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "workspace/Workspace.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vl {

namespace {
using namespace vl::ax::attr;

const QString kRackOutputs = QStringLiteral("rackOutputs");

QString foldTrim(const QString& name) {
    return LogicAX::fold(name).trimmed();
}

// "rackOutputs" as a list of texts; anything else reads as empty.
QStringList storedOutputs() {
    const QVariant value = Defaults::current().value(kRackOutputs);
    QStringList out;
    if (value.typeId() == QMetaType::QString) return {value.toString()};
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QVariantList) return {};
    // One entry that is not a text empties the whole list. A single text, handled above, counts as
    // a list of one.
    for (const QVariant& item : value.toList()) {
        if (item.typeId() != QMetaType::QString) return {};
        out.append(item.toString());
    }
    return out;
}

bool isProjectWindow(const ax::Element& window) {
    const QString title = LogicAX::title(window);
    return title.contains(QStringLiteral(".logicx")) || title.endsWith(QStringLiteral(" - Pistes")) ||
           title.endsWith(QStringLiteral(" - Tracks")) || title.endsWith(QStringLiteral(" - Pistas"));
}

// Rounded to the nearest whole point, halves away from zero.
double roundPoint(double v) {
    return std::round(v);
}
} // namespace

// The cleaned list stays in memory; the defaults keep the old value until setOutputs gets a
// different list.
Rack::Rack(QObject* parent) : QObject(parent), m_outputs(cleanOutputs(storedOutputs())) {
    loadThumbs(QStringLiteral(":/Vignettes"));
}

Rack::~Rack() {
    // The destructor's body runs before the members are destroyed, so the tasks are cancelled
    // while what they use still exists.
    m_tasks.cancel();
}

// Names that differ just in these characters share a key: "A/B" and "A:B" both give "A-B".
QString Rack::key(const QString& name) {
    // Most names hold neither character: one pass, and the name itself, not a copy.
    if (std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c == u'/' || c == u':'; })) return name;
    QString out = name;
    out.replace(QLatin1Char('/'), QLatin1Char('-'));
    out.replace(QLatin1Char(':'), QLatin1Char('-'));
    return out;
}

QString Rack::trackKey(const QString& track, const QString& plugin) {
    // The joined text goes through key as a whole, so track "Gtr/L" with plug-in "Comp" gives
    // "Gtr-L — Comp".
    return key(track + QStringLiteral(" — ") + plugin);
}

bool Rack::isOutput(const QString& name) {
    const QString f = foldTrim(name);
    return f == QStringLiteral("master") || f == QStringLiteral("premaster") ||
           f == QStringLiteral("pre master") || f.startsWith(QStringLiteral("stereo out")) ||
           f.startsWith(QStringLiteral("sortie")) || f.startsWith(QStringLiteral("output")) ||
           f.contains(QStringLiteral("surround"));
}

// "Master" and "Stereo Out" count as one strip, but the alias needs the full name: "Stereo Out 2"
// is a different strip from "Master".
bool Rack::sameStrip(const QString& a, const QString& b) {
    const QString fa = foldTrim(a), fb = foldTrim(b);
    if (fa == fb) return true;
    auto alias = [](const QString& f) {
        return f == QStringLiteral("master") || f == QStringLiteral("stereo out");
    };
    return alias(fa) && alias(fb);
}

// The first of several equal strips is kept, in the given order: "Stereo Out", "Master", "Sortie
// 3-4" gives "Master", "Sortie 3-4". Renaming comes after the duplicates are dropped and touches
// one entry at most.
QStringList Rack::cleanOutputs(const QStringList& names) {
    QStringList kept;
    for (const QString& name : names) {
        if (!isOutput(name)) continue;
        bool duplicate = false;
        for (const QString& k : kept)
            if (sameStrip(k, name)) duplicate = true;
        if (!duplicate) kept.append(name);
    }
    for (QString& k : kept)
        if (LogicAX::fold(k).startsWith(QStringLiteral("stereo out"))) {
            k = QStringLiteral("Master");
            break;
        }
    return kept;
}

QString Rack::tabName(const QString& name) {
    const QString t = name.trimmed();
    if (t.isEmpty()) return QStringLiteral("Output");
    // Names with a small letter and those under 4 characters stay as typed. The rest are recased
    // word by word: "STEREO OUT" becomes "Stereo Out", while "FX1" is kept.
    if (t != t.toUpper() || t.size() < 4) return t;
    QString out = t.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        // Any character but a space ends the start of a word, so "2BUS" becomes "2bus".
        start = c.isSpace();
    }
    return out;
}

QList<ax::Element> Rack::items(const ax::Element& element) {
    QList<ax::Element> out;
    for (const ax::Element& child : LogicAX::kids(element))
        if (LogicAX::role(child) == ax::role::kLayoutItem) out.append(child);
    return out;
}

// The main window may be a plug-in or another window, so the title decides: main first, then
// focused, then the rest in Logic's order. Without a match the main window is returned, which may
// be empty.
ax::Element Rack::fenetreProjet(const ax::Element& app) {
    const ax::Element main = LogicAX::el(LogicAX::attr(app, kMainWindow));
    if (main && isProjectWindow(main)) return main;
    const ax::Element focused = LogicAX::el(LogicAX::attr(app, kFocusedWindow));
    if (focused && isProjectWindow(focused)) return focused;
    for (const ax::Element& window : PluginOpener::windows(app))
        if (isProjectWindow(window)) return window;
    return main;
}

void Rack::present(const ax::Element& window) {
    const QRectF zone = PluginOpener::pluginZone(window);
    const QRectF frame = PluginOpener::frame(window);
    // A window too large for the zone is aligned to its left or top edge, which keeps its header
    // in reach. Otherwise it is centred: in a zone from 300 to 1440, a window 600 wide goes to 870
    // - 300 = 570.
    const double x =
        frame.width() >= zone.width() ? zone.left() : roundPoint(zone.center().x() - frame.width() / 2);
    // Rounding could lift a window almost as tall as the zone slightly above its top; max prevents
    // that.
    const double y = frame.height() >= zone.height()
                         ? zone.top()
                         : std::max(zone.top(), roundPoint(zone.center().y() - frame.height() / 2));
    window.setAttributeValue(kPosition, QPointF(x, y));
}

// Logic is brought to the front before the click is sent. slot is a copy, so it lasts while the
// click is awaited.
Task<void> Rack::cliquer(StripSlot slot, std::uint64_t flags) {
    if (const auto logic = LogicAX::app()) Workspace::current().activate(logic->processIdentifier());
    co_await Gesture::click(slot.open, flags);
}

void Rack::setTarget(const QString& target) {
    if (m_target == target) return;
    m_target = target;
    emit targetChanged();
}

void Rack::setOutputs(const QStringList& outputs) {
    if (m_outputs == outputs) return;
    m_outputs = outputs;
    // Written before the signal, so a listener that reads the defaults finds the new list. The
    // names are stored as given, without cleanOutputs.
    Defaults::current().setValue(kRackOutputs, outputs);
    emit outputsChanged();
}

void Rack::setMessage(const QString& message) {
    if (m_message == message) return;
    m_message = message;
    emit messageChanged();
}

void Rack::setOpenID(const std::optional<QString>& id) {
    if (m_openID == id) return;
    m_openID = id;
    // Clearing the identifier also drops the window and the press that belong to it. Going from
    // one identifier to another leaves both as they are, so the caller has to set them.
    if (!id) {
        m_openWindow = {};
        m_pressed.reset();
    }
    emit openIDChanged();
}

} // namespace vl

#include "moc_Rack.cpp"
