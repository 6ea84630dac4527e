// Logic's region editing commands: Go to Position, the split at the playhead with its split-point
// dialog, and the selection of the previous region.
#include "Regions.h"

#include "LogicModel.h"

#include "ax/Attributes.h"

#include <cmath>

namespace vl::sim {

namespace {

const QString kPositionKind = QStringLiteral("goToPosition");
const QString kSplitKind = QStringLiteral("splitPoint");

} // namespace

EditingOptions Regions::editingOptions() const {
    std::lock_guard guard(m_model.mutex());
    return m_editingOptions;
}

void Regions::setEditingOptions(const EditingOptions& options) {
    std::lock_guard guard(m_model.mutex());
    m_editingOptions = options;
}

// Reads up to four numbers counted from 1: bar, beat, quarter of a beat and 960th of a beat.
// Missing ones count as 1, and a piece that is not a number leaves the playhead where it is. In
// 4/4, "5 3 2" gives 16 + 2 + 0.25 = 18.25 beats; "0" gives -4, which `setPlayhead` raises to 0.
void Regions::moveTo(const QString& position) {
    QList<double> parts;
    for (const QString& piece : position.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = piece.toDouble(&ok);
        if (!ok) return;
        parts.append(v);
    }
    if (parts.isEmpty()) return;
    while (parts.size() < 4)
        parts.append(1);
    const double beats =
        (parts[0] - 1) * beatsPerBar() + (parts[1] - 1) + (parts[2] - 1) / 4.0 + (parts[3] - 1) / 960.0;
    setPlayhead(beats);
    m_model.note(QStringLiteral("playhead at ") + position);
}

void Regions::openGoToPosition() {
    std::lock_guard guard(m_model.mutex());
    if (m_editingOptions.positionWindow == EditingOptions::PositionWindow::none) return;
    // A second call raises the open dialog instead of stacking another of the same kind.
    if (Window* open = m_model.window(kPositionKind)) {
        m_model.raise(open);
        return;
    }
    auto made = std::make_unique<Window>(kPositionKind);
    Window& w = *made;
    w.ownTitle = tr("Go to Position", "Aller à la position", "Ir a la posición");
    w.subrole = ax::subrole::kDialog;
    w.modal = true;
    w.frame = QRectF(500, 300, 320, 120);
    // Finds the window by its kind when it runs, so the callbacks hold no pointer to it.
    auto close = [this] { m_model.closeWindow(m_model.window(kPositionKind)); };
    View& field = w.add(ax::role::kTextField, {}, tr("Position", "Position", "Posición"));
    field.value = QString();
    field.frame = QRectF(520, 340, 200, 22);
    const ax::NodeId fieldId = field.id();
    field.onConfirm = [this, fieldId, close] {
        // The text is read before the dialog closes, as the field belongs to the dialog.
        const QString typed = m_model.view(fieldId) ? m_model.view(fieldId)->text() : QString();
        close();
        moveTo(typed);
    };
    field.onCancel = close;
    View& cancel = w.add(ax::role::kButton, tr("Cancel", "Annuler", "Cancelar"));
    cancel.frame = QRectF(620, 390, 80, 24);
    cancel.onPress = close;
    w.onCancel = close;
    m_model.windowStack().push(std::move(made));
    // Only the `focused` setting gives the field the focus; otherwise the focus id becomes 0.
    m_model.focus().setId(m_editingOptions.positionWindow == EditingOptions::PositionWindow::focused ? fieldId
                                                                                                     : 0);
    m_model.touch();
}

// Needs a valid index and a point strictly inside the region, which `splitAtPlayhead` checks. The
// right part is a copy, so it keeps the name, track, delay and end. A note exactly on the point
// goes right: notes at 1, 4 and 6 split at 4 leave 1 on the left, 4 and 6 on the right.
void Regions::split(int index, double at) {
    Region& left = m_regions[index];
    Region right = left;
    right.start = at;
    right.notes.clear();
    QList<RecordedNote> kept;
    for (const RecordedNote& n : std::as_const(left.notes))
        (n.beat < at ? kept : right.notes).append(n);
    left.notes = kept;
    left.end = at;
    left.selected = false;
    right.selected = true;
    // Inserting may move the list's elements, so `left` must not be used after this line.
    m_regions.insert(index + 1, right);
    m_model.note(QStringLiteral("split region at %1").arg(at));
    refresh();
}

void Regions::splitAtPlayhead() {
    std::lock_guard guard(m_model.mutex());
    const int index = selectedIndex();
    const double at = playhead();
    // Both bounds are excluded, since a split on an edge would leave an empty part.
    if (index < 0 || at <= m_regions[index].start || at >= m_regions[index].end) {
        m_model.note(QStringLiteral("beep"));
        return;
    }
    if (m_editingOptions.splitDialog == EditingOptions::SplitDialog::never) {
        split(index, at);
        return;
    }
    auto made = std::make_unique<Window>(kSplitKind);
    Window& w = *made;
    w.ownTitle =
        tr("Notes at Split Point", "Notes au niveau du point de scission", "Notas en el punto de división");
    w.subrole = ax::subrole::kDialog;
    w.modal = true;
    w.frame = QRectF(480, 280, 360, 140);
    auto close = [this] { m_model.closeWindow(m_model.window(kSplitKind)); };
    View& keep = w.add(ax::role::kButton, tr("Keep", "Conserver", "Conservar"));
    keep.frame = QRectF(740, 380, 80, 24);
    // The index and the point are those of the moment the dialog opened; moving the playhead
    // meanwhile does not move the split.
    auto confirm = [this, close, index, at] {
        close();
        split(index, at);
    };
    keep.onPress = confirm;
    // With any other setting that shows the dialog, Return has no handler here and only the Keep
    // button splits.
    if (m_editingOptions.splitDialog == EditingOptions::SplitDialog::closesOnReturn) w.onConfirm = confirm;
    w.onCancel = close;
    m_model.windowStack().push(std::move(made));
    m_model.focus().setId(0);
    m_model.touch();
}

// Takes the region on the same track with the latest start before the selected one's: with starts
// at 0, 4 and 8 and the last selected, it picks 4. Regions starting together with the selected one
// are skipped, and among equal starts the first in the list wins.
bool Regions::selectPrevious() {
    std::lock_guard guard(m_model.mutex());
    const int index = selectedIndex();
    if (index < 0) return false;
    int previous = -1;
    for (int i = 0; i < m_regions.size(); ++i) {
        const Region& r = m_regions[i];
        if (i == index || r.track != m_regions[index].track || r.start >= m_regions[index].start) continue;
        if (previous < 0 || r.start > m_regions[previous].start) previous = i;
    }
    // Checked before `deselect`, so that a failed search keeps the current selection.
    if (previous < 0) return false;
    deselect();
    m_regions[previous].selected = true;
    refresh();
    return true;
}

} // namespace vl::sim
