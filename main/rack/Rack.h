#pragma once

#include "RackSlot.h"

#include "ax/Element.h"
#include "core/Installed.h"
#include "core/Task.h"
#include "logic/StripSlot.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace vl {

// The channel strip the rack shows: the selected track's, or an output the user picked
// (`target`), as last read from Logic's inspector or Mixer. One per run, owned and installed
// (`ScopedRack`) by the composition root; others reach it through `Installed<Rack>::find()`, which
// is null where no rack is installed. Every published value has a getter and a change signal sent
// only on a real change. Main thread only.
class Rack final : public QObject {
    Q_OBJECT
public:
    static constexpr double distantPast = -std::numeric_limits<double>::infinity();
    static constexpr double columnWidth = 230;
    static constexpr double cardWidth = 202;

    // Reads "rackOutputs" (cleaned).
    explicit Rack(QObject* parent = nullptr);
    ~Rack() override;

    // ---- Names and keys (pure) ----
    // A plug-in's picture key: "/" and ":" become "-".
    static QString key(const QString& name);
    // A track's picture key of a slot: track, " — ", slot id, then `key`.
    static QString trackKey(const QString& track, const QString& plugin);
    // The strip name is an output's (Master, Stereo Out, Output 1-2, Sortie…, Surround…).
    static bool isOutput(const QString& name);
    // The output names, later duplicates dropped; the first Stereo Out becomes "Master".
    static QStringList cleanOutputs(const QStringList& names);
    // The tab label of an output.
    static QString tabName(const QString& name);
    // The two names denote the same strip (Master and Stereo Out count as one).
    static bool sameStrip(const QString& a, const QString& b);

    // ---- Logic's elements ----
    // The children of `element` whose role is exactly "AXLayoutItem".
    static QList<ax::Element> items(const ax::Element& element);
    // Logic's project window (or its main window when none is one).
    static ax::Element fenetreProjet(const ax::Element& app);
    // Moves a plug-in window to the middle of the free zone beside the program's panels.
    void present(const ax::Element& window);
    // A synthetic click on the slot's Open button with modifier `flags`; the pointer is put back.
    // Its pauses run to their end even when the task is cancelled.
    static Task<void> cliquer(StripSlot slot, std::uint64_t flags);

    // ---- Published state ----
    // Named `rackSlots` since `slots` is a keyword of Qt.
    QString trackName() const { return m_trackName; }
    QList<RackSlot> rackSlots() const { return m_slots; }
    std::optional<RackSlot> instrument() const { return m_instrument; }
    QString target() const { return m_target; }
    QStringList outputs() const { return m_outputs; }
    std::optional<QString> openID() const { return m_openID; }
    QString message() const { return m_message; }
    QStringList stripNames() const { return m_stripNames; }

    // The empty text shows the selected track; another value names an output.
    void setTarget(const QString& target);
    // Every change writes the whole list under "rackOutputs".
    void setOutputs(const QStringList& outputs);
    void setMessage(const QString& message);
    void setOpenID(const std::optional<QString>& id);

    // ---- Reading Logic ----
    // Re-reads the shown strip and republishes what changed; nothing while another of the maker's
    // applications drives Logic or Logic records.
    void refresh();
    // Empties the shown strip, then reads with a fresh inspector search.
    void forceRefresh();
    // Reads with a fresh inspector search.
    void rafraichir();
    // Runs `action` 300 ms later (also when the wait is cut short).
    void after(std::function<void()> action);
    // The inspector's strip area (cached; the full search at most once per 4 s).
    ax::Element findArea(const ax::Element& app);
    // The strip to show: the area's first for the selected track, else the output named `target`
    // in the inspector or the Mixer.
    ax::Element strip(const ax::Element& app, const ax::Element& area);
    // The selected track's strip, read now; null when Logic or the strip is missing.
    ax::Element trackStrip(bool force);
    std::optional<QString> selectedTrackName();
    // Logic's windows and strip areas as seen while looking for the strip (French, developer log).
    QString diagnosticTranche();

