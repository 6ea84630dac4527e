#include "LogicModel.h"

#include "core/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace vl::sim {

namespace {

constexpr std::uint64_t shiftFlag = 0x20000;
constexpr std::uint64_t controlFlag = 0x40000;
constexpr std::uint64_t optionFlag = 0x80000;
constexpr std::uint64_t commandFlag = 0x100000;

// What Logic calls each kind of window and panel.
const QHash<QString, Texts>& kindNames() {
    static const QHash<QString, Texts> names{
        {QStringLiteral("main"), {"Tracks", "Pistes", "Pistas"}},
        {QStringLiteral("mixer"), {"Mixer", "Table de mixage", "Mezclador"}},
        {QStringLiteral("smartControls"), {"Smart Controls", "Smart Controls", "Smart Controls"}},
        {QStringLiteral("pianoRoll"), {"Piano Roll", "Piano Roll", "Editor de teclado"}},
        {QStringLiteral("score"), {"Score", "Partition", "Partitura"}},
        {QStringLiteral("step"), {"Step Editor", "Éditeur pas à pas", "Editor de pasos"}},
        {QStringLiteral("eventList"), {"Event List", "Liste d’événements", "Lista de eventos"}},
        {QStringLiteral("projectAudio"), {"Project Audio", "Audio du projet", "Audio del proyecto"}},
        {QStringLiteral("environment"), {"MIDI Environment", "Environnement MIDI", "Entorno MIDI"}},
        {QStringLiteral("library"), {"Library", "Bibliothèque", "Biblioteca"}},
        {QStringLiteral("markerList"), {"Marker List", "Liste des marqueurs", "Lista de marcadores"}},
        {QStringLiteral("signatureList"), {"Signature List", "Liste des signatures", "Lista de compases"}},
        {QStringLiteral("tempoList"), {"Tempo List", "Liste des tempos", "Lista de tempos"}},
        {QStringLiteral("controlBar"), {"Control Bar", "Barre de commandes", "Barra de controles"}},
        {QStringLiteral("inspector"), {"Inspector", "Inspecteur", "Inspector"}},
        {QStringLiteral("editor"), {"Editor", "Éditeur", "Editor"}},
        {QStringLiteral("browsers"), {"Browser", "Navigateur", "Explorador"}},
        {QStringLiteral("tracksArea"), {"Tracks", "Pistes", "Pistas"}},
        {QStringLiteral("tracksContents"), {"Tracks contents", "Pistes contenus", "Contenido de pistas"}},
        {QStringLiteral("play"), {"Play", "Lecture", "Reproducir"}},
        {QStringLiteral("stop"), {"Stop", "Arrêt", "Detener"}},
        {QStringLiteral("record"), {"Record", "Enregistrer", "Grabar"}},
        {QStringLiteral("cycle"), {"Cycle", "Cycle", "Ciclo"}},
    };
    return names;
}

QString kindName(const QString& kind, Language l) {
    auto it = kindNames().find(kind);
    return it == kindNames().end() ? kind : it->in(l);
}

// The glyph a menu shows for the keys that type no character.
QString keyGlyph(std::uint16_t keyCode) {
    switch (keyCode) {
    case 36:
        return QStringLiteral("↩");
    case 48:
        return QStringLiteral("⇥");
    case 51:
        return QStringLiteral("⌫");
    case 53:
        return QStringLiteral("⎋");
    case 117:
        return QStringLiteral("⌦");
    case 123:
        return QStringLiteral("←");
    case 124:
        return QStringLiteral("→");
    case 125:
        return QStringLiteral("↓");
    case 126:
        return QStringLiteral("↑");
    default:
        return {};
    }
}

// Panels of the main window that follow a toggle of the View menu, in drawing order.
const QStringList& panelToggles() {
    static const QStringList toggles{QStringLiteral("inspector"), QStringLiteral("library"),
                                     QStringLiteral("browsers"),  QStringLiteral("mixer"),
                                     QStringLiteral("editor"),    QStringLiteral("smartControls")};
    return toggles;
}

QRectF panelFrame(const QString& toggle) {
    if (toggle == QStringLiteral("inspector")) return {0, 97, 260, 803};
    if (toggle == QStringLiteral("library")) return {0, 97, 260, 803};
    if (toggle == QStringLiteral("browsers")) return {1120, 97, 320, 803};
    return {260, 560, 860, 340}; // mixer, editor, smart controls share the lower area
}

} // namespace

