#pragma once

#include "RackSlot.h"

#include "ax/Element.h"
#include "core/Task.h"
#include "logic/StripSlot.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace vl {

// The channel strip the rack shows: the selected track's, or an output the user picked
// (`target`), as last read from Logic's inspector or Mixer. One per run, made by the application
// delegate; others reach it through `Rack::current()`. Every published value has a getter and a
// change signal sent only on a real change. Main thread only.
class Rack final : public QObject {
    Q_OBJECT
public:
    static constexpr double distantPast = -std::numeric_limits<double>::infinity();
    static constexpr double columnWidth = 230;
    static constexpr double cardWidth = 202;

    // Reads "rackOutputs" (cleaned) and becomes `current()`.
    explicit Rack(QObject* parent = nullptr);
    ~Rack() override;

    // The rack, or null before it exists.
    static Rack* current();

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

private:
    void read();
    bool readAllowed() const;
    void writeMixerDiagnostic(const QStringList& lines) const;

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
    ax::Element m_inspecteur;
    TaskScope m_tasks;
};

} // namespace vl
