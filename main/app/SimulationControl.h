#pragma once

#include <QFile>
#include <QObject>
#include <QStringList>

#include <optional>

class QSocketNotifier;
class QTimer;

namespace vl {

class RecordingNotificationCenter;
class Simulation;
struct Alert;

// Drives the simulation from the standard input, one command a line, and reports the program's
// state on the standard output after every pass of the main loop ("pass N …"). Words with spaces
// are quoted ("Violons I"). Every command ends with one line: "ok COMMAND", "met COMMAND",
// "unmet COMMAND: ANSWER", "failed COMMAND" or "unknown command: COMMAND".
//
// The desktop: "front logic|finder|self", "window KIND", "pause", "resume", "minimise", "restore",
// "pointer X Y" (screen coordinates, origin top left), "press X Y" (a left press there),
// "button down|up", "screen2 on|off", "state", "quit".
// Logic: "select TRACK [TRACK…]" (as a control surface or a key command selects: no gesture), "click
// TRACK" (a composer's click on its header, bringing Logic to the front, which the program sees), "record
// on|off", "playhead BEATS" (Go to Position, not while recording), "tempo BPM", "note SOURCE NUMBER
// [VELOCITY]", "switch SOURCE ARTICULATION" (the selected track's key switch), "cc SOURCE NUMBER VALUE" (a
// source is an outside MIDI device, made on first use), "bounce", "open PACKAGE" (with its tracks). The
// program: "delays" (the Delays panel of the selected track, which follows Logic), "finish" (the finishing
// panel's button: the planned stacks are built), "rename open" (the rename window on Logic's project),
// "rename set TRACK NAME", "rename accept TRACK" (its proposal), "rename run" (the renamed copy),
// "autorename" (the Automatic Rename of the selected tracks), "patches index" (the patch search's index run
// again), "create PATCH [PATCH…]" (new tracks from the patch search's results of those names), "patch add
// NAME" (a patch saved into the user's patch folder by another application). Alerts: under control every
// alert is answered at once: by the last standing answer given with "answer TEXT BUTTON [remember]" whose
// TEXT its message or informative text contains ("*": any), else by its first button; BUTTON is an index or a
// button's title. Read-back, one line per item: "get regions [TRACK]" (name, track, Delay, the articulations
// played in order, the notes as ARTICULATION@BEAT), "get tracks", "get windows", "get status", "get
// finishing", "get rename", "get autorename", "get project" (Logic's open project), "get patches QUERY" (the
// patch search's results), "get patchlib" (its creation and message), "get alerts", "get playhead" (Logic's
// playhead in beats), "get articulation" (the selected track's in Logic and the program's current one), "get
// recording" (whether Logic records and whether the program has seen it), "get bounces" (the program's list),
// "get bouncewatch" (the project whose folder it watches), "get notifications" (those the program showed,
// when the control was given its centre). Conditions on a read-back's lines: "check QUERY OP TEXT" at once,
// "until SECONDS QUERY OP TEXT" once it holds (re-read after each pass of the main loop and every 50 ms), OP
// being "~" (some line contains TEXT), "!~" (none does), "#" (TEXT is the number of lines) or ">=" (the first
// line is a number at least TEXT). "busy SECONDS COMMAND…" plays COMMAND (its closing line is the answer),
// then holds the main loop that long, as a busy machine does: the program handles late what COMMAND set off.
// Used by the end-to-end tests, the journeys, the benchmarks and scripts.
class SimulationControl final : public QObject {
    Q_OBJECT
public:
    // `notifications`, when given, is the centre the program shows its notifications with.
    explicit SimulationControl(Simulation& simulation, RecordingNotificationCenter* notifications = nullptr,
                               QObject* parent = nullptr);
    ~SimulationControl() override;

    // Runs one command; false when it is unknown. Its closing line is said, except for an
    // "until" still waiting.
    bool run(const QString& command);
    static void say(const QString& line);

    // The words of a command line: blanks separate them, double quotes keep them together.
    static QStringList words(const QString& line);

    // The lines of a read-back, or nothing when `query` names none.
    std::optional<QStringList> readBack(const QStringList& query) const;

private:
    struct Condition {
        QString command;
        QStringList query;
        QString op;
        QString text;
        double deadline = 0;
    };
    struct StandingAnswer {
        QString text;
        QString button;
        bool remember = false;
    };

    void readable();
    bool runLogic(const QStringList& words, bool& failed);
    // The "rename" and "several" commands, likewise; "check" and "until", which answer themselves.
    bool runRename(const QStringList& words, bool& failed);
    bool runSeveral(const QStringList& words, bool& failed);
    bool startCondition(const QString& command, const QStringList& words);
    // Whether `condition` holds now; `answer` gets the read-back.
    bool holds(const Condition& condition, QStringList& answer) const;
    void checkWaiting();
    int answerAlert(const Alert& alert);

    Simulation& m_simulation;
    RecordingNotificationCenter* m_notifications = nullptr;
    QFile m_input;
    QSocketNotifier* m_notifier = nullptr;
    std::optional<Condition> m_waiting;
    QTimer* m_timer = nullptr;
    QList<StandingAnswer> m_answers;
    QStringList m_alerts;
};

} // namespace vl