QString LogicModel::tr3(const char* en, const char* fr, const char* es, Language l) {
    return QString::fromUtf8(l == Language::fr ? fr : l == Language::es ? es : en);
}

LogicModel::LogicModel()
    : m_menuBar(MenuBar::logic()), m_tracks(std::make_unique<TracksArea>(*this)),
      m_strips(std::make_unique<ChannelStrips>(*this, *m_tracks)) {
    m_tracks->onStripsChanged = [this] { m_strips->refresh(); };
    auto main = std::make_unique<Window>(QStringLiteral("main"));
    main->frame = QRectF(0, 25, 1440, 875);
    buildMainWindow(*main);
    m_windows.push_back(std::move(main));
    retitle();
}

std::uint64_t LogicModel::revision() const {
    std::lock_guard guard(m_mutex);
    return m_revision;
}

void LogicModel::touch() {
    std::lock_guard guard(m_mutex);
    ++m_revision;
}

Language LogicModel::language() const {
    std::lock_guard guard(m_mutex);
    return m_language;
}

void LogicModel::setLanguage(Language language) {
    std::lock_guard guard(m_mutex);
    m_language = language;
    retitle();
    m_tracks->relabel();
    m_strips->refresh();
}

QString LogicModel::projectName() const {
    std::lock_guard guard(m_mutex);
    return m_projectName.isEmpty() ? tr3("Untitled", "Sans titre", "Sin título", m_language) : m_projectName;
}

void LogicModel::setProjectName(const QString& name) {
    std::lock_guard guard(m_mutex);
    m_projectName = name;
    retitle();
}

QString LogicModel::projectPath() const {
    std::lock_guard guard(m_mutex);
    return m_projectPath;
}

void LogicModel::setProjectPath(const QString& path) {
    std::lock_guard guard(m_mutex);
    m_projectPath = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
    if (m_projectName.isEmpty() && !m_projectPath.isEmpty()) {
        QString name = QFileInfo(m_projectPath).fileName();
        if (name.endsWith(QStringLiteral(".logicx"))) name.chop(7);
        m_projectName = name;
        retitle();
    }
}

QString LogicModel::documentURL() const {
    std::lock_guard guard(m_mutex);
    if (m_projectPath.isEmpty()) return {};
    // A package is a folder: its URL ends with a slash.
    QString url = QUrl::fromLocalFile(m_projectPath).toString(QUrl::FullyEncoded);
    if (!url.endsWith(u'/')) url += u'/';
    return url;
}

QString LogicModel::selectedTrackName() const {
    std::lock_guard guard(m_mutex);
    return m_selectedTrackName;
}

void LogicModel::setSelectedTrackName(const QString& name) {
    std::lock_guard guard(m_mutex);
    m_selectedTrackName = name;
}

// ---- Menus ---------------------------------------------------------------------------------

MenuItem* LogicModel::item(const QString& command) const {
    std::lock_guard guard(m_mutex);
    return m_menuBar.byCommand(command);
}

QString LogicModel::titleOf(const MenuItem& item) const {
    std::lock_guard guard(m_mutex);
    if (item.separator) return {};
    if (item.overrideTitle) return *item.overrideTitle;
    if (!item.toggle.isEmpty() && m_on.contains(item.toggle) && !item.onTitles.in(m_language).isEmpty())
        return item.onTitles.in(m_language);
    return item.titles.in(m_language);
}

QString LogicModel::markOf(const MenuItem& item) const {
    std::lock_guard guard(m_mutex);
    if (item.toggle.isEmpty() || !item.onTitles.en.isEmpty() || !m_on.contains(item.toggle)) return {};
    return QStringLiteral("✓");
}

QStringList LogicModel::pathOf(const QString& command) const {
    std::lock_guard guard(m_mutex);
    QStringList path;
    for (const MenuItem* it = m_menuBar.byCommand(command); it; it = it->parent)
        path.prepend(titleOf(*it));
    return path;
}

