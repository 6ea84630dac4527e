/*
 * Holds the open windows in front-to-back order: the first entry of the list is the front one, and
 * opening, raising and minimising work by moving entries. Lookups walk the list from the front, so
 * the nearest matching window wins. Methods lock the model's mutex and call each other while
 * holding it, which needs a mutex that the same thread can lock again. Titles and descriptions are
 * stored in the views and written anew by the retitling walk from the current language and project
 * name.
 */
#include "WindowStack.h"

#include "LogicModel.h"

#include "ax/Attributes.h"

#include <QHash>

#include <functional>

namespace vl::sim {

namespace {

// What Logic calls each kind of window and panel.
const QHash<QString, Texts>& kindNames() {
    // Built once, at the first call. The keys serve both as window kinds and as identifiers of
    // views inside the windows.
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
        {QStringLiteral("inspectorWindow"), {"Inspector", "Inspecteur", "Inspector"}},
        {QStringLiteral("editor"), {"Editor", "Éditeur", "Editor"}},
        {QStringLiteral("editors"), {"Editors", "Éditeurs", "Editores"}},
        {QStringLiteral("browsers"), {"Browser", "Navigateur", "Explorador"}},
        {QStringLiteral("tracksArea"), {"Tracks", "Pistes", "Pistas"}},
        {QStringLiteral("tracksContents"), {"Tracks contents", "Pistes contenus", "Contenido de pistas"}},
        {QStringLiteral("play"), {"Play", "Lecture", "Reproducir"}},
        {QStringLiteral("stop"), {"Stop", "Arrêt", "Detener"}},
        {QStringLiteral("record"), {"Record", "Enregistrer", "Grabar"}},
        {QStringLiteral("libraryButton"), {"Library", "Bibliothèque", "Biblioteca"}},
        {QStringLiteral("cycle"), {"Cycle", "Cycle", "Ciclo"}},
    };
    return names;
}

// A kind without an entry comes back unchanged, so it stands in the title as it is.
QString kindName(const QString& kind, Language l) {
    auto it = kindNames().find(kind);
    return it == kindNames().end() ? kind : it->in(l);
}

const QString dialogPrefix = QStringLiteral("dialog:");

} // namespace

WindowStack::WindowStack(LogicModel& model) : m_model(model) {}

// Finds minimised and hidden windows too, which lets open bring a minimised one back.
Window* WindowStack::byKind(const QString& kind) const {
    std::lock_guard guard(m_model.mutex());
    for (const auto& w : m_windows)
        if (w->kind == kind) return w.get();
    return nullptr;
}

// Derived from the order at each call rather than stored. Null when every window is minimised or
// hidden, or when there is none.
Window* WindowStack::focused() const {
    std::lock_guard guard(m_model.mutex());
    for (const auto& w : m_windows)
        if (!w->minimized && !w->hidden) return w.get();
    return nullptr;
}

// Takes a window built by the caller and puts it in front. It neither looks for another of the
// same kind nor moves the focus, as open does.
Window& WindowStack::push(std::unique_ptr<Window> window) {
    std::lock_guard guard(m_model.mutex());
    Window& ref = *window;
    m_windows.insert(m_windows.begin(), std::move(window));
    retitle();
    m_model.touch();
    return ref;
}

Window& WindowStack::open(const QString& kind) {
    std::lock_guard guard(m_model.mutex());
    // A kind that is already open gets no second window; the one found keeps its content and comes
    // to the front.
    if (Window* existing = byKind(kind)) {
        existing->minimized = false;
        raise(existing);
        return *existing;
    }
    auto w = std::make_unique<Window>(kind);
    // Counted before the new window is inserted: with two windows open the offset is 60, so the
    // third one starts at 160, 160.
    const double offset = 30.0 * double(m_windows.size());
    if (kind.startsWith(dialogPrefix)) {
        w->subrole = ax::subrole::kDialog;
        w->modal = true;
        w->frame = QRectF(520, 300, 400, 180);
    } else {
        w->frame = QRectF(100 + offset, 100 + offset, 900, 600);
        // The frame has to be set by now, because the content takes its own frames from it.
        buildContent(*w);
    }
    // Taken before the move below, which leaves the pointer null.
    Window& ref = *w;
    m_windows.insert(m_windows.begin(), std::move(w));
    auto isArea = [](const View& v) { return v.role == ax::role::kLayoutArea; };
    if (kind == QStringLiteral("mixer"))
        if (View* area = ref.findFirst(isArea)) m_model.strips().fill(QStringLiteral("mixerWindow"), *area);
    // Id 0 stands for no view. A dialog leaves the focus there; another window gives it to its
    // first layout area.
    m_model.focus().setId(0);
    if (!ref.modal)
        if (View* area = ref.findFirst(isArea)) m_model.focus().setId(area->id());
    retitle();
    m_model.touch();
    return ref;
}

