#pragma once

#include "ArtSet.h"
#include "ArtSetIndex.h"
#include "core/Task.h"
#include "core/WiredHooks.h"
#include "logic/ArticulationSet.h"
#include "midi/MidiSystem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace vl {

class Expression;

// Knows which articulation the selected Logic track plays: hears every MIDI source through one
// input port, recognises the key switches of the track's Logic articulation set, keeps the
// current articulation per track and the statistics of each take, and selects articulations in
// Logic through the program's virtual source (`Expression`). Learns the set from the delay
// engine (`setArticulationSet`), the track from the Delays panel and from the engine's read at
// each take's start (`changerPiste`) and the Record state from the inspector watcher
// (`recordingChanged`). A key switch belongs to the track Logic shows selected as it arrives, read
// then. Main thread; the MIDI system's callbacks only copy bytes and hand them over.
class ArtListener final : public QObject, public ArticulationListening {
    Q_OBJECT
public:
    using ArtItem = vl::ArtItem;
    using Switch = ArtSwitch;

    // Where articulation changes may come from: `auto_` ("auto") the program and outside key
    // switches, `mac` the program only, `ipad` outside key switches only (no grid, no key switch
    // at the start of a take).
    enum class Source { auto_, mac, ipad };
    static QString rawValue(Source source);
    // `auto_` for anything unrecognised.
    static Source sourceFromRaw(const QString& raw);
    static QList<Source> allSources() { return {Source::auto_, Source::mac, Source::ipad}; }

    // Calls into later parts of the program, set by the composition root; unset, nothing happens.
    struct Hooks {
        // The floating articulation window closes (`ArticulationsFenetre.fermer`).
        std::function<void()> closeWindow;

        static constexpr auto wiredHooks() { return std::tuple{hook("closeWindow", &Hooks::closeWindow)}; }
    };

    struct Changement {
        QString nom;
        double date = 0;
        bool operator==(const Changement&) const = default;
    };

    static inline const QString clientName = QStringLiteral("VelmorShortCuts");
    static inline const QString portName = QStringLiteral("Ved Ozodevero");
    static inline const QString settingsFolder = QStringLiteral("Audio Music Apps/Articulation Settings");

    // `source` is read from "artSource".
    ArtListener(MidiSystem& midi, Expression& expression, Hooks hooks = {}, QObject* parent = nullptr);
    ~ArtListener() override;
    // What it calls in the subsystems built over it.
    const Hooks& hooks() const { return m_hooks; }
    // The delay engine, told each note the user plays; none: nobody.
    void setPlayingWatch(PlayingWatch* watch) { m_playingWatch = watch; }
    PlayingWatch* playingWatch() const { return m_playingWatch; }
    // Take splitting, told when a take starts and ends; none: nobody.
    void setTakeFollowing(TakeFollowing* following) { m_takeFollowing = following; }
    TakeFollowing* takeFollowing() const { return m_takeFollowing; }

    // ---- Published state ----
    QString current() const override { return m_current; }
    QString setName() const override { return m_setName; }
    std::optional<int> cc1() const { return m_cc1; }
    QList<ArtItem> articulations() const override { return m_articulations; }
    Source source() const { return m_source; }
    // Writes "artSource"; `ipad` closes the floating articulation window.
    void setSource(Source source);
    // "mac", "ipad" or empty.
    QString origine() const { return m_origine; }
    QString remoteSource() const { return m_remoteSource; }
    // Clock time of the last outside key switch of the set; far in the past when none came.
    double lastRemoteHit() const { return m_lastRemoteHit; }
    QString piste() const { return m_piste; }

    bool grille() const { return !m_articulations.isEmpty() && m_source != Source::ipad; }
    bool remoteDetected() const;

    // ---- The take (from the start of one take to the start of the next) ----
    bool recording() const { return m_recording; }
    const QStringList& duringTake() const override { return m_duringTake; }
    const std::vector<Changement>& changementsPrise() const { return m_changementsPrise; }
    const std::vector<double>& notesPrise() const { return m_notesPrise; }
    std::vector<std::pair<QString, double>> takeChanges() const override;
    std::vector<double> takeNotes() const override { return m_notesPrise; }
    const std::vector<int>& velPrise() const { return m_velPrise; }
    const std::vector<int>& cc1Prise() const { return m_cc1Prise; }
    std::optional<int> velociteReference() const override;
    std::optional<int> cc1Reference() const override;