void LogicModel::setEnabled(const QString& command, bool enabled) {
    std::lock_guard guard(m_mutex);
    if (MenuItem* it = item(command)) it->enabled = enabled;
}

void LogicModel::setHidden(const QString& command, bool hidden) {
    std::lock_guard guard(m_mutex);
    if (MenuItem* it = item(command)) {
        it->hidden = hidden;
        touch();
    }
}

void LogicModel::setTitle(const QString& command, const QString& title) {
    std::lock_guard guard(m_mutex);
    if (MenuItem* it = item(command)) it->overrideTitle = title;
}

MenuItem& LogicModel::addCommand(const QStringList& path, const QString& command, const QString& key) {
    std::lock_guard guard(m_mutex);
    auto same = [](const QString& t) { return Texts{t, t, t}; };
    auto findIn = [&](std::vector<std::unique_ptr<MenuItem>>& items, const QString& title) -> MenuItem* {
        for (auto& it : items)
            if (!it->separator && titleOf(*it) == title) return it.get();
        return nullptr;
    };
    MenuItem* level = nullptr;
    for (int i = 0; i < path.size(); ++i) {
        const bool last = i == path.size() - 1;
        auto& items = level ? level->children : m_menuBar.menus();
        MenuItem* found = last ? nullptr : findIn(items, path[i]);
        if (!found) {
            auto fresh = std::make_unique<MenuItem>();
            fresh->titles = same(path[i]);
            fresh->command = last && !command.isEmpty() ? command : path.mid(0, i + 1).join(u'/');
            if (!last) fresh->submenu = true;
            if (last) {
                const auto [ch, mask] = parseKeyEquivalent(key);
                fresh->keyChar = ch;
                fresh->keyModifiers = mask;
            }
            if (level) {
                found = &level->add(std::move(fresh));
            } else {
                items.push_back(std::move(fresh));
                found = items.back().get();
            }
        }
        level = found;
    }
    touch();
    return *level;
}

void LogicModel::addRecentProjects(int count) {
    std::lock_guard guard(m_mutex);
    MenuItem* recent = item(QStringLiteral("file.openRecent"));
    if (!recent) return;
    for (int i = 1; i <= count; ++i) {
        auto it = std::make_unique<MenuItem>();
        const QString name = QStringLiteral("Project %1.logicx").arg(i, 4, 10, QLatin1Char('0'));
        it->titles = {name, name, name};
        it->command = QStringLiteral("file.recent.generated.%1").arg(i);
        auto& added = recent->add(std::move(it));
        // Keep "Clear Menu" and its separator at the end.
        auto& kids = recent->children;
        std::rotate(kids.end() - 3, kids.end() - 1, kids.end());
        (void)added;
    }
    touch();
}

bool LogicModel::isOn(const QString& toggle) const {
    std::lock_guard guard(m_mutex);
    return m_on.contains(toggle);
}

void LogicModel::setOn(const QString& toggle, bool on) {
    std::lock_guard guard(m_mutex);
    if (on)
        m_on.insert(toggle);
    else
        m_on.remove(toggle);
    syncPanels();
}

// ---- Windows -------------------------------------------------------------------------------

Window* LogicModel::mainWindow() const {
    return window(QStringLiteral("main"));
}

Window* LogicModel::window(const QString& kind) const {
    std::lock_guard guard(m_mutex);
    for (const auto& w : m_windows)
        if (w->kind == kind) return w.get();
    return nullptr;
}

Window* LogicModel::focusedWindow() const {
    std::lock_guard guard(m_mutex);
    for (const auto& w : m_windows)
        if (!w->minimized && !w->hidden) return w.get();
    return nullptr;
}

QString LogicModel::windowTitle(const Window& window) const {
    if (window.kind.startsWith(QStringLiteral("dialog:"))) return {};
    return projectName() + QStringLiteral(" - ") + kindName(window.kind, m_language);
}

void LogicModel::retitle() {
    for (auto& w : m_windows) {
        w->title = windowTitle(*w);
        // Panels and areas are described by their kind.
        std::function<void(View&)> walk = [&](View& v) {
            if (!v.identifier.isEmpty() && kindNames().contains(v.identifier))
                v.description = kindName(v.identifier, m_language);
            for (const auto& c : v.children())
                walk(*c);
        };
        walk(*w);
    }
}

