#pragma once

#include "PluginPlacement.h"

#include "ax/Element.h"
#include "core/Task.h"
#include "logic/PluginOpener.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl {
class ComponentRegistry;
}

namespace vl::PluginOpener {

// ---- The zone where plug-in windows go ----

// The visible part of the screen holding `window`'s centre (the first screen without a window),
// less the side covered by each of the program's floating panels; (0, 0, 1440, 900) without
// screens.
QRectF pluginZone(const ax::Element& window);
// The same from its inputs: the screens' visible rectangles, the program's windows and the
// window's frame (none: no window).
QRectF pluginZone(const QList<QRectF>& screens, const QList<OwnWindow>& own, std::optional<QRectF> window);

// ---- Size rules (pure) ----

// The percentage a size label shows ("100%", "75 %"); none for longer labels ("Zoom 100%") or
// other texts.
std::optional<int> pct(const QString& label);
// The size to pick among `offered` for a window of `window` points shown at `current` percent, in
// `zone`: "large" the largest size up to 150 % that fits (else the smallest), "small" one that fits
// 60 % of the zone and stays below the large one, anything else 100 %.
std::optional<int> choose(QList<int> offered, int current, const QString& want, QSizeF window, QSizeF zone);

// ---- Preferences and makers ----

// The wanted size of a plug-in from "pluginSizePref": "auto", "large" or "small"; "auto" when
// missing or of the wrong type. The name is looked up as given.
QString sizePref(const QString& plugin);
// The `LogicAX::key`s of the components of `registry` (effects, music effects, instruments,
// generators) whose maker is not "Apple".
QSet<QString> auNames(const ComponentRegistry& registry);
// Whether `plugin` is among `names`, or shares its first 8 characters or more with one of them.
bool isThirdParty(const QString& plugin, const QSet<QString>& names);
// The same against the machine's components, listed on the first call.
bool isThirdParty(const QString& plugin);

// ---- Logic's menus ----

// Closes the menus left open in Logic (children of the application, and of `under` when given):
// "AXCancel" on each, then Escape to Logic when one stays open after 0.18 s and 0.15 s more.
// Blocks through the clock. Nothing while Logic records or does not run.
void closeMenus(const ax::Element& under = {});

// Gives a newly opened plug-in window its wanted size through the size control of its header,
// once per plug-in and wanted size (remembered under "zoomApplied3" when the window's controls
// could be read). Nothing while Logic records, unless forced.
Task<void> resetZoom(ax::Element window, QString plugin, bool force);

// "diagnostic-taille.txt" in the developer folder, when it exists.
void writeZoomDiagnostic(const QStringList& lines, const QList<Node>& nodes);

} // namespace vl::PluginOpener
