/*
 * Simulates the plug-in menu of a free insert slot, from the slot itself to the undo of an
 * insertion. addFreeSlots wires slots to show(), which turns table() into a tree of menu views
 * through build(); pressing a leaf reaches pressed(), which changes the track and records a step
 * that undo() later takes back. m_open holds the id of the one open menu, owned either by
 * m_floating or by its slot. Members lock the model and call each other under that lock, so its
 * mutex must be recursive.
 */
#include "InsertMenu.h"

#include "ComponentBundles.h"

#include "LogicModel.h"

#include "audio/ComponentRegistry.h"
#include "ax/Attributes.h"
#include "core/Clock.h"

namespace vl::sim {

namespace {
using namespace vl::ax::attr;

constexpr double freeSlotHeight = 18;
} // namespace

InsertMenu::InsertMenu(LogicModel& model) : m_model(model) {}

QString InsertMenu::tr(const char* en, const char* fr, const char* es) const {
    return localized(m_model.language(), en, fr, es);
}

void InsertMenu::setOptions(const InsertMenuOptions& options) {
    std::lock_guard guard(m_model.mutex());
    m_options = options;
    if (!options.userUndo.isEmpty()) m_model.menus().setTitle(QStringLiteral("edit.undo"), options.userUndo);
    // Most of a slot's wiring is fixed when addFreeSlots builds it, so the strips have to be
    // refreshed for new options to take effect.
    m_model.strips().refresh();
}

InsertMenuOptions InsertMenu::options() const {
    std::lock_guard guard(m_model.mutex());
    return m_options;
}

void InsertMenu::addAudioUnits(const ComponentRegistry& registry) {
    std::lock_guard guard(m_model.mutex());
    // Appends to the current options: a second call lists the units twice, and a later setOptions
    // drops them, so options must be set first.
    for (const AudioComponentInfo& info : registry.components()) {
        const std::uint32_t type = info.description.componentType;
        // 'aufx' and 'aumf': the effects Logic offers in an audio-effect slot.
        if (type != 0x61756678 && type != 0x61756d66) continue;
        m_options.audioUnits.append({info.manufacturerName, info.name, false});
    }
}

void InsertMenu::addBundles(const QStringList& folders) {
    QList<ComponentDeclaration> declarations;
    // The folders are read before the lock is taken, so file access does not hold up the model.
    for (const QString& folder : folders)
        declarations.append(readComponentBundles(folder));
    std::lock_guard guard(m_model.mutex());
    for (const ComponentDeclaration& d : std::as_const(declarations)) {
        if (d.type != QLatin1String("aufx") && d.type != QLatin1String("aumf")) continue;
        // "Acme: Verb" splits at index 4 into "Acme" and "Verb". Without a colon (-1) or with one
        // in front (0) there is no maker and the unit is skipped. Later colons stay in the name.
        const qsizetype colon = d.name.indexOf(u':');
        if (colon <= 0) continue;
        const QString maker = d.name.left(colon).trimmed();
        const QString name = d.name.mid(colon + 1).trimmed();
        if (!maker.isEmpty() && !name.isEmpty()) m_options.audioUnits.append({maker, name, false});
    }
}

// Built anew on each call, so it follows the current language and options. It reads m_options
// without locking: the caller must hold the model's lock.
QList<InsertMenu::Entry> InsertMenu::table() const {
    const QString mono = QStringLiteral("Mono");
    const QString stereo = tr("Stereo", "Stéréo", "Estéreo");
    const QString monoStereo = tr("Mono → Stereo", "Mono → Stéréo", "Mono → Estéreo");
    auto leaf = [](const QString& title, const QString& plugin) { return Entry{title, {}, false, plugin}; };
    // Each format leaf carries the plug-in's name, not its own title, so pressing "Mono" under
    // "Compressor" inserts "Compressor". Without formats the entry itself is the leaf.
    auto plugin = [&](const QString& name, const QStringList& formats = {}) {
        Entry e = leaf(name, name);
        for (const QString& f : formats)
            e.children.append(leaf(f, name));
        return e;
    };
    auto group = [](const QString& title, const QList<Entry>& children = {}) {
        return Entry{title, children, false, {}};
    };
    const Entry separator{{}, {}, true, {}};

    QList<Entry> top;
    if (m_options.onlyCommands)
        return {group(tr("Plug-in Manager…", "Gestionnaire de modules…", "Gestor de módulos…"))};
    top.append(group(tr("Dynamics", "Dynamique", "Dinámica"),
                     {plugin("Compressor", {mono, stereo}), plugin("Limiter", {mono, stereo})}));
    top.append(group(QStringLiteral("EQ"), {plugin("Channel EQ", {mono, stereo})}));
    // "Stereo Delay" has no format submenu; "Tape Delay" has no stereo item.
    top.append(group(tr("Delay", "Délai", "Retardo"),
                     {plugin("Stereo Delay"), plugin("Tape Delay", {mono, monoStereo})}));
    top.append(group(tr("Reverb", "Réverbération", "Reverberación"),
                     {plugin("ChromaVerb", {monoStereo, stereo}), plugin("Space Designer", {mono, stereo})}));
    top.append(separator);

    Entry units = group(QStringLiteral("Audio Units"));
    // Finds the maker's entry or appends one, so units of one maker share a submenu and makers
    // keep the order of their first use. The reference points into units.children and must not be
    // used after the next call, whose append may move the entries.
    auto makerEntry = [&](const QString& maker) -> Entry& {
        for (Entry& e : units.children)
            if (e.title == maker) return e;
        units.children.append(group(maker));
        return units.children.last();
    };
    for (const QString& maker : m_options.makersAbove)
        makerEntry(maker).children.append(plugin(maker + QStringLiteral(" Tone")));
    for (const InsertMenuOptions::AudioUnit& au : m_options.audioUnits)
        makerEntry(au.maker).children.append(au.formats ? plugin(au.name, {mono, stereo}) : plugin(au.name));
    for (int m = 1; m <= m_options.generatedMakers; ++m) {
        // Maker 7 is titled "Maker 007" and its first unit "Unit 7-1". Keeping the reference
        // through the inner loop works because that loop appends only to this maker's own
        // children.
        Entry& maker = makerEntry(QStringLiteral("Maker %1").arg(m, 3, 10, QLatin1Char('0')));
        for (int p = 1; p <= m_options.generatedPerMaker; ++p)
            maker.children.append(plugin(QStringLiteral("Unit %1-%2").arg(m).arg(p)));
    }
    // The separator goes in together with the submenu; otherwise two separators would follow each
    // other when there are no units.
    if (!units.children.isEmpty()) {
        top.append(units);
        top.append(separator);
    }
    top.append(group(tr("Favorites", "Favoris", "Favoritos"), {plugin("Compressor")}));
    top.append(group(tr("Recent", "Récents", "Recientes"), {plugin("ChromaVerb")}));
    top.append(separator);
    top.append(group(tr("Plug-in Manager…", "Gestionnaire de modules…", "Gestor de módulos…")));
    return top;
}

void InsertMenu::addFreeSlots(View& strip, int number, double top) {
    std::lock_guard guard(m_model.mutex());
    using F = InsertMenuOptions::FreeSlot;
    if (m_options.freeSlot == F::none) return;
    const QString description = tr("Audio Plug-in", "Module audio", "Módulo de audio");
    const double x = strip.frame.x() + 4, w = strip.frame.width() - 8;
    auto add = [&](double y, double height, const QString& role) {
        View& slot = strip.add(role, {}, description);
        slot.frame = QRectF(x, y, w, height);
        // A strip without a positive track number gets slots that can be seen but have no
        // handlers.
        if (number <= 0) return;
        // The handler keeps the id and finds the slot again when used, so the menu opens at the
        // slot's current frame, or not at all when the slot has gone.
        const ax::NodeId id = slot.id();
        auto open = [this, number, id] {
            View* v = m_model.view(id);
            if (v) show(number, v->frame, v);
        };
        if (m_options.byShowMenu) slot.onShowMenu = open;
        if (m_options.byPress)
            slot.onPress = open;
        else
            slot.onPress = [] {};
        // A click reaches `onClick`; a slot that ignores clicks swallows them all the same.
        slot.onClick = [this, open](std::uint64_t) {
            if (m_options.byClick) open();
        };
    };
    switch (m_options.freeSlot) {
    case F::button:
        add(top, freeSlotHeight, ax::role::kButton);
        break;
    case F::thin:
        add(top, 5, ax::role::kButton);
        break;
    case F::group:
        add(top, freeSlotHeight, ax::role::kGroup);
        break;
    case F::two:
        // The lower slot is added first, so the order of the children is the reverse of the order
        // on screen. The step of 22 is the height of 18 and a gap of 4.
        add(top + 22, freeSlotHeight, ax::role::kButton);
        add(top, freeSlotHeight, ax::role::kButton);
        break;
    case F::none:
        break;
    }
}

void InsertMenu::show(int track, const QRectF& slot, View* slotView) {
    // Closing first keeps at most one menu open, which the single id in m_open depends on.
    close();
    auto menu = std::make_unique<View>(ax::role::kMenu);
    const QPointF origin(slot.x(), slot.bottom());
    build(*menu, table(), origin, track);
    // The id is read before the menu is moved to its owner, which leaves `menu` null. A menu meant
    // for its slot floats when no slot view is given.
    m_open = menu->id();
    if (m_options.place == InsertMenuOptions::Place::slot && slotView)
        slotView->add(std::move(menu));
    else
        m_floating.push_back(std::move(menu));
    m_model.note(QStringLiteral("insert menu opened"));
    m_model.touch();
}

// Builds the whole tree at once, submenus included, in absolute coordinates. Row i lies i item
// heights below the origin, and its submenu starts one menu width to the right, level with that
// row: the submenu of the third row begins two item heights down.
void InsertMenu::build(View& menu, const QList<Entry>& entries, QPointF origin, int track) {
    menu.frame = QRectF(origin, QSizeF(menuWidth, itemHeight * entries.size()));
    // Set on submenus too, so cancelling at any depth closes the whole menu.
    menu.onCancel = [this] { close(); };
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = entries.at(i);
        View& item = menu.add(ax::role::kMenuItem, e.separator ? QString() : e.title);
        item.frame = QRectF(origin.x(), origin.y() + itemHeight * i, menuWidth, itemHeight);
        if (e.separator) {
            item.enabled = false;
            continue;
        }
        if (!e.children.isEmpty()) {
            auto sub = std::make_unique<View>(ax::role::kMenu);
            build(*sub, e.children, QPointF(origin.x() + menuWidth, item.frame.y()), track);
            item.add(std::move(sub));
            continue;
        }
        // Commands such as the Plug-in Manager have neither children nor a plug-in, and get no
        // press handler.
        if (e.plugin.isEmpty()) continue;
        const QString plugin = e.plugin;
        item.onPress = [this, track, plugin] { pressed(track, plugin); };
    }
}