void LogicModel::buildMainWindow(Window& window) {
    const QRectF f = window.frame;
    View& bar = window.add(QStringLiteral("AXGroup"));
    bar.identifier = QStringLiteral("controlBar");
    bar.frame = QRectF(f.x(), f.y() + 22, f.width(), 50);
    double x = 500;
    for (const char* name : {"play", "stop", "record", "cycle"}) {
        View& button = bar.add(QStringLiteral("AXButton"));
        button.identifier = QString::fromUtf8(name);
        button.frame = QRectF(x, f.y() + 32, 30, 30);
        x += 36;
        const QString id = button.identifier;
        button.onPress = [this, id] { note(QStringLiteral("button ") + id); };
    }

    View& tracks = window.add(QStringLiteral("AXGroup"));
    tracks.identifier = QStringLiteral("tracksArea");
    tracks.frame = QRectF(260, f.y() + 72, 860, f.height() - 72);
    View& area = m_tracks->build(tracks);
    m_focus = area.id();
}

void LogicModel::buildContent(Window& window) {
    View& group = window.add(QStringLiteral("AXGroup"));
    group.identifier = window.kind;
    group.frame = window.frame.adjusted(0, 22, 0, 0);
    View& area = group.add(QStringLiteral("AXLayoutArea"));
    area.identifier = window.kind;
    area.frame = group.frame;
}

void LogicModel::syncPanels() {
    Window* main = mainWindow();
    if (!main) return;
    bool changed = false;
    for (const QString& toggle : panelToggles()) {
        View* panel = nullptr;
        for (const auto& c : main->children())
            if (c->identifier == toggle) panel = c.get();
        const bool want = m_on.contains(toggle);
        if (want && !panel) {
            auto fresh = std::make_unique<View>(QStringLiteral("AXGroup"));
            fresh->identifier = toggle;
            fresh->frame = panelFrame(toggle);
            auto& content = fresh->add(QStringLiteral("AXLayoutArea"));
            content.identifier = toggle;
            content.frame = fresh->frame;
            main->add(std::move(fresh));
            m_strips->fill(toggle, content);
            changed = true;
        } else if (!want && panel) {
            if (View* f = focusedView(); f && f->window() == main) {
                for (View* v = f; v; v = v->parent())
                    if (v == panel) m_focus = 0;
            }
            main->remove(panel);
            changed = true;
        }
    }
    if (changed) {
        // The Tracks area ends where a lower panel begins.
        double bottom = main->frame.bottom();
        for (const auto& c : main->children())
            if (panelToggles().contains(c->identifier) && c->frame.y() > main->frame.y() + 100)
                bottom = std::min(bottom, c->frame.y());
        m_tracks->setBottom(bottom);
        retitle();
        touch();
    }
}

Window& LogicModel::openWindow(const QString& kind) {
    std::lock_guard guard(m_mutex);
    if (Window* existing = window(kind)) {
        existing->minimized = false;
        raise(existing);
        return *existing;
    }
    auto w = std::make_unique<Window>(kind);
    const double offset = 30.0 * double(m_windows.size());
    if (kind.startsWith(QStringLiteral("dialog:"))) {
        w->subrole = QStringLiteral("AXDialog");
        w->modal = true;
        w->frame = QRectF(520, 300, 400, 180);
    } else {
        w->frame = QRectF(100 + offset, 100 + offset, 900, 600);
        buildContent(*w);
    }
    Window& ref = *w;
    m_windows.insert(m_windows.begin(), std::move(w));
    if (kind == QStringLiteral("mixer"))
        if (View* area =
                ref.findFirst([](const View& v) { return v.role == QStringLiteral("AXLayoutArea"); }))
            m_strips->fill(QStringLiteral("mixerWindow"), *area);
    m_focus = 0;
    if (!ref.modal)
        if (View* area =
                ref.findFirst([](const View& v) { return v.role == QStringLiteral("AXLayoutArea"); }))
            m_focus = area->id();
    retitle();
    touch();
    return ref;
}

void LogicModel::closeWindow(Window* window) {
    std::lock_guard guard(m_mutex);
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->get() != window) continue;
        if (View* f = focusedView(); f && f->window() == window) m_focus = 0;
        m_windows.erase(it);
        touch();
        return;
    }
}