void WindowStack::close(Window* window) {
    std::lock_guard guard(m_model.mutex());
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->get() != window) continue;
        // Must come before the erase, which destroys the window and its views; after it the
        // caller's pointer is dangling.
        m_model.focus().clearWithin(*window);
        m_windows.erase(it);
        m_model.touch();
        return;
    }
}

void WindowStack::raise(Window* window) {
    std::lock_guard guard(m_model.mutex());
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->get() != window) continue;
        if (it == m_windows.begin()) return;
        // The window is moved out first, since erasing an entry that still owned it would destroy
        // it. The erase also invalidates the iterator, so the loop ends here.
        std::unique_ptr<Window> w = std::move(*it);
        m_windows.erase(it);
        m_windows.insert(m_windows.begin(), std::move(w));
        return;
    }
}

// Restoring a window also raises it. Null is ignored.
void WindowStack::setMinimized(Window* window, bool minimized) {
    std::lock_guard guard(m_model.mutex());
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

View* WindowStack::view(ax::NodeId id) const {
    std::lock_guard guard(m_model.mutex());
    if (id == 0) return nullptr;
    for (const auto& w : m_windows)
        if (View* v = w->findFirst([id](const View& x) { return x.id() == id; })) return v;
    return nullptr;
}

// A window that the point misses lets the search go on to the one behind it; the modal flag plays
// no part here.
View* WindowStack::hit(QPointF point) const {
    std::lock_guard guard(m_model.mutex());
    for (const auto& w : m_windows) {
        if (w->minimized || w->hidden) continue;
        if (View* v = w->hit(point)) return v;
    }
    return nullptr;
}

// A dialog has no title, even with one of its own set. Otherwise a project named "Song" gives its
// mixer "Song - Mixer" in English.
QString WindowStack::titleOf(const Window& window) const {
    if (window.kind.startsWith(dialogPrefix)) return {};
    if (!window.ownTitle.isEmpty()) return window.ownTitle;
    return m_model.projectName() + QStringLiteral(" - ") + kindName(window.kind, m_model.language());
}

// A change of language or project name shows in the windows only once this has run. Views whose
// identifier is not in the table keep their description.
void WindowStack::retitle() {
    std::lock_guard guard(m_model.mutex());
    const Language l = m_model.language();
    for (auto& w : m_windows) {
        w->title = titleOf(*w);
        // Panels and areas are described by their kind.
        std::function<void(View&)> walk = [&](View& v) {
            if (!v.identifier.isEmpty() && kindNames().contains(v.identifier))
                v.description = kindName(v.identifier, l);
            // Has to follow the lookup above, which has just written the name again. Once the
            // option is back on, the next run restores the name.
            if (v.identifier == QStringLiteral("inspector") && !m_model.strips().inspectorOptions().named)
                v.description.clear();
            for (const auto& c : v.children())
                walk(*c);
        };
        walk(*w);
    }
}

// The group starts 22 points below the window's top: a window at 100, 100 of 900 by 600 gives a
// group at 100, 122 of 900 by 578. The layout area covers the same frame and stays empty here
// except for the piano roll; the mixer's is filled by open.
void WindowStack::buildContent(Window& window) {
    View& group = window.add(ax::role::kGroup);
    group.identifier = window.kind;
    group.frame = window.frame.adjusted(0, 22, 0, 0);
    View& area = group.add(ax::role::kLayoutArea);
    area.identifier = window.kind;
    area.frame = group.frame;
    if (window.kind == QStringLiteral("pianoRoll")) m_model.pianoRoll().build(area);
}

} // namespace vl::sim
