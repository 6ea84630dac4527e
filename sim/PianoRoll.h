#pragma once

#include "View.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace vl::sim {

class LogicModel;

// One note of the Piano Roll, placed relative to the top left of its notes area.
struct PianoNote {
    QString articulation;
    QRectF frame;
    // Logic gives the note no "AXParent".
    bool orphan = false;
};

// What the Piano Roll shows: its notes, the shape of its Articulation field and the articulation
// set named in the inspector.
struct PianoRollScene {
    enum class Field {
        popUpLabel,     // a pop-up described "Articulation" whose value is the articulation
        labelThenPopUp, // a text "Articulation", then a pop-up showing the articulation
    };
    Field field = Field::popUpLabel;
    QList<PianoNote> notes;
    // The inspector's articulation set, and a text of the Library that names an articulation.
    QString setName = QStringLiteral("Cordes Demo");
    QString libraryArticulation = QStringLiteral("Legato");
    // What a note's description says: the articulation alone, "Note C3" then the articulation,
    // or "Note C3" alone ("Nota" in Spanish).
    enum class NoteText { articulation, noteAndArticulation, noteOnly };
    NoteText noteText = NoteText::articulation;
    // The notes' area refuses "AXSelectedChildren"; the field shows "*" whatever is selected.
    bool refusesSelectedChildren = false;
    bool fieldUnreadable = false;
    // How the control bar's Editors button answers: to a press, only to a value, only to a click.
    enum class EditorsButton { press, valueOnly, clickOnly };
    EditorsButton editorsButton = EditorsButton::press;
    // The editors area opens on another editor's tab; the Piano Roll tab shows the notes.
    bool editorOnOtherTab = false;

    // Five notes: three clickable, one 1 pt wide, one right of the area, one across its left edge
    // and one without a parent.
    static PianoRollScene demo();
};

// Logic's Piano Roll, as a window of its own and as the main window's editor area: the notes in
// their area, the Articulation field (a placeholder until a note is selected), and, while a scene
// is set, the inspector's articulation-set field and a Library text that names an articulation.
// A click on a note selects it and the field shows its articulation.
// Every member is called with the model's lock held or takes it.
class PianoRoll {
public:
    explicit PianoRoll(LogicModel& model);

    bool active() const { return m_active; }
    const PianoRollScene& scene() const { return m_scene; }
    void setScene(PianoRollScene scene);

    // Fills `host` (the Piano Roll window's content, or the editor panel with its tabs) with a
    // Piano Roll.
    void build(View& host);
    // Adds the control bar's Editors button, which shows and hides the editors area.
    void buildEditorsButton(View& bar);
    // Adds the articulation-set field to the inspector panel, and a text to the Library panel.
    void buildInspector(View& inspector);
    void buildLibrary(View& library);

    // The selected note (-1 for none) and what the field shows.
    int selected() const { return m_selected; }
    QString fieldText() const;
    void select(int note);

private:
    void refresh();

    LogicModel& m_model;
    PianoRollScene m_scene;
    bool m_active = false;
    int m_selected = -1;
};

} // namespace vl::sim