void LogicModel::raise(Window* window) {
    std::lock_guard guard(m_mutex);
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->get() != window) continue;
        if (it == m_windows.begin()) return;
        std::unique_ptr<Window> w = std::move(*it);
        m_windows.erase(it);
        m_windows.insert(m_windows.begin(), std::move(w));
        return;
    }
}

void LogicModel::setMinimized(Window* window, bool minimized) {
    std::lock_guard guard(m_mutex);
    if (!window) return;
    window->minimized = minimized;
    if (minimized) {
        // A minimised window goes behind the others.
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
            if (it->get() != window) continue;
            std::unique_ptr<Window> w = std::move(*it);
            m_windows.erase(it);
            m_windows.push_back(std::move(w));
            break;
        }
    } else {
        raise(window);
    }
}

View* LogicModel::view(ax::NodeId id) const {
    std::lock_guard guard(m_mutex);
    if (id == 0) return nullptr;
    for (const auto& w : m_windows)
        if (View* v = w->findFirst([id](const View& x) { return x.id() == id; })) return v;
    return nullptr;
}

// ---- Focus ---------------------------------------------------------------------------------

View* LogicModel::focusedView() const {
    std::lock_guard guard(m_mutex);
    Window* front = focusedWindow();
    View* v = view(m_focus);
    if (!v || !front || v->window() != front) return nullptr;
    for (View* p = v; p; p = p->parent())
        if (p->hidden) return nullptr;
    return v;
}

void LogicModel::setFocus(View* view) {
    std::lock_guard guard(m_mutex);
    if (!view) {
        m_focus = 0;
        return;
    }
    if (auto* w = static_cast<Window*>(view->window())) {
        w->minimized = false;
        raise(w);
    }
    m_focus = view->id();
}

// ---- Commands ------------------------------------------------------------------------------

bool LogicModel::press(MenuItem& item) {
    std::lock_guard guard(m_mutex);
    for (const MenuItem* it = &item; it; it = it->parent)
        if (it->hidden) return false;
    if (!item.enabled || item.separator || item.submenu) return false;
    QStringList path;
    for (const MenuItem* it = &item; it; it = it->parent)
        path.prepend(titleOf(*it));
    m_pressed.append({item.command, path, Clock::current().now()});

    if (!item.toggle.isEmpty()) setOn(item.toggle, !m_on.contains(item.toggle));
    if (!item.opens.isEmpty()) openWindow(item.opens);
    if (!item.dialog.isEmpty()) openDialog(item.dialog);
    if (item.focus == QStringLiteral("trackName")) startTrackRename();
    if (item.command == QStringLiteral("window.minimize")) setMinimized(focusedWindow(), true);
    return true;
}

QList<LogicModel::Pressed> LogicModel::pressed() const {
    std::lock_guard guard(m_mutex);
    return m_pressed;
}

QStringList LogicModel::pressedCommands() const {
    std::lock_guard guard(m_mutex);
    QStringList list;
    for (const Pressed& p : m_pressed)
        list.append(p.command);
    return list;
}

QStringList LogicModel::events() const {
    std::lock_guard guard(m_mutex);
    return m_events;
}

void LogicModel::note(const QString& event) {
    std::lock_guard guard(m_mutex);
    m_events.append(event);
}

