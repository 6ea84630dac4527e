/*
 * Works out the room left for plug-in windows and brings a window to its wanted percentage by
 * pressing Logic's own menus. resetZoom drives it: it reads the window's controls, looks for a
 * button showing a percentage, else for the view menu, collects the offered sizes with pct and
 * lets choose pick one from the window's frame and the zone. The wanted size is then stored per
 * plug-in in the user defaults, which is what stops the same window from being sized again.
 * closeMenus ends each path that opened a menu, and a trace of the decision is written at the end.
 */
#include "PluginSizing.h"

#include "PluginPlacement.h"

#include "audio/ComponentRegistry.h"
#include "ax/Attributes.h"
#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "delays/Delais.h"
#include "input/Input.h"
#include "logic/LogicAX.h"
#include "logic/RecordState.h"
#include "texts/DateText.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>

namespace vl::PluginOpener {

namespace {
VL_TRACE_CATEGORY(lcSizeDiagnostic, "vl.rack.size", developerFile(QStringLiteral("diagnostic-taille.txt")))
} // namespace

namespace {
using namespace vl::ax::attr;

const QString kSizePref = QStringLiteral("pluginSizePref");
// Maps a plug-in's name to the wanted size last handled, not to a percentage. Under another key,
// each plug-in would count as not yet sized.
const QString kApplied = QStringLiteral("zoomApplied3");

// A dictionary of the user defaults; anything else reads as empty.
QVariantMap dictionary(const QString& key) {
    const QVariant value = Defaults::current().value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap{};
}

// A missing entry and one of another type both give an empty text. sizePref turns that into
// "auto", so an absent record in resetZoom can't equal the wanted size.
QString textEntry(const QVariantMap& map, const QString& name) {
    const QVariant v = map.value(name);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QString whole(double v) {
    return QString::number(qint64(v));
}

std::optional<int> firstPct(const QStringList& texts) {
    for (const QString& t : texts)
        if (const auto p = pct(t)) return p;
    return std::nullopt;
}

QList<Node> menuItems(const QList<Node>& nodes) {
    QList<Node> out;
    for (const Node& n : nodes)
        if (n.role == ax::role::kMenuItem) out.append(n);
    return out;
}

// The defaults hold the dictionary as one value, so it is read, changed and written back whole.
// Storing the wanted text means that a change from "large" to "small" no longer matches and the
// window is sized again.
void record(const QString& plugin, const QString& want) {
    QVariantMap applied = dictionary(kApplied);
    applied.insert(plugin, want);
    Defaults::current().setValue(kApplied, applied);
}

QString joined(const QList<int>& values) {
    QStringList out;
    for (int v : values)
        out.append(QString::number(v));
    return out.join(QStringLiteral(", "));
}
} // namespace

QRectF pluginZone(const QList<QRectF>& screens, const QList<OwnWindow>& own, std::optional<QRectF> window) {
    if (screens.isEmpty()) return QRectF(0, 0, 1440, 900);
    QRectF zone = screens.first();
    if (window) {
        const QPointF centre = window->center();
        for (const QRectF& s : screens)
            if (s.contains(centre)) {
                zone = s;
                break;
            }
    }
    // Each panel trims the zone left by the ones before it, and the side is chosen against the
    // centre of that trimmed zone. From 0 to 1440, a panel at 0 to 300 moves the left edge to 300;
    // the centre is then 870, so a panel at 1140 to 1440 moves the right edge to 1140.
    for (const OwnWindow& w : own) {
        // The program's floating panels (the rack and library columns).
        if (!w.visible || w.alpha <= 0.5 || !w.floating || w.frame.width() >= 420 || w.frame.height() <= 300)
            continue;
        const QRectF panel = w.frame;
        if (!panel.intersects(zone)) continue;
        if (zone.center().x() > panel.center().x())
            zone.setLeft(std::max(zone.left(), panel.right()));
        else
            zone.setRight(std::min(panel.left(), zone.right()));
    }
    return zone;
}

QRectF pluginZone(const ax::Element& window) {
    std::optional<QRectF> frameOf;
    if (window) frameOf = frame(window);
    return pluginZone(axScreens(), ownWindows(), frameOf);
}

std::optional<int> pct(const QString& label) {
    QString kept;
    for (QChar c : label)
        if (c.isNumber() || c == QLatin1Char('%')) kept.append(c);
    // With the percent sign counted, 3 or 4 kept characters mean two or three digits: "75 %"
    // becomes "75%" and passes, "5%" is too short. The limit of 8 applies to the whole label, so
    // "Zoom 100%" fails although its kept part is valid.
    if (!kept.endsWith(QLatin1Char('%')) || kept.size() < 3 || kept.size() > 4 || label.size() > 8)
        return std::nullopt;
    bool ok = false;
    // isNumber also lets through characters such as "½", which toInt refuses; such a label gives
    // none.
    const int value = kept.chopped(1).toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<int> choose(QList<int> offered, int current, const QString& want, QSizeF window, QSizeF zone) {
    // current divides in fits below, so zero must be turned away here.
    if (offered.isEmpty() || current <= 0) return std::nullopt;
    std::sort(offered.begin(), offered.end());
    auto fits = [&](int s, double width, double height) {
        return window.width() * s / current <= width && window.height() * s / current <= height;
    };
    // The list is sorted upwards, so the last size that fits is the largest. For a window of 800
    // by 600 at 100 % in a zone of 1440 by 900, the limits are 1424 by 884: 125 % gives 1000 by
    // 750 and fits, 150 % gives 900 in height and does not, so large is 125.
    std::optional<int> large;
    for (int s : offered)
        if (s <= 150 && fits(s, zone.width() - 16, zone.height() - 16)) large = s;
    if (!large) large = offered.first();
    if (want == QStringLiteral("large")) return large;
    // "auto" and unknown texts end here. When 100 % is not offered there is no choice, and the
    // caller keeps the present size.
    if (want != QStringLiteral("small")) {
        if (offered.contains(100)) return 100;
        return std::nullopt;
    }
    // The same window now has 848 by 524: 75 % gives 600 by 450 and fits, 100 % is too tall, so
    // small is 75. The 150 % cap does not apply in this loop.
    std::optional<int> small;
    for (int s : offered)
        if (fits(s, zone.width() * 0.6 - 16, zone.height() * 0.6 - 16)) small = s;
    if (!small) small = offered.first();
    if (*small < *large) return small;
    // A tiny window may fit 60 % of the zone at its largest size, which would make "small" no
    // smaller than "large". The next size under the large one is taken instead: with 100, 125, 150
    // and 200 offered and large at 150, that is 125. If large is already the lowest, both are the
    // same.
    std::optional<int> below;
    for (int s : offered)
        if (s < *large) below = s;
    return below ? below : std::optional<int>(offered.first());
}

QString sizePref(const QString& plugin) {
    const QString want = textEntry(dictionary(kSizePref), plugin);
    return want.isEmpty() ? QStringLiteral("auto") : want;
}

QSet<QString> auNames(const ComponentRegistry& registry) {
    QSet<QString> names;
    for (std::uint32_t type : {AudioUnitType::Effect, AudioUnitType::MusicEffect, AudioUnitType::MusicDevice,
                               AudioUnitType::Generator}) {
        ComponentDescription query;
        query.componentType = type;
        for (const AudioComponentInfo& info : registry.components(query))
            if (info.manufacturerName != QStringLiteral("Apple")) names.insert(LogicAX::key(info.name));
    }
    // Names that reduce to an empty key would otherwise leave an empty entry in the set.
    names.remove(QString());
    return names;
}

bool isThirdParty(const QString& plugin, const QSet<QString>& names) {
    const QString key = LogicAX::key(plugin);
    if (key.isEmpty()) return false;
    if (names.contains(key)) return true;
    // Short keys must match exactly; as prefixes they would match unrelated names. From 8
    // characters on, either side may be the longer one, so a shortened title still finds its
    // component.
    if (key.size() < 8) return false;
    for (const QString& name : names)
        if (name.size() >= 8 && (name.startsWith(key) || key.startsWith(name))) return true;
    return false;
}

bool isThirdParty(const QString& plugin) {
    // Built once and kept while the program runs, so a component installed later is not in the set
    // until the next start.
    static const QSet<QString> names = auNames(ComponentRegistry::current());
    return isThirdParty(plugin, names);
}

void closeMenus(const ax::Element& under) {
    if (RecordState::current().recording()) return;
    const auto logic = LogicAX::app();
    if (!logic) return;
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(0.3f);
    // Run again after each wait, because the menus must be read afresh to know whether they
    // closed. Menus of 2 pt or less in either direction are not counted as open.
    auto menus = [&] {
        QList<ax::Element> open;
        QList<ax::Element> candidates = LogicAX::kids(app);
        if (under) candidates += LogicAX::kids(under);
        for (const ax::Element& e : candidates) {
            if (LogicAX::role(e) != ax::role::kMenu) continue;
            const QRectF f = frame(e);
            if (f.width() > 2 && f.height() > 2) open.append(e);
        }
        return open;
    };
    const QList<ax::Element> open = menus();
    if (open.isEmpty()) return;
    for (const ax::Element& menu : open)
        menu.performAction(ax::action::kCancel);
    Clock::current().block(0.18);
    if (menus().isEmpty()) return;
    Clock::current().block(0.15);
    if (menus().isEmpty()) return;
    // Sent to Logic's process by its identifier, so the key does not depend on which application
    // is in front.
    Input::current().postKeyToProcess(logic->processIdentifier(), KeyCode::escape, true);
    Input::current().postKeyToProcess(logic->processIdentifier(), KeyCode::escape, false);
}

// window and plugin are taken by value because the coroutine uses them after its sleeps, when the
// caller's own may be gone. force skips both the recording test and the record of sizes already
// handled, but an empty plug-in name still ends the call, since it could not be recorded.
Task<void> resetZoom(ax::Element window, QString plugin, bool force) {
    if (RecordState::current().recording() && !force) co_return;
    const QString want = sizePref(plugin);
    if (plugin.isEmpty()) co_return;
    if (!force && textEntry(dictionary(kApplied), plugin) == want) co_return;

    const QList<Node> nodes = walk(window, 2000, 12, {}, 1.5);
    QStringList lines{QStringLiteral("Plugin : ") + plugin + QStringLiteral(" · taille voulue : ") + want,
                      QStringLiteral("Fenêtre : ") + LogicAX::title(window)};
    const QRectF zone = pluginZone(window);
    // Measured before a menu is pressed, so the frame belongs to the current percentage, as choose
    // needs to scale it.
    const QRectF rect = frame(window);
    auto place = [&] {
        return QStringLiteral(" · zone ") + whole(zone.width()) + QStringLiteral("×") + whole(zone.height()) +
               QStringLiteral(" · fenêtre ") + whole(rect.width()) + QStringLiteral("×") +
               whole(rect.height());
    };
    // What was applied is remembered only when the window's controls could be read, so that a
    // window read while Logic was busy or not yet laid out is sized again next time.
    auto finish = [&](bool controlsRead) {
        if (controlsRead) record(plugin, want);
        writeZoomDiagnostic(lines, nodes);
    };

    // Points into nodes, which stays unchanged until the coroutine ends. The first match in walk
    // order wins.
    const Node* control = nullptr;
    for (const Node& n : nodes) {
        if (n.role != ax::role::kPopUpButton && n.role != ax::role::kMenuButton &&
            n.role != ax::role::kButton)
            continue;
        if (pct(n.value) || pct(n.title) || pct(n.desc)) {
            control = &n;
            break;
        }
    }

    if (control) {
        const int current = firstPct({control->value, control->title, control->desc}).value_or(100);
        // At 100 % with "auto" the answer is known without opening the menu. "large" and "small"
        // need the offered list, so they go on.
        if (want == QStringLiteral("auto") && current == 100) {
            lines.append(QStringLiteral("Menu de taille : déjà à 100 % → rien à faire"));
            finish(true);
            co_return;
        }
        const ax::Element button = control->el;
        button.performAction(ax::action::kPress);
        co_await sleep(0.3);
        QList<Node> items = menuItems(walk(button, 300, 4, {}, 1.5));
        // The menu may hang from the application instead of the button. That wider walk can meet
        // items of other menus, so just those with a percentage title are kept.
        if (items.isEmpty())
            if (const auto logic = LogicAX::app()) {
                const ax::Element app = ax::Element::application(logic->processIdentifier());
                for (const Node& n : menuItems(walk(app, 3000, 6, {}, 1.5)))
                    if (pct(n.title)) items.append(n);
            }
        QList<int> offered;
        for (const Node& n : items)
            if (const auto p = pct(n.title)) offered.append(*p);
        lines.append(QStringLiteral("Menu de taille : ") + QString::number(current) +
                     QStringLiteral(" % · choix : ") + joined(offered) + place());
        const auto choice = choose(offered, current, want, rect.size(), zone.size());
        bool pressed = false;
        if (!items.isEmpty() && choice && *choice != current)
            for (const Node& n : items)
                if (pct(n.title) == choice) {
                    n.el.performAction(ax::action::kPress);
                    lines.append(QStringLiteral("→ ") + QString::number(*choice) +
                                 QStringLiteral(" % choisi"));
                    pressed = true;
                    break;
                }
        // The press above opened the menu; when no item is chosen, it has to be cancelled or it
        // would stay open over the window.
        if (!pressed) {
            button.performAction(ax::action::kCancel);
            lines.append(QStringLiteral("→ taille gardée"));
        }
        // A menu without a single item was not read.
        if (!items.isEmpty()) record(plugin, want);
        co_await sleep(0.15);
        closeMenus(button);
        writeZoomDiagnostic(lines, nodes);
        co_return;
    }

    // Comes after the search for a percentage control, so a third-party plug-in whose window has
    // one is still sized above. An empty node list means an unread window: it skips this branch
    // and ends below without being recorded.
    if (!nodes.isEmpty() && isThirdParty(plugin)) {
        lines.append(QStringLiteral("→ plugin tiers : taille réglée dans le plugin lui-même"));
        finish(true);
        co_return;
    }

    const Node* viewButton = nullptr;
    for (const Node& n : nodes)
        if (n.role == ax::role::kMenuButton) {
            const QString d = n.desc.toLower();
            // The French word may be part of a longer description, while the English one must be
            // the whole text, which keeps out words such as "Preview".
            if (d.contains(QStringLiteral("affichage")) || d == QStringLiteral("view")) {
                viewButton = &n;
                break;
            }
        }
    if (!viewButton) {
        lines.append(QStringLiteral("Menu de taille introuvable."));
        finish(false);
        co_return;
    }

    const ax::Element button = viewButton->el;
    button.performAction(ax::action::kPress);
    co_await sleep(0.3);
    QList<Node> items = menuItems(walk(button, 300, 4, {}, 1.5));
    if (items.isEmpty())
        if (const auto logic = LogicAX::app()) {
            // Here the first menu among the application's children is taken with all its items,
            // since their titles go into the trace.
            const ax::Element app = ax::Element::application(logic->processIdentifier());
            for (const ax::Element& child : LogicAX::kids(app))
                if (LogicAX::role(child) == ax::role::kMenu) {
                    items = menuItems(walk(child, 300, 4, {}, 1.5));
                    break;
                }
        }
    QList<Node> sizes;
    QStringList titles;
    for (const Node& n : items) {
        titles.append(n.title);
        if (pct(n.title)) sizes.append(n);
    }
    // This button shows no percentage, so the current size is read from the item with a check
    // mark; 100 is assumed when none is marked.
    int current = 100;
    for (const Node& n : sizes)
        if (!LogicAX::str(n.el, kMenuItemMarkChar).isEmpty()) {
            current = *pct(n.title);
            break;
        }
    lines.append(QStringLiteral("Menu « affichage » : ") + titles.join(QStringLiteral(", ")) + place());
    QList<int> offered;
    for (const Node& n : sizes)
        offered.append(*pct(n.title));
    const auto choice = choose(offered, current, want, rect.size(), zone.size());
    bool pressed = false;
    if (!sizes.isEmpty() && choice && *choice != current)
        for (const Node& n : sizes)
            if (pct(n.title) == choice) {
                n.el.performAction(ax::action::kPress);
                lines.append(QStringLiteral("→ ") + QString::number(*choice) + QStringLiteral(" % choisi"));
                pressed = true;
                break;
            }
    if (!pressed) {
        button.performAction(ax::action::kCancel);
        lines.append(sizes.isEmpty() ? QStringLiteral("→ pas de taille réglable")
                                     : QStringLiteral("→ taille gardée (") + QString::number(current) +
                                           QStringLiteral(" %)"));
    }
    // Recorded even when the menu holds no percentage, so that a plug-in without adjustable size
    // does not have its menu opened again at each opening.
    if (!items.isEmpty()) record(plugin, want);
    co_await sleep(0.15);
    closeMenus(button);
    writeZoomDiagnostic(lines, nodes);
}

void writeZoomDiagnostic(const QStringList& lines, const QList<Node>& nodes) {
    const QString developer = Folders::current().developer();
    if (!QFileInfo(developer).isDir()) return;
    QStringList out{QStringLiteral("Relevé taille des plugins — ") +
                    dateDescription(Clock::current().wallTime())};
    out += lines;
    out << QString() << QStringLiteral("Arbre de la fenêtre :");
    // The tree is the one read before the size changed. It is cut at 600 nodes, and the indent
    // stops growing at depth 20, which is 40 spaces.
    for (qsizetype i = 0; i < std::min<qsizetype>(nodes.size(), 600); ++i) {
        const Node& n = nodes.at(i);
        out.append(QString(std::min(n.depth, 20) * 2, QLatin1Char(' ')) + n.role + QStringLiteral(" | ") +
                   n.title + QStringLiteral(" | ") + n.desc + QStringLiteral(" | v=") + n.value);
    }
    writeTrace(lcSizeDiagnostic(), out.join(QLatin1Char('\n')));
}

} // namespace vl::PluginOpener
