/*
 * Keeps the plug-in windows of the simulated Logic: the model owns each window's view tree, while
 * a Shown record in m_shown keeps its node ids, its size in percent and its open menu. toggle()
 * and keyK() lead to open(), which makes the record, lets build() fill the window and then hands
 * it to the model. The callbacks set there find their record again by strip and plug-in name
 * through shown(). Public methods lock the model's mutex and call one another, so it must let one
 * thread lock it repeatedly; private helpers count on the caller's lock.
 */
#include "PluginWindows.h"

#include "LogicModel.h"

#include "ax/Attributes.h"
#include "core/Clock.h"

namespace vl::sim {

namespace {
using namespace vl::ax::attr;

const QList<int> kSizes{50, 75, 100, 125, 150, 200};
constexpr double headerHeight = 28;
constexpr double itemHeight = 22;
} // namespace

PluginWindows::PluginWindows(LogicModel& model) : m_model(model) {}

// A changed look reaches an open window only in part: its header and size were fixed by build()
// and open(), while the menu options are read again at each use.
void PluginWindows::setLook(const QString& plugin, const PluginLook& look) {
    std::lock_guard guard(m_model.mutex());
    m_looks.insert(plugin, look);
}

// A plug-in without a look of its own gets a default PluginLook: a size pop-up, no delay and 600
// by 400.
PluginLook PluginWindows::look(const QString& plugin) const {
    std::lock_guard guard(m_model.mutex());
    return m_looks.value(plugin);
}

// The line break keeps the two names apart, so strip "A" with plug-in "BC" and strip "AB" with
// plug-in "C" give different kinds. The prefix is what windows() selects by.
QString PluginWindows::kindOf(const QString& strip, const QString& plugin) const {
    return kindPrefix + strip + QLatin1Char('\n') + plugin;
}

QString PluginWindows::percentText(int percent) const {
    // French puts a space before the sign.
    return QString::number(percent) +
           (m_model.language() == Language::fr ? QStringLiteral(" %") : QStringLiteral("%"));
}

// Finds the record and, on the way, drops those whose window the model no longer has, since a
// window can go without its record being told. The pointer leads into m_shown, so it holds only
// until that list next changes; callbacks therefore capture the names and ask again.
PluginWindows::Shown* PluginWindows::shown(const QString& strip, const QString& plugin) {
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (!m_model.view(it->window)) {
            it = m_shown.erase(it);
            continue;
        }
        if (it->strip == strip && it->plugin == plugin) return &*it;
        ++it;
    }
    return nullptr;
}

Window* PluginWindows::window(const QString& strip, const QString& plugin) const {
    std::lock_guard guard(m_model.mutex());
    return m_model.window(kindOf(strip, plugin));
}

QList<Window*> PluginWindows::windows() const {
    std::lock_guard guard(m_model.mutex());
    QList<Window*> out;
    for (const auto& w : m_model.windows())
        if (w->kind.startsWith(kindPrefix)) out.append(w.get());
    return out;
}

// Being const, this cannot prune as shown() does, so it skips a stale record by asking the model
// for its window. 0 means that no such window is open.
int PluginWindows::percent(const QString& strip, const QString& plugin) const {
    std::lock_guard guard(m_model.mutex());
    for (const Shown& s : m_shown)
        if (s.strip == strip && s.plugin == plugin && m_model.view(s.window)) return s.percent;
    return 0;
}

void PluginWindows::toggle(const QString& strip, const QString& plugin) {
    std::lock_guard guard(m_model.mutex());
    // Closing comes before the look is consulted, so the button also closes a window that it could
    // not have opened.
    if (window(strip, plugin)) {
        close(strip, plugin);
        return;
    }
    const QString kind = kindOf(strip, plugin);
    // A further press during the delay is ignored: it neither opens a second window nor cancels
    // the first press.
    if (m_pending.contains(kind) || look(plugin).opening != PluginLook::Opening::button) return;
    const double delay = look(plugin).openDelay;
    if (delay <= 0) {
        open(strip, plugin);
        return;
    }
    m_pending.append(kind);
    // The window may have been opened by other means during the delay; open() then only raises it.
    Clock::current().schedule(delay, [this, strip, plugin, kind] {
        std::lock_guard inner(m_model.mutex());
        if (!m_pending.removeOne(kind)) return;
        open(strip, plugin);
    });
}

// Goes straight to open(), so the look's delay does not apply and keyOnly instruments open too.
// The window belongs to the strip that bears the track's name.
bool PluginWindows::keyK() {
    std::lock_guard guard(m_model.mutex());
    const int number = m_model.tracks().inspectedNumber();
    if (number <= 0) return false;
    const Track& track = m_model.tracks().track(number);
    if (track.instrument.name.isEmpty() || look(track.instrument.name).opening == PluginLook::Opening::never)
        return false;
    open(track.name, track.instrument.name);
    return true;
}