    // ---- Outputs and the Mixer ----
    // Adds the outputs the inspector (beside the track) and the cached Mixer show.
    void noteOutputs(const ax::Element& area);
    // The Mixer's strip area, cached; a search at most once per 6 s, never while scrolling.
    ax::Element findMixer(const ax::Element& app, const ax::Element& exclude);

    // ---- Pictures ----
    // Every picture known, by plug-in key (`key`) and by track key (`trackKey`). A picture's
    // device pixel ratio gives its point size.
    const QHash<QString, QImage>& thumbs() const { return m_thumbs; }
    // The picture folder, "VelmorTarnly/vignettes" in Application Support.
    QString thumbDir() const { return m_thumbDir; }
    // Fills `thumbs` from the picture folder's "png" files, then from `defaults`' "png" and "jpg"
    // files whose key the folder lacks. The constructor loads with the resources' ":/Vignettes".
    void loadThumbs(const QString& defaults);
    // The slot's picture on the shown track, else its plug-in's.
    std::optional<QImage> image(const RackSlot& slot) const;
    // Stores `picture` as the plug-in's picture, in `thumbs` and as PNG.
    void setThumb(const QImage& picture, const QString& plugin);
    void removeThumb(const QString& plugin);
    // Removes the slot's track picture and its plug-in's picture.
    void deleteThumb(const RackSlot& slot);
    // Into `thumbs` only; `writeThumb` writes what `thumbs` holds under a key (nothing when absent).
    void storeThumb(const QString& pictureKey, const QImage& picture);
    void writeThumb(const QString& pictureKey) const;
    // A picture of a plug-in window of Logic, Logic's header row cut off, at most 460 pixels
    // wide; through the display when the window alone is refused. Nothing (and a log line) when
    // the capture is refused or the window is not on screen.
    static Task<std::optional<QImage>> snapshot(ax::Element window, ax::Pid pid);
    // The height of Logic's header row at the top of a plug-in window at `fenetre`.
    static double hauteurEntete(const ax::Element& window, const QRectF& fenetre);
    // The picture is almost uniform (a plug-in that has not drawn yet).
    static bool looksBlank(const QImage& picture);
    // Photographs the first of Logic's windows missing from `before` as `plugin`'s picture;
    // true when a picture was stored. With `close`, the window is closed afterwards.
    Task<bool> captureNewWindow(ax::Element app, ax::Pid pid, QList<ax::Element> before, QString plugin,
                                bool close, double settle = 1.2);
    // Opens `plugin`'s window on the selected track (again when it was open) and photographs it;
    // the answer is for the user.
    Task<QString> recapture(QString plugin);
    // A line of the developer picture log "diagnostic-vignettes.txt" (the trace category
    // "vl.rack.pictures"); `reset` starts it afresh.
    static void vlog(const QString& line, bool reset = false);

    // ---- Actions on plug-ins ----
    // The rank an id gives among the slots of its name: its last "#" piece as a number, else 1.
    static int rankOf(const QString& id);
    // The slot in the shown strip as Logic has it now: the strip's slots and its index there
    // (the instrument alone for "instrument#…"); nothing when Logic, the strip or the slot is
    // missing.
    std::optional<std::pair<QList<StripSlot>, int>> locate(const RackSlot& slot);
    // Closes the window the rack opened and forgets it (`openID` stays): the one the opening task
    // recorded while Logic still lists it, else the one Logic shows now for the slot last pressed
    // open (a window new since the press that names its plug-in or its track), whenever it appeared.
    void closeOpen();
    // Opens the slot's plug-in window, or closes it when it is the open one. The press happens
    // before this returns; sizing, placing and the pictures follow in a task.
    void toggle(const RackSlot& slot);
    // Bypass by the slot's check box, else by an Option-click on its Open button.
    void bypass(const RackSlot& slot);
    // A Command-click on the slot (Logic's Eraser tool), then checked against Logic.
    void remove(const RackSlot& slot);
    // Drags the slot `delta` places down (negative: up), then checked against Logic.
    void move(const RackSlot& slot, int delta);
    // Where the drag of `move` starts (the middle of the Open button) and ends (just inside the
    // far edge of the target slot's group). Nothing for a delta of 0.
    static std::optional<std::pair<QPointF, QPointF>> dragPoints(const QRectF& open, const QRectF& target,
                                                                 int delta);

