/*
 * Opens a text field for the track's name, either one laid over the track list for this purpose or
 * the one a header already has, and gives it the focus. The overlay's confirm and cancel handlers
 * share one ending that removes the field, returns the focus to the list and, on confirm, renames.
 */
#include "TrackRenaming.h"

#include "LogicModel.h"

#include "ax/Attributes.h"
#include "core/Clock.h"

namespace vl::sim {

TrackRenaming::TrackRenaming(LogicModel& model) : m_model(model) {}

void TrackRenaming::start() {
    std::lock_guard guard(m_model.mutex());
    if (const double delay = m_model.tracks().options().renameDelay; delay > 0) {
        // The scheduled call takes the lock itself, and finds the window, options and track as
        // they are once the delay has passed. It uses this object, which must still exist then.
        Clock::current().schedule(delay, [this] { open(); });
        return;
    }
    open();
}

void TrackRenaming::open() {
    std::lock_guard guard(m_model.mutex());
    Window* main = m_model.mainWindow();
    if (!main) return;
    // The focus is cleared before the options are read, so the paths that return early leave it
    // cleared.
    m_model.setFocus(nullptr);
    const TracksOptions& options = m_model.tracks().options();
    if (options.menuRename == TracksOptions::MenuRename::nothing) return;
    if (options.menuRename == TracksOptions::MenuRename::headerField) {
        View* field = m_model.tracks().headerField(m_model.tracks().inspectedNumber());
        if (!field) return;
        field->selection = {0, field->text().size()};
        m_model.raise(main);
        m_model.focus().setId(field->id());
        m_model.touch();
        return;
    }
    View* area = main->findFirst([](const View& v) {
        return v.role == ax::role::kLayoutArea && v.identifier == QStringLiteral("tracksArea");
    });
    if (!area) return;
    const QString current = m_model.selectedTrackName();
    auto field = std::make_unique<View>(ax::role::kTextField);
    field->identifier = QStringLiteral("trackName");
    field->value = current;
    field->selection = {0, current.size()};
    field->frame = QRectF(area->frame.x() + 40, area->frame.y() + 4, 160, 20);
    View& added = area->add(std::move(field));
    const ax::NodeId id = added.id();
    auto end = [this, id](bool keep) {
        // Looking the field up by id makes a second ending harmless: once the field is gone,
        // nothing more happens.
        View* f = m_model.view(id);
        if (!f) return;
        // Text and parent are taken first, since removing the field ends its life.
        const QString name = f->text();
        View* parent = f->parent();
        parent->remove(f);
        m_model.focus().setId(parent->id());
        m_model.touch();
        if (keep) {
            m_model.setSelectedTrackName(name);
            // The track is determined at confirmation, not at opening. The number is 0 when there
            // are no tracks, and then only the selected name changes.
            if (const int n = m_model.tracks().inspectedNumber()) m_model.tracks().rename(n, name);
            m_model.note(QStringLiteral("renamed track ") + name);
        }
    };
    added.onConfirm = [end] { end(true); };
    added.onCancel = [end] { end(false); };
    m_model.raise(main);
    m_model.focus().setId(id);
    m_model.touch();
}

} // namespace vl::sim
