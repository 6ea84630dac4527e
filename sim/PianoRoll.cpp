/*
 * Builds a simulated Piano Roll as a tree of accessibility views and keeps its note selection in
 * step with them. Callbacks attached by build to the notes and their area go through select when
 * the selection changes; it stores the index, rewrites the views in the model's windows through
 * refresh, then tells the model. The selected index outlives the views, so a panel built later
 * starts with the same selection. Methods nest their locks on the model's mutex, which therefore
 * has to be recursive.
 */
#include "PianoRoll.h"

#include "LogicModel.h"

#include "ax/Attributes.h"

#include <memory>

namespace vl::sim {

namespace {

const QString kPopUp = QStringLiteral("AXPopUpButton");
const QString kField = QStringLiteral("articulationField");
const QString kNote = QStringLiteral("pianoRollNote");

QString fieldLabel(Language l) {
    return localized(l, "Articulation", "Articulation", "Articulación");
}

} // namespace

// The frames include edge cases: "Pizzicato" is 1 point wide, "Tremolo" starts 5000 points into
// the area and "Sustain" starts 3 points before its left edge.
PianoRollScene PianoRollScene::demo() {
    PianoRollScene scene;
    scene.notes = {
        {QStringLiteral("Staccato"), QRectF(40, 60, 30, 8)},
        {QStringLiteral("Legato"), QRectF(120, 80, 60, 8)},
        {QStringLiteral("Staccato Short"), QRectF(200, 100, 6, 8)},
        {QStringLiteral("Pizzicato"), QRectF(260, 120, 1, 8)},
        {QStringLiteral("Tremolo"), QRectF(5000, 120, 40, 8)},
        {QStringLiteral("Sustain"), QRectF(-3, 140, 40, 8)},
        {QStringLiteral("Trills"), QRectF(320, 160, 40, 8), true},
    };
    return scene;
}

PianoRoll::PianoRoll(LogicModel& model) : m_model(model) {}

// Drops the selection because its index belongs to the old notes. Views already built stay as they
// are until a later build or refresh reads the new scene.
void PianoRoll::setScene(PianoRollScene scene) {
    std::lock_guard guard(m_model.mutex());
    m_scene = std::move(scene);
    m_active = true;
    m_selected = -1;
}

// An index past the end gives the placeholder just as -1 does, so a callback of an older view
// can't read outside the notes.
QString PianoRoll::fieldText() const {
    std::lock_guard guard(m_model.mutex());
    if (m_selected >= 0 && m_selected < m_scene.notes.size())
        return m_scene.fieldUnreadable ? QStringLiteral("*") : m_scene.notes[m_selected].articulation;
    return fieldLabel(m_model.language());
}

void PianoRoll::build(View& host) {
    std::lock_guard guard(m_model.mutex());
    const Language l = m_model.language();
    View& roll = host.add(ax::role::kGroup);
    roll.identifier = QStringLiteral("pianoRoll");
    roll.frame = host.frame;
    const QRectF f = roll.frame;

    // Only the editor panel gets tabs. With the other tab active the build stops after them, so
    // the panel has no field or notes.
    if (host.identifier == QStringLiteral("editor")) {
        const bool other = m_scene.editorOnOtherTab;
        View& tab = roll.add(QStringLiteral("AXRadioButton"),
                             localized(l, "Piano Roll", "Piano Roll", "Editor de teclado"));
        tab.value = double(other ? 0 : 1);
        tab.frame = QRectF(f.x() + 300, f.y() + 2, 90, 18);
        // The flag is cleared before the editor is switched off and on, so that a build made from
        // then on adds the field and the notes.
        tab.onPress = [this] {
            if (!m_scene.editorOnOtherTab) return;
            m_scene.editorOnOtherTab = false;
            m_model.setOn(QStringLiteral("editor"), false);
            m_model.setOn(QStringLiteral("editor"), true);
        };
        View& score =
            roll.add(QStringLiteral("AXRadioButton"), localized(l, "Score", "Partition", "Partitura"));
        score.value = double(other ? 1 : 0);
        score.frame = QRectF(f.x() + 400, f.y() + 2, 90, 18);
        if (other) return;
    }

    // The local inspector's Articulation field, in one of its two shapes.
    if (m_scene.field == PianoRollScene::Field::popUpLabel) {
        View& popUp = roll.add(kPopUp, {}, fieldLabel(l));
        popUp.identifier = kField;
        popUp.frame = QRectF(f.x() + 8, f.y() + 8, 140, 20);
    } else {
        View& label = roll.add(ax::role::kStaticText);
        label.value = fieldLabel(l);
        label.frame = QRectF(f.x() + 8, f.y() + 8, 70, 20);
        View& popUp = roll.add(kPopUp);
        popUp.identifier = kField;
        popUp.frame = QRectF(f.x() + 80, f.y() + 8, 140, 20);
    }

    View& area = roll.add(ax::role::kLayoutArea, {}, localized(l, "Notes", "Notes", "Notas"));
    area.frame = QRectF(f.x() + 80, f.y() + 40, f.width() - 100, f.height() - 60);
    // Shared because the area's onSet uses the list after build has returned. The loop appends one
    // id per note, so a position in the list is also the note's index.
    auto ids = std::make_shared<QList<ax::NodeId>>();
    for (int i = 0; i < m_scene.notes.size(); ++i) {
        const PianoNote& note = m_scene.notes[i];
        // The octave cycles with the index, whatever the frame: notes 0 to 3 read C3, C4, C5 and
        // C3.
        const QString pitch = localized(l, "Note", "Note", "Nota") + QStringLiteral(" C%1").arg(3 + i % 3);
        QString description = note.articulation;
        if (m_scene.noteText == PianoRollScene::NoteText::noteAndArticulation)
            description = pitch + QStringLiteral(", ") + note.articulation;
        else if (m_scene.noteText == PianoRollScene::NoteText::noteOnly)
            description = pitch;
        View& item = area.add(ax::role::kLayoutItem, {}, description);
        item.identifier = kNote + QString::number(i);
        item.frame = note.frame.translated(area.frame.topLeft());
        item.extra.insert(ax::attr::kSelected, false);
        if (note.orphan) item.extra.insert(ax::attr::kParent, ax::Value());
        item.onClick = [this, i](std::uint64_t) { select(i); };
        item.settable.append(ax::attr::kSelected);
        // Clearing a note that isn't selected succeeds without effect: with note 2 selected, false
        // on note 4 returns true and note 2 stays selected. A value that isn't a boolean is
        // refused.
        item.onSet = [this, i](const QString&, const ax::Value& value) {
            const std::optional<bool> on = value.toBool();
            if (!on) return false;
            if (*on)
                select(i);
            else if (m_selected == i)
                select(-1);
            return true;
        };
        ids->append(item.id());
    }
    if (!m_scene.refusesSelectedChildren) {
        area.settable.append(QStringLiteral("AXSelectedChildren"));
        // Takes exactly one element, which must be a note of this build. An empty list is refused
        // too, so the selection can't be cleared this way.
        area.onSet = [this, ids](const QString&, const ax::Value& value) {
            const QList<ax::Element> chosen = value.toElements().value_or(QList<ax::Element>());
            if (chosen.size() != 1) return false;
            const qsizetype at = ids->indexOf(chosen.first().node());
            if (at < 0) return false;
            select(int(at));
            return true;
        };
    }
    // The window may not be in the stack yet: the field and the notes start as the scene says.
    if (View* field = roll.findFirst([](const View& x) { return x.identifier == kField; }))
        field->value = fieldText();
    if (m_selected >= 0)
        if (View* n = area.findFirst(
                [&](const View& x) { return x.identifier == kNote + QString::number(m_selected); }))
            n->extra.insert(ax::attr::kSelected, true);
}

void PianoRoll::buildEditorsButton(View& bar) {
    std::lock_guard guard(m_model.mutex());
    View& button = bar.add(ax::role::kCheckBox);
    button.identifier = QStringLiteral("editors");
    button.frame = QRectF(bar.frame.x() + 440, bar.frame.y() + 10, 40, 30);
    button.liveValue = [this] { return ax::Value(double(m_model.isOn(QStringLiteral("editor")) ? 1 : 0)); };
    auto toggle = [this] {
        m_model.setOn(QStringLiteral("editor"), !m_model.isOn(QStringLiteral("editor")));
    };
    button.onPress = [this, toggle] {
        if (m_scene.editorsButton == PianoRollScene::EditorsButton::press) toggle();
    };
    button.onClick = [toggle](std::uint64_t) { toggle(); };
    button.settable.append(ax::attr::kValue);
    // Any number other than 1, or a value that is no number, hides the editor and still reports
    // success.
    button.onSet = [this](const QString&, const ax::Value& value) {
        if (m_scene.editorsButton == PianoRollScene::EditorsButton::clickOnly) return false;
        m_model.setOn(QStringLiteral("editor"), value.toNumber() == std::optional<double>(1));
        return true;
    };
}

// The pop-up here carries no kField identifier, so refresh leaves it on the set's name when the
// selection changes.
void PianoRoll::buildInspector(View& inspector) {
    std::lock_guard guard(m_model.mutex());
    const Language l = m_model.language();
    const QRectF f = inspector.frame;
    View& label = inspector.add(ax::role::kStaticText);
    label.value = localized(l, "Articulation Set:", "Jeu d’articulations :", "Juego de articulaciones:");
    label.frame = QRectF(f.x() + 8, f.y() + 300, 120, 20);
    View& popUp = inspector.add(kPopUp);
    popUp.value = m_scene.setName;
    popUp.frame = QRectF(f.x() + 130, f.y() + 300, 120, 20);
}

// The label reads like the Articulation field's, but the text beside it comes from the scene and
// doesn't follow the selected note.
void PianoRoll::buildLibrary(View& library) {
    std::lock_guard guard(m_model.mutex());
    const QRectF f = library.frame;
    View& label = library.add(ax::role::kStaticText);
    label.value = fieldLabel(m_model.language());
    label.frame = QRectF(f.x() + 8, f.y() + 300, 120, 20);
    View& text = library.add(ax::role::kStaticText);
    text.value = m_scene.libraryArticulation;
    text.frame = QRectF(f.x() + 130, f.y() + 300, 120, 20);
}

// Takes -1 to clear the selection. The index is stored first because refresh and the noted text
// both read it through fieldText.
void PianoRoll::select(int note) {
    std::lock_guard guard(m_model.mutex());
    m_selected = note;
    refresh();
    m_model.note(QStringLiteral("note selected ") + fieldText());
    m_model.touch();
}

void PianoRoll::refresh() {
    const QString shown = fieldText();
    for (const auto& window : m_model.windows()) {
        // Returning false keeps findFirst searching, which turns it into a walk over the views.
        // Identifiers are compared whole, so selecting note 1 doesn't mark "pianoRollNote10", and
        // -1 matches no note, which unmarks them all.
        window->findFirst([&](const View& v) {
            auto& view = const_cast<View&>(v);
            if (view.identifier == kField) view.value = shown;
            if (view.identifier.startsWith(kNote))
                view.extra.insert(ax::attr::kSelected,
                                  view.identifier == kNote + QString::number(m_selected));
            return false;
        });
    }
}

} // namespace vl::sim