    // ---- Automatic pictures ----
    // Photographs the shown track's plug-in windows that Logic has open, each recognised by the
    // texts inside it, at most one pass every 12 s; a slot again after 60 s or while it has no
    // track picture. Returns at once; the captures run in one task.
    void autoCapture(const ax::Element& app, ax::Pid pid);
    // Folded texts of an element's subtree (titles, descriptions, values under 80 characters),
    // depth first, at most `budget` elements and 11 levels down.
    static void texts(const ax::Element& element, QSet<QString>& set, int& budget, int depth);
    // The first slot whose name a window's texts hold, else the first whose stripped name of 4 or
    // more characters lies in one of them (or holds one of 5 or more characters).
    static std::optional<RackSlot> recognise(const QSet<QString>& set, const QList<RackSlot>& candidates);
    // The folded name less spaces and a leading "s-", "m-" or "st-".
    static QString strippedName(const QString& name);
    // When a capture of each track key last started.
    const QHash<QString, double>& autoDone() const { return m_autoDone; }

    // The window the rack itself opened, cleared with `openID`.
    ax::Element openWindow() const { return m_openWindow; }
    void setOpenWindow(const ax::Element& window) { m_openWindow = window; }
    // The rack's own tasks (the opening of all plug-ins, the delayed actions).
    TaskScope& tasks() { return m_tasks; }

signals:
    void trackNameChanged();
    void slotsChanged();
    void instrumentChanged();
    void targetChanged();
    void outputsChanged();
    void openIDChanged();
    void messageChanged();
    void stripNamesChanged();
    void thumbsChanged();

private:
    void read();
    bool readAllowed() const;
    void writeMixerDiagnostic(const QStringList& lines) const;
    QString thumbPath(const QString& pictureKey) const;
    ax::Element chooseWindow(const ax::Element& app, const ax::Element& main, const QString& plugin,
                             const QString& track);
    ax::Element pressedWindow(const QList<ax::Element>& now) const;
    Task<void> opening(ax::Element app, ax::Pid pid, QList<ax::Element> before, ax::Element main,
                       RackSlot slot, ax::Element open, QString track);
    Task<void> followPicture(ax::Element window, ax::Pid pid, RackSlot slot, QString track);
    bool dueForCapture(const QString& pictureKey) const;
    Task<void> capturePass(QList<std::pair<ax::Element, RackSlot>> matches, ax::Pid pid, QString track);
    Task<void> drag(RackSlot slot, int delta, QPointF start, QPointF end, QRectF source, QRectF target,
                    QStringList before);

    QString m_trackName;
    QList<RackSlot> m_slots;
    std::optional<RackSlot> m_instrument;
    QString m_target;
    QStringList m_outputs;
    ax::Element m_mixerArea;
    double m_lastMixerFind = distantPast;
    std::optional<QString> m_openID;
    QString m_message;
    QStringList m_stripNames;
    ax::Element m_area;
    double m_lastFind = distantPast;
    ax::Element m_openWindow;
    // The slot last pressed open, while it is the open one: its plug-in, its track and Logic's
    // windows before the press.
    struct Pressed {
        QString plugin;
        QString track;
        QList<ax::Element> before;
    };
    std::optional<Pressed> m_pressed;
    ax::Element m_inspecteur;
    QHash<QString, QImage> m_thumbs;
    QString m_thumbDir;
    double m_lastAuto = distantPast;
    bool m_autoBusy = false;
    QString m_autoMiss;
    QHash<QString, double> m_autoDone;
    TaskScope m_tasks;
};

using ScopedRack = Installed<Rack>::Scope;

} // namespace vl
