#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vl::sim {

// How a track-name text field of Logic takes a name written into its "AXValue" and confirmed.
enum class NameField {
    renames,    // renames the track
    keepsOld,   // accepts the write without error, reads back the old name, renames nothing
    readsOther, // renames the track to the name with " (2)" appended, as a clash with another track
};

enum class TrackKind { audio, instrument, folderStack, summingStack };

// A plug-in in a slot of a channel strip.
struct Plugin {
    QString name;
    bool bypassed = false;
};

// One track of the project. Its number is its place in the project (1 for the first), whether or
// not a folded Track Stack hides it.
struct Track {
    QString name;
    TrackKind kind = TrackKind::instrument;
    // Nesting inside Track Stacks: the tracks that follow a stack with a higher level are its
    // sub-tracks.
    int level = 0;
    // For a stack: its sub-tracks are shown.
    bool open = false;
    bool selected = false;
    double height = 44;
    // The instrument slot of an instrument track (empty: no instrument loaded).
    Plugin instrument;
    QList<Plugin> effects;
    // The strip's settings as a patch's "#Root.cst" holds them: the last patch loaded, else empty.
    QByteArray strip;
    // What the project file stores with the instrument beyond its name: the Logic patch the track
    // was loaded from (without ".patch"), the title a SINE player shows, and the state of a Kontakt
    // instance of the strip (the bytes under its "vstdata").
    QString patch;
    QString sineTitle;
    QByteArray kontaktState;

    bool isStack() const { return kind == TrackKind::folderStack || kind == TrackKind::summingStack; }
    bool hasMidiSlot() const { return kind == TrackKind::instrument; }
};

// How the tracks area of the simulated Logic behaves.
struct TracksOptions {
    // The sign of a wheel delta that moves the list towards higher track numbers (the system's
    // scrolling direction setting).
    double wheelSign = -1.0;
    // A stack's header shows a disclosure triangle, or a button with a help text.
    enum class Disclosure { triangle, helpButton };
    Disclosure disclosure = Disclosure::triangle;
    // What the disclosure control reacts to: the Accessibility press, a click (Option-click too),
    // a new "AXValue"; and whether its state can be read.
    bool pressToggles = true;
    bool clickToggles = true;
    bool valueSettable = true;
    bool stateReadable = true;
    // The sub-tracks of a stack sit in a group of their own (a different Accessibility parent).
    bool nestedStacks = false;
    // Header labels with the name in quotation marks ("Track 3 “Bass”"), or bare ("Track 3: Bass").
    enum class Labels { quoted, bare };
    Labels labels = Labels::quoted;
    // Headers this far outside the visible list are still in the Accessibility tree.
    double overscan = 0;
    // Indent of each nesting level in the headers.
    double indent = 16;
    // Each header holds a text field with its track's name (after the name's text); none without.
    std::optional<NameField> headerField;
    // A rename builds every header again: the old header elements go stale.
    bool rebuildOnRename = false;
    // What the Track menu's rename command focuses: a field of its own over the tracks area, the
    // selected header's field (when headers have one), or nothing.
    enum class MenuRename { overlay, headerField, nothing };
    MenuRename menuRename = MenuRename::overlay;
    // Seconds the rename command takes to focus its field (a busy Logic).
    double renameDelay = 0;
};

} // namespace vl::sim
