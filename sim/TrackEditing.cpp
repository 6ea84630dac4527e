/*
 * Edits the track list as a whole: deleting and stacking walk the tracks in order, build a new
 * list and hand it to the tracks area, which makes its headers anew from it, while a new track is
 * simply appended. The dialog builders fill a window with two radio buttons and two push buttons;
 * the confirming button reads the choice, closes the window and then calls the matching edit.
 * Public operations call each other with the model's lock already held, so that lock must allow
 * the same thread to take it again.
 */
#include "TrackEditing.h"

#include "LogicModel.h"
#include "Regions.h"

#include "ax/Attributes.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace vl::sim {

namespace {

// Two radio buttons of which one is chosen; returns their ids.
std::pair<ax::NodeId, ax::NodeId> radioPair(LogicModel& model, Window& w, const QString& first,
                                            const QString& second, bool firstChosen) {
    const QRectF f = w.frame;
    View& a = w.add(ax::role::kRadioButton, first);
    View& b = w.add(ax::role::kRadioButton, second);
    a.frame = QRectF(f.x() + 20, f.y() + 40, f.width() - 40, 20);
    b.frame = QRectF(f.x() + 20, f.y() + 64, f.width() - 40, 20);
    a.value = firstChosen ? 1 : 0;
    b.value = firstChosen ? 0 : 1;
    // The handlers keep ids and look the views up at each press, so a view that has gone is
    // skipped instead of being reached through an old reference.
    const ax::NodeId ida = a.id(), idb = b.id();
    // Both values are written on every choice, which keeps exactly one button at 1.
    auto choose = [&model, ida, idb](bool firstOne) {
        if (View* v = model.view(ida)) v->value = firstOne ? 1 : 0;
        if (View* v = model.view(idb)) v->value = firstOne ? 0 : 1;
    };
    a.onPress = [choose] { choose(true); };
    b.onPress = [choose] { choose(false); };
    return {ida, idb};
}

// A view that no longer exists, or a value that is not a number, counts as not chosen. The dialogs
// therefore ask before they close their window.
bool chosen(LogicModel& model, ax::NodeId id) {
    View* v = model.view(id);
    return v && v->value.toNumber().value_or(0) == 1;
}

} // namespace

TrackEditing::TrackEditing(LogicModel& model) : m_model(model) {}

bool TrackEditing::deleteAsks() const {
    std::lock_guard guard(m_model.mutex());
    return m_deleteAsks;
}

void TrackEditing::setDeleteAsks(bool asks) {
    std::lock_guard guard(m_model.mutex());
    m_deleteAsks = asks;
}

void TrackEditing::ignoreSelections(int count) {
    std::lock_guard guard(m_model.mutex());
    // A negative count becomes 0, as the countdown in acceptSelection stops only at exactly 0.
    m_ignored = std::max(0, count);
}

// Each refusal uses up one of the ignored selections: after ignoreSelections(2) the first two
// calls return false and the third returns true.
bool TrackEditing::acceptSelection() {
    std::lock_guard guard(m_model.mutex());
    if (m_ignored == 0) return true;
    --m_ignored;
    return false;
}

void TrackEditing::deleteSelected() {
    std::lock_guard guard(m_model.mutex());
    // Without a selection not even the dialog opens.
    if (m_model.tracks().selectedNumbers().isEmpty()) return;
    if (m_deleteAsks)
        m_model.dialogs().open(QStringLiteral("deleteTracks"));
    else
        removeSelected();
}

void TrackEditing::newInstrumentTrack() {
    std::lock_guard guard(m_model.mutex());
    TracksArea& area = m_model.tracks();
    Track track;
    // The name counts the track about to be added: with three tracks present it is "Inst 4". After
    // addTrack the count itself is the new track's number, which the selection below relies on.
    track.name = QStringLiteral("Inst %1").arg(area.count() + 1);
    area.addTrack(track);
    area.setSelection({area.count()});
    m_model.note(QStringLiteral("new track ") + track.name);
}

void TrackEditing::removeSelected(bool onlyEmpty) {
    std::lock_guard guard(m_model.mutex());
    const TracksArea& area = m_model.tracks();
    QSet<QString> holdingRegions;
    // Regions name their track, so a track counts as empty when no region carries its name. The
    // set stays empty when the answer is not needed.
    if (onlyEmpty)
        for (const Region& r : m_model.regions().regions())
            holdingRegions.insert(r.track);
    std::vector<Track> kept;
    QStringList removed;
    // With a selected stack at level 0 followed by levels 1, 2, 1 and 0, this is 0 for the next
    // three tracks and they go with the stack. The last one is not deeper, so it ends the run and
    // is judged by its own selection.
    int removeBelowLevel = -1; // while >= 0, the sub-tracks of a removed stack
    for (int n = 1; n <= area.count(); ++n) {
        const Track& t = area.track(n);
        if (removeBelowLevel >= 0 && t.level > removeBelowLevel) {
            removed.append(t.name);
            continue;
        }
        removeBelowLevel = -1;
        if (t.selected && !(onlyEmpty && holdingRegions.contains(t.name))) {
            removed.append(t.name);
            if (t.isStack()) removeBelowLevel = t.level;
            continue;
        }
        kept.push_back(t);
    }
    // When nothing goes, the list is not set again, which would rebuild every header, and nothing
    // is noted.
    if (removed.isEmpty()) return;
    m_model.tracks().setTracks(std::move(kept));
    m_model.note(QStringLiteral("deleted tracks ") + removed.join(QStringLiteral(", ")));
}

