#pragma once

#include "View.h"

#include "audio/ComponentDescription.h"
#include "core/Plist.h"

#include <QByteArray>
#include <QString>

namespace vl::sim {

class LogicModel;

// How Logic's patch save dialog behaves, and the faults it can show.
struct PatchSaveOptions {
    // Seconds from the validation to the package on disk.
    double writeDelay = 0.8;
    // The save command opens nothing.
    bool noDialog = false;
    // A window titled with the save word instead of a sheet of the project window.
    bool asWindow = false;
    // The name field does not take the keyboard focus.
    bool unfocused = false;
    // The dialog proposes another track's name than the selected one.
    bool otherTrack = false;
    // Validating writes nothing.
    bool noPackage = false;
    // Folders between "Instrument" and the written package (0: directly in it).
    int depth = 0;
    // A plug-in setting has the Library's focus: the dialog proposes "<this>.aupreset" until a
    // click on the inspector's Library indicator gives the focus back to the strip's setting.
    QString aupreset;
    // Opening the dialog closes the open plug-in windows.
    bool closesPluginWindows = false;
};

// Logic's dialog that saves the inspected track's channel strip as a user patch: a name field
// proposing the track's name (its text selected), Cancel and a default Save button. Validating
// writes "<name>.patch" among the user's patches after a delay on the clock and gives the track
// the saved name; a name already taken raises a replace warning first.
// Every member is called with the model's lock held or takes it.
class PatchSaveSheet {
public:
    explicit PatchSaveSheet(LogicModel& model);

    const PatchSaveOptions& options() const { return m_options; }
    void setOptions(const PatchSaveOptions& options);

    // Shows the dialog (a no-op while it is shown).
    void open();
    // Packages written so far.
    int written() const { return m_written; }
    // The Library's focus goes to the channel strip's setting: the next dialog saves a patch.
    void focusStripSetting();

    // Writes a package as Logic does: "data.plist" (binary) naming the channel, "#Root.cst" from
    // `strip` (the simulated instrument's default settings when empty). Returns its path.
    static QString writePackage(const QString& folder, const QString& name, const QByteArray& strip);
    // A strip file of the simulated instrument: its settings as an embedded XML plist, `icon` at
    // the icon offset.
    static QByteArray defaultStrip(const QString& name, quint32 icon = 0);
    // A strip file whose instrument is the component `instrument`.
    static QByteArray stripOf(const ComponentDescription& instrument, const QString& name, quint32 icon = 0);
    // A strip file of the simulated instrument whose settings add `settings` to the defaults.
    static QByteArray instrumentStrip(const QString& name, const PlistValue::Dictionary& settings);
    // "Instrument" of the user's patches in the home folder.
    static QString userRoot();

private:
    static QByteArray strip(const ComponentDescription& instrument, const QString& name, quint32 icon,
                            const PlistValue::Dictionary& settings);
    View* container() const;
    void close();
    void validate(const QString& name);
    void warn(const QString& name);
    void write(const QString& name, int track);
    QString tr(const char* en, const char* fr, const char* es) const;

    LogicModel& m_model;
    PatchSaveOptions m_options;
    ax::NodeId m_sheet = 0;
    int m_written = 0;
};

} // namespace vl::sim
