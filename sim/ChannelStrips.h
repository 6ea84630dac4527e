#pragma once

#include "Track.h"
#include "View.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace vl::sim {

class LogicModel;
class TracksArea;

// An output strip (Stereo Out, Master, Output 1-2, Surround…) and its effects.
struct OutputStrip {
    QString name;
    QList<Plugin> effects;
};

// How the inspector shows its strips.
struct InspectorOptions {
    // The strip area holds the track's and the output's strips; false: it is empty.
    bool strips = true;
    // The inspector's group is described "Inspector"; false: it has no description.
    bool named = true;
    // The inspector shows its track-name label and field; false: its track section is folded.
    bool nameRow = true;
    // How the inspector's track-name field takes a confirmed name.
    NameField nameField = NameField::renames;
    // A text field left of the track-name label on its row, and in the Library, Mixer and Editor
    // panels a track-name label with a field of its own: places that must not be taken for it.
    bool decoys = false;
    // Elements of a nested tree that a depth-first search, last child first, meets before the
    // track-name label.
    int filler = 0;
    // Logic's Command-click tool is the Eraser: a Command-click on a slot removes its plug-in.
    bool commandErases = false;
    // The slots' bypass check boxes refuse presses.
    bool bypassRefuses = false;
};

// The channel strips Logic shows in its inspector, its Mixer panel and its Mixer window, and the
// contents of the other panels of the main window (Library, Browser, Smart Controls) with the
// elements in them that read like track headers.
//
// A strip (role "AXLayoutItem", described by its track's name) holds, from the top: the Setting
// and EQ buttons, on an instrument track the MIDI-effect button and just below it the instrument
// slot, then one group per audio effect, an empty slot and the fader. A slot is a group described
// by its plug-in's name with an Open button, which shows or hides its plug-in window, and a
// bypass check box.
// The inspector's group holds a box that reads like a track header, then the strip area (a layout
// area whose items are the strips: the inspected track's, then its output's). The Mixer shows the
// tracks, the other strips (buses, auxiliaries) and every output.
class ChannelStrips {
public:
    ChannelStrips(LogicModel& model, TracksArea& tracks);

    // Fills the content area of a panel ("inspector", "mixer", "library", "browsers",
    // "smartControls") or of the Mixer window ("mixerWindow"); other kinds get nothing.
    void fill(const QString& kind, View& content);
    // Builds the strips of every filled area again from the tracks.
    void refresh();

    // The strips area of the inspector (its two strips: the inspected track and the output).
    View* inspectorStrips() const;
    // The first strip described `name` in an area filled as `kind`.
    View* strip(const QString& kind, const QString& name) const;

    // The project's outputs (initially one, "Stereo Out"); the inspector shows `inspectorOutput`
    // (the first output when empty or unknown) beside the track.
    void setOutputs(const QList<OutputStrip>& outputs);
    QList<OutputStrip> outputs() const;
    void setInspectorOutput(const QString& name);
    // Strips of the Mixer that are neither tracks nor outputs ("Bus 1", "Aux 2").
    void setOtherStrips(const QStringList& names);
    void setInspectorOptions(const InspectorOptions& options);
    InspectorOptions inspectorOptions() const;

    // Vertical places in a strip, from its top.
    static constexpr double midiTop = 60;
    static constexpr double slotHeight = 18;
    static constexpr double slotPitch = 22;

private:
    struct Area {
        QString kind;
        ax::NodeId content = 0;
        ax::NodeId strips = 0; // where the strips go: the content or a group in it
    };
    struct Box {
        int track = 0;
        int slot = 0; // -1: the instrument slot
        ax::NodeId view = 0;
    };

    void build(Area& area);
    void buildStrip(View& parent, int number, const QRectF& frame);
    void buildOutput(View& parent, int output, const QRectF& frame);
    void buildOther(View& parent, const QString& name, const QRectF& frame);
    // `number` is a track's, or minus one less the output's index.
    View& buildSlot(View& strip, int number, int slot, double top);
    const Plugin& pluginAt(int number, int slot) const;
    int inspectorOutputIndex() const;
    void decoy(View& parent, const QRectF& frame, const QString& name);
    void setBypassed(int number, int slot, bool bypassed);
    QString tr(const char* en, const char* fr, const char* es) const;

    LogicModel& m_model;
    TracksArea& m_tracks;
    QList<Area> m_areas;
    QList<Box> m_boxes;
    QList<OutputStrip> m_outputs{OutputStrip{QStringLiteral("Stereo Out"), {}}};
    QString m_inspectorOutput;
    QStringList m_otherStrips;
    InspectorOptions m_inspector;
};

} // namespace vl::sim