void LogicModel::openDialog(const QString& dialog) {
    Window& w = openWindow(QStringLiteral("dialog:") + dialog);
    if (!w.children().empty()) return;
    const Language l = m_language;
    const QRectF f = w.frame;
    auto closeThis = [this, kind = w.kind] { closeWindow(window(kind)); };
    if (dialog == QStringLiteral("saveAs")) {
        View& label = w.add(QStringLiteral("AXStaticText"));
        label.value = tr3("Save As:", "Enregistrer sous :", "Guardar como:", l);
        label.frame = QRectF(f.x() + 20, f.y() + 40, 100, 22);
        View& field = w.add(QStringLiteral("AXTextField"), {},
                            tr3("Save As:", "Enregistrer sous :", "Guardar como:", l));
        field.value = projectName();
        field.selection = {0, field.text().size()};
        field.frame = QRectF(f.x() + 130, f.y() + 40, 240, 22);
        const ax::NodeId fieldId = field.id();
        auto save = [this, fieldId, closeThis] {
            if (View* v = view(fieldId)) {
                const QString name = v->text();
                closeThis();
                setProjectName(name);
                // The copy is a new package beside the old one, and it is the one now open.
                if (const QString old = projectPath(); !old.isEmpty() && !name.isEmpty())
                    setProjectPath(QFileInfo(old).absoluteDir().filePath(name + QStringLiteral(".logicx")));
                note(QStringLiteral("saved as ") + name);
            }
        };
        field.onConfirm = save;
        field.onCancel = closeThis;
        View& ok = w.add(QStringLiteral("AXButton"), tr3("Save", "Enregistrer", "Guardar", l));
        ok.frame = QRectF(f.right() - 100, f.bottom() - 40, 80, 24);
        ok.onPress = save;
        View& cancel = w.add(QStringLiteral("AXButton"), tr3("Cancel", "Annuler", "Cancelar", l));
        cancel.frame = QRectF(f.right() - 190, f.bottom() - 40, 80, 24);
        cancel.onPress = closeThis;
        m_focus = field.id();
    } else {
        View& ok = w.add(QStringLiteral("AXButton"), tr3("Create", "Créer", "Crear", l));
        ok.frame = QRectF(f.right() - 100, f.bottom() - 40, 80, 24);
        ok.onPress = [this, closeThis, dialog] {
            closeThis();
            note(QStringLiteral("confirmed ") + dialog);
        };
        View& cancel = w.add(QStringLiteral("AXButton"), tr3("Cancel", "Annuler", "Cancelar", l));
        cancel.frame = QRectF(f.right() - 190, f.bottom() - 40, 80, 24);
        cancel.onPress = closeThis;
    }
    touch();
}

void LogicModel::startTrackRename() {
    Window* main = mainWindow();
    if (!main) return;
    setFocus(nullptr);
    View* area = main->findFirst([](const View& v) {
        return v.role == QStringLiteral("AXLayoutArea") && v.identifier == QStringLiteral("tracksArea");
    });
    if (!area) return;
    auto field = std::make_unique<View>(QStringLiteral("AXTextField"));
    field->identifier = QStringLiteral("trackName");
    field->value = m_selectedTrackName;
    field->selection = {0, m_selectedTrackName.size()};
    field->frame = QRectF(area->frame.x() + 40, area->frame.y() + 4, 160, 20);
    View& added = area->add(std::move(field));
    const ax::NodeId id = added.id();
    auto end = [this, id](bool keep) {
        View* f = view(id);
        if (!f) return;
        const QString name = f->text();
        View* parent = f->parent();
        parent->remove(f);
        m_focus = parent->id();
        touch();
        if (keep) {
            m_selectedTrackName = name;
            if (const int n = m_tracks->inspectedNumber()) m_tracks->rename(n, name);
            note(QStringLiteral("renamed track ") + name);
        }
    };
    added.onConfirm = [end] { end(true); };
    added.onCancel = [end] { end(false); };
    raise(main);
    m_focus = id;
    touch();
}

// ---- Keyboard and mouse --------------------------------------------------------------------

void LogicModel::insertText(View& field, const QString& text) {
    QString value = field.text();
    const qsizetype at = std::clamp<qsizetype>(field.selection.location, 0, value.size());
    const qsizetype length = std::clamp<qsizetype>(field.selection.length, 0, value.size() - at);
    value.replace(at, length, text);
    field.value = value;
    field.selection = {at + text.size(), 0};
}

MenuItem* LogicModel::keyEquivalent(const QString& character, std::uint64_t flags) const {
    const bool command = flags & commandFlag, shift = flags & shiftFlag, option = flags & optionFlag,
               control = flags & controlFlag;
    std::function<MenuItem*(const std::vector<std::unique_ptr<MenuItem>>&)> search =
        [&](const std::vector<std::unique_ptr<MenuItem>>& items) -> MenuItem* {
        for (const auto& it : items) {
            if (it->hidden || it->separator) continue;
            if (it->submenu) {
                if (MenuItem* found = search(it->children)) return found;
                continue;
            }
            if (it->keyChar.isEmpty() || it->keyChar.compare(character, Qt::CaseInsensitive) != 0) continue;
            const int m = it->keyModifiers;
            if (command == bool(m & 8) || shift != bool(m & 1) || option != bool(m & 2) ||
                control != bool(m & 4))
                continue;
            return it.get();
        }
        return nullptr;
    };
    return search(m_menuBar.menus());
}

