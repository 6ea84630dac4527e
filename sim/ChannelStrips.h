#pragma once

#include "View.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace vl::sim {

class LogicModel;
class TracksArea;

// The channel strips Logic shows in its inspector, its Mixer panel and its Mixer window, and the
// contents of the other panels of the main window (Library, Browser, Smart Controls) with the
// elements in them that read like track headers.
//
// A strip (role "AXLayoutItem", described by its track's name) holds, from the top: the Setting
// and EQ buttons, on an instrument track the MIDI-effect button and just below it the instrument
// slot, then one group per audio effect, an empty slot and the fader. A slot is a group described
// by its plug-in's name with an Open button and a bypass check box.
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
    void buildOutput(View& parent, const QRectF& frame);
    View& buildSlot(View& strip, int number, int slot, double top);
    void decoy(View& parent, const QRectF& frame, const QString& name);
    void setBypassed(int number, int slot, bool bypassed);
    QString tr(const char* en, const char* fr, const char* es) const;

    LogicModel& m_model;
    TracksArea& m_tracks;
    QList<Area> m_areas;
    QList<Box> m_boxes;
};

} // namespace vl::sim