View* InsertMenu::openMenu() const {
    std::lock_guard guard(m_model.mutex());
    if (!m_open) return nullptr;
    // Floating menus are searched here first; a menu inside a slot is found through the model by
    // its id.
    for (const auto& menu : m_floating)
        if (menu->id() == m_open) return menu.get();
    return m_model.view(m_open);
}

bool InsertMenu::listedUnderApplication() const {
    std::lock_guard guard(m_model.mutex());
    return m_options.place == InsertMenuOptions::Place::application;
}

View* InsertMenu::hit(QPointF point) const {
    std::lock_guard guard(m_model.mutex());
    // Only floating menus are tested, since one placed in a slot is part of that slot's own views.
    for (const auto& menu : m_floating)
        if (View* v = menu->hit(point)) return v;
    return nullptr;
}

void InsertMenu::close() {
    std::lock_guard guard(m_model.mutex());
    if (!m_open) return;
    // Covers both owners: the floating list first, then the slot's children. m_open is reset last
    // because both searches need it.
    std::erase_if(m_floating, [&](const std::unique_ptr<View>& m) { return m->id() == m_open; });
    if (View* menu = m_model.view(m_open))
        if (View* parent = menu->parent()) parent->remove(menu);
    m_open = 0;
    m_model.touch();
}