void TrackEditing::stackSelected(bool summing) {
    std::lock_guard guard(m_model.mutex());
    const TracksArea& area = m_model.tracks();
    const QList<int> selected = area.selectedNumbers();
    if (selected.isEmpty()) return;
    std::vector<Track> tracks;
    int stacks = 0;
    // Stacks of both kinds share one numbering: with one folder stack present, a new summing stack
    // is called "Sum 2".
    for (int n = 1; n <= area.count(); ++n)
        if (area.track(n).isStack()) ++stacks;
    const Language l = m_model.language();
    Track stack;
    stack.kind = summing ? TrackKind::summingStack : TrackKind::folderStack;
    stack.name =
        (summing ? localized(l, "Sum", "Somme", "Suma") : localized(l, "Folder", "Dossier", "Carpeta")) +
        QStringLiteral(" %1").arg(stacks + 1);
    stack.open = true;
    stack.selected = true;
    int inStackBelow = -1;
    for (int n = 1; n <= area.count(); ++n) {
        Track t = area.track(n);
        // The stack goes in just before the first selected track and takes that track's level
        // before it is raised. Two selected neighbours at level 0 thus become a stack at 0 with
        // two tracks at 1 below it.
        if (n == selected.first()) {
            stack.level = t.level;
            tracks.push_back(stack);
        }
        // Sub-tracks of a selected stack move along without being selected themselves. A selected
        // stack at level 0 with a sub-track at level 1 ends up at 1 and 2, so the nesting between
        // them is kept.
        const bool moves = t.selected || (inStackBelow >= 0 && t.level > inStackBelow);
        if (t.selected && t.isStack())
            inStackBelow = t.level;
        else if (!moves)
            inStackBelow = -1;
        if (moves) ++t.level;
        // Only the new stack stays selected, so setTracks makes it the anchor and thereby the
        // inspected track.
        t.selected = false;
        tracks.push_back(t);
    }
    m_model.tracks().setTracks(std::move(tracks));
    m_model.note(QStringLiteral("created %1 stack %2")
                     .arg(summing ? QStringLiteral("summing") : QStringLiteral("folder"), stack.name));
}

void TrackEditing::buildDeleteDialog(Window& w) {
    const Language l = m_model.language();
    const QRectF f = w.frame;
    const auto [all, onlyEmpty] =
        radioPair(m_model, w,
                  localized(l, "Delete all selected tracks", "Supprimer toutes les pistes sélectionnées",
                            "Eliminar todas las pistas seleccionadas"),
                  localized(l, "Delete only empty tracks", "Supprimer uniquement les pistes vides",
                            "Eliminar solo las pistas vacías"),
                  true);
    (void)all;
    // The handlers find the window by its kind when pressed, so they do not hold on to the
    // builder's reference.
    const QString kind = w.kind;
    View& ok = w.add(ax::role::kButton, QStringLiteral("OK"));
    ok.frame = QRectF(f.right() - 100, f.bottom() - 40, 80, 24);
    ok.onPress = [this, kind, onlyEmpty] {
        // The choice is read while the radio buttons still exist, and noted before the removal
        // writes its own note.
        const bool empty = chosen(m_model, onlyEmpty);
        m_model.closeWindow(m_model.window(kind));
        m_model.note(empty ? QStringLiteral("delete only empty tracks")
                           : QStringLiteral("delete all tracks"));
        removeSelected(empty);
    };
    View& cancel = w.add(ax::role::kButton, localized(l, "Cancel", "Annuler", "Cancelar"));
    cancel.frame = QRectF(f.right() - 190, f.bottom() - 40, 80, 24);
    cancel.onPress = [this, kind] { m_model.closeWindow(m_model.window(kind)); };
}

// The folder choice is preset, so "Create" without any other press makes a folder stack. Only the
// summing button's id is needed, as the other choice is its opposite.
void TrackEditing::buildStackDialog(Window& w) {
    const Language l = m_model.language();
    const QRectF f = w.frame;
    const auto [folder, summing] = radioPair(
        m_model, w,
        localized(l, "Create folder stack", "Créer une pile de dossiers", "Crear pila de carpetas"),
        localized(l, "Create summing stack", "Créer une pile de sommation", "Crear pila de suma"), true);
    (void)folder;
    const QString kind = w.kind;
    View& create = w.add(ax::role::kButton, localized(l, "Create", "Créer", "Crear"));
    create.frame = QRectF(f.right() - 100, f.bottom() - 40, 80, 24);
    create.onPress = [this, kind, summing] {
        // Read before closing, because afterwards the button could no longer be found and the
        // answer would be false.
        const bool sum = chosen(m_model, summing);
        m_model.closeWindow(m_model.window(kind));
        stackSelected(sum);
    };
    View& cancel = w.add(ax::role::kButton, localized(l, "Cancel", "Annuler", "Cancelar"));
    cancel.frame = QRectF(f.right() - 190, f.bottom() - 40, 80, 24);
    cancel.onPress = [this, kind] { m_model.closeWindow(m_model.window(kind)); };
}

} // namespace vl::sim
