#pragma once

#include "View.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace vl::sim {

class LogicModel;

// A note recorded into a region: where it lies, in beats from the project's start, and the
// articulation Logic had selected when it was played.
struct RecordedNote {
    double beat = 0;
    QString articulation;
    bool operator==(const RecordedNote&) const = default;
};

// One region of the project.
struct Region {
    QString name;
    // The track it lies on.
    QString track;
    // Its Delay parameter in ticks.
    int delay = 0;
    bool selected = false;
    // Where it lies, in beats from the project's start, and its notes.
    double start = 0;
    double end = 16;
    QList<RecordedNote> notes = {};
};

// How Logic's editing commands behave.
struct EditingOptions {
    // Navigate › Go to › Position… opens its window with the position field focused, opens it
    // without focus (as on another desktop), or opens nothing.
    enum class PositionWindow { focused, unfocused, none };
    PositionWindow positionWindow = PositionWindow::focused;
    // The split asks about the notes at the split point first: never, in a dialog that Return
    // confirms, or in one that stays open.
    enum class SplitDialog { never, closesOnReturn, staysOpen };
    SplitDialog splitDialog = SplitDialog::never;
};

// How the inspector shows the regions and the track's articulation set.
struct InspectorScene {
    // Logic before 13 (label fields, disclosure triangles) or from 13 (section headers and
    // parameter buttons).
    bool logic13 = false;
    // The shapes of the articulation-set field before 13: a pop-up described as the set, a label
    // then a pop-up, or (in French words) a label, a text field, then a pop-up.
    enum class SetField { popUp, labelThenPopUp, labelFieldThenPopUp };
    SetField setField = SetField::popUp;
    // The set field is shown at all.
    bool showSet = true;
    // The Region section is unfolded (before 13: its triangle; from 13: its sub-section).
    bool regionOpen = true;
    // The Track section's triangle is open (before 13).
    bool trackOpen = true;
    // From 13: the track's More section is unfolded (the set field lies in it).
    bool moreOpen = true;
    // The Delay control accepts a value (the field too, from 13).
    bool accepts = true;
    // From 13: the Delay button takes a value set directly.
    bool direct = true;
    // From 13: the Delay button shows milliseconds instead of ticks.
    bool milliseconds = false;
    // From 13: the Delay button's value is the number with its unit ("0 ms") instead of the bare number.
    bool valueWithUnit = false;
    // From 13: a double-click on the Delay's number opens its field.
    bool fieldOpens = true;
    // The inspector is a window of its own instead of the main window's panel (before 13).
    bool detached = false;
    // What the inspector shows of the region a stopped recording leaves.
    enum class AfterTake { shown, folded, hidden };
    AfterTake afterTake = AfterTake::shown;
};

// Logic's regions, its Record state and playhead, the control bar's tempo, bar and time signature,
// the region editing commands, and the inspector's region and track sections in both layouts.
// Active once a scene is set; until then the inspector shows only its strips.
// Every member is called with the model's lock held or takes it.
class Regions {
public:
    static inline const QString groupIdentifier = QStringLiteral("regionInspector");
    static inline const QString delayIdentifier = QStringLiteral("regionDelay");
    static inline const QString nameFieldIdentifier = QStringLiteral("regionName");
    static inline const QString detachedKind = QStringLiteral("inspectorWindow");

    explicit Regions(LogicModel& model);

    bool active() const { return m_active; }
    const InspectorScene& scene() const { return m_scene; }
    void setScene(const InspectorScene& scene);
    void change(const std::function<void(InspectorScene&)>& step);

    QList<Region> regions() const { return m_regions; }
    // Adds a region on `track` (empty: the inspected one), selected when `select`.
    void addRegion(const QString& name, const QString& track = {}, int delay = 0, bool select = true);
    // Removes every region (another project opens).
    void clear();
    // The selected region, or -1.
    int selectedIndex() const;
    void deselect();
    // Logic's articulation set of a track (empty: none).
    void setTrackSet(const QString& track, const QString& set);
    QString trackSet(const QString& track) const;
    // A track renamed: its regions and set stay with it.
    void renameTrack(const QString& from, const QString& to);

    // ---- Control bar ----
    bool recording() const { return m_recording; }
    // Recording starts on the inspected track; stopping leaves a new selected region on that track,
    // wherever the selection moved meanwhile.
    void setRecording(bool on);
    // The track a take records on: while recording, the one inspected when it started; otherwise
    // the inspected one.
    QString takeTrack() const;
    double tempo() const { return m_tempo; }
    void setTempo(double bpm);
    // What the tempo slider shows, as Logic writes it in its language.
    QString tempoText() const;
    // The playhead, in beats from the project's start; it moves with the clock while recording.
    double playhead() const;
    void setPlayhead(double beats);
    // The time signature the control bar shows ("4/4") and its beats per bar.
    void setSignature(const QString& text);
    int beatsPerBar() const;
    // A note played into Logic at clock time `at`: while recording, it joins the take where the
    // playhead was then.
    void recordNote(const QString& articulation, double at);

    // ---- Editing commands (RegionEditing.cpp) ----
    EditingOptions editingOptions() const;
    void setEditingOptions(const EditingOptions& options);
    // Go to › Position…: the window whose field moves the playhead to "bar beat division tick".
    void openGoToPosition();
    // Split › Regions at Playhead: the selected region is cut at the playhead, its right part
    // selected (after the split-point dialog when there is one).
    void splitAtPlayhead();
    // Select › Previous Region: the region before the selected one on its track. False when none.
    bool selectPrevious();

    // ---- Views ----
    // Adds the control bar's Record box, tempo, bar, beat and time signature.
    void buildBar(View& bar);
    // Adds the sections to the inspector panel.
    void buildInspector(View& panel);
    // Builds every view again from the state.
    void refresh();

    // ---- Gestures ----
    // ⇧N with the tracks area focused: the selected region's name field opens. False without a
    // selected region.
    bool startRenaming();

private:
    void buildBefore13(View& group, bool regionPart, bool trackPart);
    void build13(View& group);
    void buildSetField(View& parent, bool popUpOnly);
    void buildDelay13(View& group, const Region* region);
    void refreshBar();
    void fillBar(View& bar);
    void split(int index, double at);
    void moveTo(const QString& position);
    void openDelayMenu();
    void keepDelay(View& group);
    // The kept view of `key` (its actions cleared), else a new one.
    View& reuse(View& parent, const QString& key, const QString& role, const QString& description);
    bool writeDelay(int value);
    QString inspectedTrack() const;
    QString tr(const char* en, const char* fr, const char* es) const;

    LogicModel& m_model;
    bool m_active = false;
    InspectorScene m_scene;
    QList<Region> m_regions;
    QHash<QString, QString> m_sets;
    bool m_recording = false;
    double m_tempo = 120;
    double m_playhead = 0;
    QString m_signature = QStringLiteral("4/4");
    double m_recordStartTime = 0;
    double m_recordStartBeat = 0;
    QString m_recordTrack;
    QList<RecordedNote> m_takeNotes;
    EditingOptions m_editingOptions;
    ax::NodeId m_panel = 0;
    ax::NodeId m_bar = 0;
    // From 13: the Delay's menu is open, its field is open.
    bool m_menuOpen = false;
    bool m_editing = false;
    std::map<QString, std::unique_ptr<View>> m_kept;
    std::uint64_t m_clickSerial = 0;
    // Wake-ups scheduled on the clock end with the model.
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

} // namespace vl::sim