int InsertMenu::leafCount() const {
    std::lock_guard guard(m_model.mutex());
    // A std::function, because the lambda calls itself. Each format counts as a leaf and commands
    // and separators count 0: without Audio Units the full menu gives 13 in the categories and one
    // each under Favorites and Recent, so 15.
    std::function<int(const QList<Entry>&)> count = [&](const QList<Entry>& entries) {
        int n = 0;
        for (const Entry& e : entries)
            n += e.children.isEmpty() ? (e.plugin.isEmpty() ? 0 : 1) : count(e.children);
        return n;
    };
    return count(table());
}

void InsertMenu::pressed(int track, const QString& plugin) {
    std::lock_guard guard(m_model.mutex());
    close();
    m_model.note(QStringLiteral("insert pressed ") + plugin);
    if (!m_options.inserts) return;
    TracksArea& tracks = m_model.tracks();
    // Tracks count from 1. A track out of range leaves before a step is recorded, so undo() has
    // nothing to take back for it.
    if (track < 1 || track > tracks.count()) return;
    MenuItem* undoItem = m_model.item(QStringLiteral("edit.undo"));
    // Must be taken before the Undo item is changed below, as undo() restores the title and state
    // kept here.
    Step step{track, plugin, undoItem ? m_model.titleOf(*undoItem) : QString(),
              undoItem && undoItem->enabled};
    tracks.addEffect(track, Plugin{plugin, false});
    m_steps.append(step);
    if (undoItem) {
        if (m_options.undo == InsertMenuOptions::Undo::titled)
            m_model.menus().setTitle(QStringLiteral("edit.undo"),
                                     tr("Undo Insert Plug-in", "Annuler l’insertion du module",
                                        "Deshacer la inserción del módulo"));
        else if (m_options.undo == InsertMenuOptions::Undo::disabled)
            m_model.menus().setEnabled(QStringLiteral("edit.undo"), false);
    }
    if (!m_options.opensWindow) return;
    const QString strip = tracks.track(track).name;
    // Runs later from the clock, when this call's lock has been released, so it locks again and
    // holds copies of the names.
    Clock::current().schedule(m_options.windowDelay, [this, strip, plugin] {
        std::lock_guard inner(m_model.mutex());
        m_model.pluginWindows().open(strip, plugin);
    });
}

void InsertMenu::undo() {
    std::lock_guard guard(m_model.mutex());
    // With no insertion left to take back, the undo counts as one of the user's own edits and is
    // only noted.
    if (m_steps.isEmpty()) {
        m_model.note(QStringLiteral("undo user edit"));
        return;
    }
    // Last in, first out: with titled undo, taking back the second of two insertions restores the
    // title set by the first, and taking back the first restores the title from before both.
    const Step step = m_steps.takeLast();
    TracksArea& tracks = m_model.tracks();
    // The number of tracks may have shrunk since the insertion. Then nothing is removed, but the
    // Undo item is still restored.
    if (step.track >= 1 && step.track <= tracks.count()) {
        const QString strip = tracks.track(step.track).name;
        m_model.pluginWindows().close(strip, step.plugin);
        tracks.removeEffect(step.track, step.plugin);
    }
    m_model.note(QStringLiteral("undo insert ") + step.plugin);
    m_model.menus().setTitle(QStringLiteral("edit.undo"), step.undoBefore);
    m_model.menus().setEnabled(QStringLiteral("edit.undo"), step.enabledBefore);
}

} // namespace vl::sim
