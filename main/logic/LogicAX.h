#pragma once

#include "ax/Element.h"
#include "workspace/RunningApplication.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace vl {

// One command of Logic's menu catalogue.
struct MenuNode {
    // Titles from the menu bar down to the command, as Logic shows them (2 to 6 titles).
    QStringList path;
    // The menu item itself, to be pressed.
    ax::Element element;
    // The item's "AXEnabled" when it is a Boolean, else true.
    bool enabled = true;
    // Key equivalent as glyph text ("⇧⌘S"); empty when the item has none.
    QString shortcut;
};

enum class PressResult {
    ok,       // pressed
    disabled, // found but greyed out; not pressed
    notFound, // no such item, or the press failed
    noLogic,  // Logic does not run
};

// The lowest layer between the program and Logic: which Logic runs, guarded attribute reads,
// the menus, the focus and typing, and the name helpers used to compare what Logic shows.
// Main thread, except `attr`, `attrs`, `str`, `role`, `title`, `kids`, `el` and `fold`, which the delay
// engine also calls on a background thread. The bundle-identifier cache and the back-off state
// are the current LogicSession's.
namespace LogicAX {

// The bundle-identifier cache and the back-off state of one session. Any thread: the delay
// engine's background reads share it; the lock is never held across a request to Logic.
class State final {
public:
    // The identifier cached less than 3 s before `now`, else `choose()`, cached from `now`.
    QString bundleID(double now, const std::function<QString()>& choose);
    // Reads are paused at `now` (2 s after the last cannot-complete answer).
    bool paused(double now) const;
    // Logic answered that it cannot complete the read of `attribute` at `now`.
    void noteBlocked(const QString& attribute, double now);
    // Ends the back-off at once (the user's own request goes ahead).
    void lift();
    double busyUntil() const;
    std::pair<QString, double> dernierBlocage() const;
    std::int64_t blocages() const;

private:
    static constexpr double distantPast = -std::numeric_limits<double>::infinity();
    mutable std::mutex m_lock;
    std::optional<QString> m_cachedID;
    double m_cachedAt = distantPast;
    double m_busyUntil = distantPast;
    QString m_blockedAttribute;
    double m_blockedAt = distantPast;
    std::int64_t m_blocages = 0;
};

// ---- Application access and attribute reads -------------------------------------------------

// Bundle identifiers accepted as Logic without further test, in this order.
extern const QStringList knownIDs;

// Logic's bundle identifier (cached for 3 s); "com.apple.logic10" when none runs.
QString bundleID();
// The running Logic, or nothing.
std::optional<RunningApplication> app();
// The major version in a bundle's short version ("12.0.1" gives 12); 0 when there is none.
int majorVersion(const QString& shortVersion);
// The running Logic's major version, read from its bundle once per process; 0 when Logic is not
// running or its version cannot be read. Main thread.
int majorVersion();
// Folded titles of the zones of Logic's main window that a walk lists but does not descend into
// (the tracks' contents, the mixer and the editors).
const QStringList& zonesIgnorees();
// True when Logic runs and its application element lists at least one window.
bool hasWindows();

// Guarded read: nothing for 2 s after Logic answered that it cannot complete a request.
ax::Value attr(const ax::Element& element, const QString& attribute);
// Guarded read of several attributes in one request: one value per name, in order, absent where
// there is none; all absent while reads are paused or when the request fails.
QList<ax::Value> attrs(const ax::Element& element, const QStringList& attributes);
// The value when it is a string, else the empty string.
QString str(const ax::Element& element, const QString& attribute);
QString role(const ax::Element& element);
QString title(const ax::Element& element);
// "AXChildren" when it is a list of elements, else an empty list.
QList<ax::Element> kids(const ax::Element& element);
// The value as an element when it is one, else a null element.
ax::Element el(const ax::Value& value);

// Four text normalisations, each for one use (`driver::cle` in DriverElements.h is a fifth):
// `fold`: the loosest key, for searching words in what Logic shows (focus text, descriptions,
// menu names): case and diacritics folded, everything else kept (ellipses, punctuation, spaces).
QString fold(const QString& text);
// `key`: the matching key of a name (delay tables, articulation sets, plug-in names): `fold`, then
// only the letters and numbers of any script, by code point. "Violons 1 — Legato [v2]" gives
// "violons1legatov2"; empty when nothing is left.
QString key(const QString& text);
// `norm`: a menu title as Logic may write it, for matching menu paths exactly: "..." becomes "…"
// and the ends are trimmed; case, diacritics and the ellipsis kept.
QString norm(const QString& text);
// `clean`: a menu title as a button label shown to the user: `norm` without its ellipses; case
// and diacritics kept. Folded afterwards where a label is compared.
QString clean(const QString& text);
// True when an element's description or title names the MIDI-effect slot of a channel strip.
bool estBoutonMidi(const QString& text);

// Back-off state, for the diagnostics. Times are on vl::Clock.
double busyUntil();
// The attribute whose read last got the cannot-complete answer, and when.
std::pair<QString, double> dernierBlocage();
// Number of cannot-complete answers since launch.
std::int64_t blocages();
// Lifts the back-off: reads go to Logic again at once.
void liftBackOff();

// ---- Menus ----------------------------------------------------------------------------------

// Logic's menu-bar element, or a null element.
ax::Element menuBar(ax::Pid pid, float timeout = 1.5f);
// Every command of the menus, in menu order (the system menu excluded).
QList<MenuNode> walk(ax::Pid pid);
// The child menu ("AXMenu") of a menu-bar item or menu item, or a null element.
ax::Element submenu(const ax::Element& item);
// The menu item at `path` (titles from the menu bar down), or a null element.
ax::Element find(const QStringList& path, ax::Pid pid);
// Titles that count as equal to `title` at the last level of a path (show/hide, on/off).
QStringList variants(const QString& title);
// The item's key equivalent as glyph text, or the empty string.
QString shortcutText(const ax::Element& item);
// Presses the command at `path`, falling back to the catalogue by its last title.
PressResult press(const QStringList& path);
// Language of Logic's menus: "fr", "en", "es", "autre" or the empty string.
QString langueMenus(ax::Pid pid);

// ---- Focus and text fields ------------------------------------------------------------------

// Titles and descriptions around Logic's keyboard focus joined with " · ", or nothing when the
// 0.35 s budget ran out.
std::optional<QString> contextText(ax::Pid pid);
// The focused element when it is a text field, text area, combo box or search field.
ax::Element champSaisie();
// Selects the whole text of a text element.
void toutSelectionner(const ax::Element& element);

// ---- Keys (implemented in LogicAXKeys.cpp) --------------------------------------------------

// Posts one key combination: key down then key up, with the command, option, control and shift
// bits of `flags` (0x100000, 0x80000, 0x40000, 0x20000).
void sendKeys(std::uint16_t keyCode, std::uint64_t flags);

// ---- end of keys ----------------------------------------------------------------------------

} // namespace LogicAX
} // namespace vl
