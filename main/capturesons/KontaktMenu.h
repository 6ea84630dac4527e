#pragma once

#include "KontaktLua.h"
#include "ax/Element.h"
#include "core/Task.h"
#include "recognition/Ligne.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// Starting the bridge's script from Kontakt's own main menu inside its plug-in window in Logic.
// Kontakt draws its menus itself: they are found by text recognition of the window and clicked
// with synthetic events. Main thread.
namespace vl::KontaktMenu {

// Kontakt's logo: the text, trimmed of spaces and tabs, starts with "KONTAKT" in capitals and has
// fewer than 11 characters.
bool logo(const QString& text);
// The screen point (origin top left) at the centre of a recognised box (normalised, origin bottom
// left) of the window whose frame is `frame`.
QPointF pointDeClic(const QRectF& frame, const QRectF& box);
// Clicks at `point` once Logic is activated (`Gesture::clickAt`).
Task<void> cliquer(QPointF point);

// Types `text` into Logic's focused text field, one UTF-16 unit per key pair, 8 ms apart; with no
// field, types nothing and logs it.
Task<void> taper(QString text);

// Opens Kontakt's main menu in `window` and clicks the first line the predicate accepts (given the
// line's text trimmed and lower-cased); three attempts. `label` names the item in the log.
Task<bool> menuKontakt(ax::Element window, QString label, std::function<bool(const QString&)> item);

// Sends one command and starts the script: by "Rerun last Lua Script" once the script has answered
// in this capture, by "Run recent Lua script", then by "Run Lua Script…" and its file dialog; each
// way waits `delai` seconds for the answer. Nothing when no way brought one.
Task<std::optional<KontaktLua::Answer>> commandeLua(ax::Element window, QString commande, QString argument,
                                                    double delai);

} // namespace vl::KontaktMenu