Window& PluginWindows::open(const QString& strip, const QString& plugin) {
    std::lock_guard guard(m_model.mutex());
    if (Window* existing = window(strip, plugin)) {
        m_model.raise(existing);
        return *existing;
    }
    // Counted before the new window joins, so each window already open shifts the next by 30 and
    // 20: the first lies at (300, 150), and one opened beside two others at (360, 190).
    const int n = windows().size();
    auto w = std::make_unique<Window>(kindOf(strip, plugin));
    w->subrole = QStringLiteral("AXFloatingWindow");
    w->ownTitle = look(plugin).title.isEmpty() ? strip : look(plugin).title;
    w->frame = QRectF(QPointF(300 + 30 * n, 150 + 20 * n), look(plugin).size);
    // The model receives the window only at the push below, so build() is handed its record
    // directly instead of looking it up with shown(), which would drop a record whose window the
    // model cannot find.
    m_shown.append(Shown{strip, plugin, w->id(), 0, 0, false, 100});
    build(*w, m_shown.last());
    return m_model.windowStack().push(std::move(w));
}

void PluginWindows::close(const QString& strip, const QString& plugin) {
    std::lock_guard guard(m_model.mutex());
    // The menu goes first because one hung on the application lives in m_appMenus and would
    // outlast its window. The record itself stays until shown() next prunes the list.
    if (Shown* s = shown(strip, plugin)) closeMenu(*s);
    if (Window* w = window(strip, plugin)) m_model.closeWindow(w);
}

// Frames are in the same coordinates as the window's own, not relative to the parent, which is why
// the window's origin is added throughout.
void PluginWindows::build(Window& window, Shown& shown) {
    const PluginLook l = look(shown.plugin);
    const QRectF f = window.frame;
    View& header = window.add(ax::role::kGroup);
    header.frame = QRectF(f.x(), f.y(), f.width(), headerHeight);
    View& close = header.add(ax::role::kButton);
    close.subrole = kCloseButton;
    close.frame = QRectF(f.x() + 6, f.y() + 6, 14, 14);
    const QString strip = shown.strip, plugin = shown.plugin;
    close.onPress = [this, strip, plugin] { this->close(strip, plugin); };
    const Language lang = m_model.language();
    View* control = nullptr;
    if (l.header == PluginLook::Header::sizePopUp) {
        control = &header.add(ax::role::kPopUpButton);
        control->value = percentText(100);
    } else if (l.header == PluginLook::Header::viewMenu) {
        control =
            &header.add(ax::role::kMenuButton, {}, localized(lang, "View", "Affichage", "Visualización"));
    }
    // With Header::none there is no control: its id stays 0 and no size menu can be opened.
    if (control) {
        control->frame = QRectF(f.x() + 200, f.y() + 4, 70, 20);
        shown.control = control->id();
        control->onPress = [this, strip, plugin] {
            if (Shown* s = this->shown(strip, plugin)) openMenu(*s);
        };
        control->onCancel = [this, strip, plugin] {
            Shown* s = this->shown(strip, plugin);
            if (s && !look(plugin).stuckMenu) closeMenu(*s);
        };
    }
    if (l.browser) {
        View& button = header.add(ax::role::kButton, QStringLiteral("Close Browser"));
        button.frame = QRectF(f.x() + 300, f.y() + 4, 90, 20);
        const ax::NodeId id = button.id();
        // The button is hidden rather than removed, and is found by its id so that no pointer to
        // it has to be kept.
        button.onPress = [this, id] {
            ++m_browsersClosed;
            if (View* b = m_model.view(id)) b->hidden = true;
            m_model.touch();
        };
    }
    View& body = window.add(ax::role::kGroup, {}, plugin);
    body.frame = QRectF(f.x(), f.y() + headerHeight, f.width(), f.height() - headerHeight);
    // Text positions are fractions of the body. In a 600 by 400 window at (300, 150) the body is
    // 372 high, so a text at (0.5, 0.5) lands at (600, 364).
    for (const PictureText& t : l.picture.texts) {
        View& text = body.add(ax::role::kStaticText);
        text.value = t.text;
        text.frame =
            QRectF(f.x() + t.x * f.width(), f.y() + headerHeight + t.y * body.frame.height(), 120, 16);
    }
    for (const char* knob : {"Threshold", "Ratio", "Output"}) {
        View& slider = body.add(ax::role::kSlider, {}, QString::fromUtf8(knob));
        slider.value = 0.5;
    }
}