bool LogicModel::keyDown(std::uint16_t keyCode, std::uint64_t flags, const QString& characters,
                         const QString& plain) {
    std::lock_guard guard(m_mutex);
    View* field = focusedView();
    const bool command = flags & commandFlag, control = flags & controlFlag;
    if (field && field->isTextInput()) {
        if (!command && !control) {
            switch (keyCode) {
            case 36:
            case 76:
                if (auto fn = field->onConfirm) fn(); // a copy: it may close its own window
                return true;
            case 53:
                if (auto fn = field->onCancel) fn();
                return true;
            case 51: {
                QString value = field->text();
                auto sel = field->selection;
                if (sel.length > 0) {
                    value.remove(sel.location, sel.length);
                } else if (sel.location > 0) {
                    value.remove(sel.location - 1, 1);
                    --sel.location;
                }
                field->value = value;
                field->selection = {sel.location, 0};
                return true;
            }
            case 123:
                field->selection = {std::max<std::int64_t>(0, field->selection.location - 1), 0};
                return true;
            case 124:
                field->selection = {
                    std::min<std::int64_t>(field->text().size(),
                                           field->selection.location + field->selection.length + 1),
                    0};
                return true;
            default:
                if (!characters.isEmpty() && characters[0].isPrint()) insertText(*field, characters);
                return true;
            }
        }
        if (command && !control && plain.compare(QStringLiteral("a"), Qt::CaseInsensitive) == 0) {
            field->selection = {0, field->text().size()};
            return true;
        }
    }
    const QString glyph = keyGlyph(keyCode);
    MenuItem* item = keyEquivalent(glyph.isEmpty() ? plain : glyph, flags);
    if (!item) return false;
    if (!press(*item)) note(QStringLiteral("beep"));
    return true;
}

void LogicModel::typeText(const QString& text) {
    std::lock_guard guard(m_mutex);
    if (View* field = focusedView(); field && field->isTextInput()) insertText(*field, text);
}

View* LogicModel::hit(QPointF point) const {
    std::lock_guard guard(m_mutex);
    for (const auto& w : m_windows) {
        if (w->minimized || w->hidden) continue;
        if (View* v = w->hit(point)) return v;
    }
    return nullptr;
}

bool LogicModel::click(QPointF point) {
    return click(point, 0);
}

bool LogicModel::click(QPointF point, std::uint64_t flags) {
    std::lock_guard guard(m_mutex);
    View* v = hit(point);
    if (!v) return false;
    auto* w = static_cast<Window*>(v->window());
    // A modal dialog keeps clicks in other windows out.
    if (Window* front = focusedWindow(); front && front->modal && front != w) return true;
    raise(w);
    // The deepest view that handles clicks; a plain button takes them as a press.
    for (View* p = v; p && !p->isWindow(); p = p->parent()) {
        if (p->onPress && !p->onClick) break;
        if (!p->onClick) continue;
        for (View* f = p; f && !f->isWindow(); f = f->parent())
            if (f->isFocusable()) {
                m_focus = f->id();
                break;
            }
        auto fn = p->onClick; // a copy: it may rebuild its own view
        if (p->enabled) fn(flags);
        return true;
    }
    if (v->onPress && v->enabled) {
        auto fn = v->onPress; // a copy: it may close its own window
        fn();
        return true;
    }
    for (View* p = v; p; p = p->parent()) {
        if (p->isFocusable() && !p->isWindow()) {
            m_focus = p->id();
            break;
        }
    }
    return true;
}

bool LogicModel::scroll(QPointF point, double pixels) {
    std::lock_guard guard(m_mutex);
    View* v = hit(point);
    if (!v) return false;
    if (Window* front = focusedWindow(); front && front->modal && front != v->window()) return false;
    for (View* p = v; p; p = p->parent()) {
        if (!p->onScroll) continue;
        auto fn = p->onScroll;
        fn(pixels);
        return true;
    }
    return false;
}

} // namespace vl::sim