    // ---- Listening ----
    // Creates the client and input port and connects every source; once per run.
    void start() override;
    bool started() const { return m_started; }
    // Connects every source again, marking the program's own by its name, then checks for a remote.
    void connectSources();
    void checkRemote();
    // One MIDI message (channel ignored); `soi` for the program's own source; `playedAt` the clock
    // time it was played (its MIDI time stamp), which dates it in the take; none: now.
    void handle(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, bool soi,
                std::optional<double> playedAt = std::nullopt);

    // Makes `name` current; a take dates the change at `at` (none: now).
    void setCurrent(const QString& name, std::optional<double> at = std::nullopt);
    void changerPiste(const QString& track) override;
    void recordingChanged(bool recording);
    void recordingRead(bool recording) override;

    // ---- The track's articulation set ----
    void setArticulationSet(const QString& name) override;
    // The file of the current set, of any named set ("…plist" in the name ignored); the index is
    // not rebuilt.
    std::optional<QString> setPath();
    std::optional<QString> cheminJeu(const QString& name);
    // Sends the item's key switch; only when one went out, the item becomes current ("mac").
    void select(const ArtItem& item);
    // Selects the articulation `offset` places from the current one, wrapping around the set.
    void step(int offset);
    // Plays every articulation of the set once on `note`, then waits 2 s.
    Task<void> prechauffer(std::uint8_t note = 60);
    const std::vector<Switch>& switches() const { return m_switches; }
    const std::map<int, QString>& names() const { return m_names; }

    // The matching key of a name (the delay tables' key).
    static QString cle(const QString& name);
    // The set folder of the current user.
    static QString settingsPath();

signals:
    void currentChanged();
    void setNameChanged();
    void cc1Changed();
    void articulationsChanged();
    void sourceChanged();
    void origineChanged();
    void remoteChanged();

private:
    enum Mark : MidiConnectionRef { outside = 1, own = 2 };
    struct Triple {
        std::uint8_t status, data1, data2;
        bool soi;
        double played;
    };

    void received(const UmpEventList& packets, MidiConnectionRef connection);
    void takeInbox();
    void setOrigine(const QString& origine);
    void setArticulations(QList<ArtItem> items);
    std::optional<QString> findSet(const QString& name, bool rebuild);
    bool envoyer(const ArtItem& item);
    // The track Logic shows selected now becomes the one whose articulation is kept (unchanged when
    // Logic shows none or several).
    void followShownTrack();
    // The articulation of a switch of the set held now, made current at `at`; false when none
    // matches.
    bool switchPlayed(SwitchKind wanted, std::uint8_t data1, std::uint8_t data2, double at);
    // The messages of the last moment that no switch matched, matched against a set just read.
    void replayUnmatched();
    void reveillerLogic();

    MidiSystem& m_midi;
    Expression& m_expression;
    Hooks m_hooks;
    PlayingWatch* m_playingWatch = nullptr;
    TakeFollowing* m_takeFollowing = nullptr;

    QString m_current;
    QString m_setName;
    std::optional<int> m_cc1;
    QList<ArtItem> m_articulations;
    Source m_source = Source::auto_;
    QString m_origine;
    QString m_remoteSource;
    double m_lastRemoteHit = -std::numeric_limits<double>::infinity();

    bool m_recording = false;
    QStringList m_duringTake;
    std::vector<Changement> m_changementsPrise;
    std::vector<double> m_notesPrise;
    // How many notes the take held when its last articulation change came.
    std::size_t m_notesAtChange = 0;
    // An articulation was switched since the take began, at `m_takeStart` (clock time).
    bool m_switchedInTake = false;
    double m_takeStart = 0;
    std::vector<int> m_velPrise;
    std::vector<int> m_cc1Prise;

    std::vector<Switch> m_switches;
    // Messages of the last `kUnmatchedSpan` seconds (at most `kUnmatchedCount`) that matched no switch.
    struct Unmatched {
        SwitchKind kind;
        std::uint8_t data1, data2;
        double at;
    };
    static constexpr double kUnmatchedSpan = 1.5;
    static constexpr std::size_t kUnmatchedCount = 16;
    std::deque<Unmatched> m_unmatched;
    std::map<int, QString> m_names;
    std::optional<ArtSetIndex> m_index;
    double m_essaiJeu = -std::numeric_limits<double>::infinity();
    double m_dernierReveil = -std::numeric_limits<double>::infinity();

    QString m_piste;
    MidiRef m_client = 0;
    MidiRef m_port = 0;
    bool m_started = false;

    // Messages copied by the MIDI thread, waiting for the main thread.
    std::mutex m_inboxLock;
    std::vector<Triple> m_inbox;
};

} // namespace vl