void PluginWindows::openMenu(Shown& s) {
    if (s.menu && m_model.view(s.menu)) return;
    View* control = m_model.view(s.control);
    if (!control) return;
    const PluginLook l = look(s.plugin);
    auto menu = std::make_unique<View>(ax::role::kMenu);
    QStringList titles;
    // Runs parallel to titles: the percentage an item sets, or 0 for an item that sets no size.
    // Each title needs its entry here.
    QList<int> percents;
    if (l.header == PluginLook::Header::viewMenu) {
        const Language lang = m_model.language();
        titles << localized(lang, "Show Controls", "Afficher les commandes", "Mostrar controles");
        percents << 0;
        titles << localized(lang, "Link", "Lier", "Enlazar");
        percents << 0;
    }
    if (l.header == PluginLook::Header::sizePopUp || l.viewMenuSizes)
        for (int size : kSizes) {
            titles << percentText(size);
            percents << size;
        }
    const QRectF c = control->frame;
    menu->frame = QRectF(c.x(), c.bottom(), 160, itemHeight * titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        View& item = menu->add(ax::role::kMenuItem, titles.at(i));
        item.frame = QRectF(c.x(), c.bottom() + itemHeight * i, 160, itemHeight);
        const int size = percents.at(i);
        if (size && size == s.percent) item.extra.insert(kMenuItemMarkChar, QStringLiteral("✓"));
        const QString strip = s.strip, plugin = s.plugin;
        item.onPress = [this, strip, plugin, size] {
            Shown* shown = this->shown(strip, plugin);
            if (!shown) return;
            // The size is applied first because closing the menu also drops the item whose
            // callback this is. An item without a size just closes the menu, and choosing closes
            // even a stuck one.
            if (size) choose(*shown, size);
            closeMenu(*shown);
        };
    }
    const QString strip = s.strip, plugin = s.plugin;
    menu->onCancel = [this, strip, plugin] {
        Shown* shown = this->shown(strip, plugin);
        if (shown && !look(plugin).stuckMenu) closeMenu(*shown);
    };
    s.menu = menu->id();
    // Remembered in the record, so that closeMenu() looks in the right place even if the look is
    // replaced while the menu is open.
    s.menuOnApplication = l.menuUnderApplication;
    if (l.menuUnderApplication)
        m_appMenus.push_back(std::move(menu));
    else
        control->add(std::move(menu));
    m_model.touch();
}

void PluginWindows::addApplicationMenu(std::unique_ptr<View> menu) {
    std::lock_guard guard(m_model.mutex());
    m_appMenus.push_back(std::move(menu));
    m_model.touch();
}

void PluginWindows::removeApplicationMenu(ax::NodeId id) {
    std::lock_guard guard(m_model.mutex());
    std::erase_if(m_appMenus, [&](const std::unique_ptr<View>& m) { return m->id() == id; });
    m_model.touch();
}

// Does nothing without a menu. A menu hung in the window may already be gone from the model; its
// id is then just cleared.
void PluginWindows::closeMenu(Shown& s) {
    if (!s.menu) return;
    if (s.menuOnApplication) {
        std::erase_if(m_appMenus, [&](const std::unique_ptr<View>& m) { return m->id() == s.menu; });
    } else if (View* menu = m_model.view(s.menu)) {
        if (View* parent = menu->parent()) parent->remove(menu);
    }
    s.menu = 0;
    m_model.touch();
}

// Scales from the size now shown, not from the look's: 600 by 400 at 100 becomes 900 by 600 at
// 150, and then 450 by 300 at 75. The guard on the old percentage keeps the division valid. The
// top left corner stays in place.
void PluginWindows::choose(Shown& s, int percent) {
    View* w = m_model.view(s.window);
    if (!w || percent <= 0 || s.percent <= 0) return;
    const double factor = double(percent) / double(s.percent);
    w->frame.setSize(w->frame.size() * factor);
    s.percent = percent;
    if (View* control = m_model.view(s.control))
        if (control->role == ax::role::kPopUpButton) control->value = percentText(percent);
    m_model.note(QStringLiteral("plugin size ") + s.plugin + QStringLiteral(" ") + QString::number(percent));
}

int PluginWindows::openMenus() const {
    std::lock_guard guard(m_model.mutex());
    // m_appMenus already includes plug-in menus hung on the application, so the loop adds only
    // those inside windows and counts none twice.
    int count = int(m_appMenus.size());
    for (const Shown& s : m_shown)
        if (s.menu && !s.menuOnApplication && m_model.view(s.menu)) ++count;
    return count;
}

bool PluginWindows::escape() {
    std::lock_guard guard(m_model.mutex());
    bool any = false;
    // stuckMenu is not asked here, so stuck menus close as well. Going through closeMenu() also
    // clears the ids in the records; what is left in m_appMenus afterwards has no record, such as
    // menus from addApplicationMenu().
    for (Shown& s : m_shown)
        if (s.menu) {
            closeMenu(s);
            any = true;
        }
    if (!m_appMenus.empty()) {
        m_appMenus.clear();
        m_model.touch();
        any = true;
    }
    return any;
}

} // namespace vl::sim
