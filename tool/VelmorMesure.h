#pragma once

#include "Arguments.h"
#include "ChildProcess.h"
#include "audio/AudioEngine.h"
#include "audio/AudioUnitNode.h"
#include "audio/ComponentRegistry.h"
#include "audio/OfflineTimeline.h"
#include "core/Plist.h"
#include "power/SleepInhibitor.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vl {

struct RunOptions;

// What the tool runs on: its arguments, where instruments are found, the timeline every wait
// advances, the output device, its own executable and its console. The program builds one from the
// process; a test installs its own with ScopedMeasureEnv.
struct MeasureEnv {
    // The program's path, then its arguments.
    QStringList arguments;
    ComponentRegistry* registry = nullptr;
    OfflineTimeline* timeline = nullptr;
    EngineOptions engine;
    // The tool's own executable, started by the batch for each patch.
    QString executable;
    // Writes one console line (the text without its line feed) and flushes it.
    std::function<void(const QString&)> console;
    // Makes a child process for the batch.
    std::function<std::unique_ptr<ChildProcess>()> launcher = &ChildProcess::create;
    // Keeps the machine awake while the tool measures; none: logind on the system bus.
    SleepInhibitor* inhibitor = nullptr;
    // Whether the hosted instrument's window can be shown; none: whether a display runs.
    std::optional<bool> display;
    // Blocks until the person at the terminal enters a line (or the input ends); none: reads the
    // standard input.
    std::function<void()> readLine;

    static MeasureEnv& current();
};

class ScopedMeasureEnv {
public:
    explicit ScopedMeasureEnv(MeasureEnv& env);
    ~ScopedMeasureEnv();
    ScopedMeasureEnv(const ScopedMeasureEnv&) = delete;
    ScopedMeasureEnv& operator=(const ScopedMeasureEnv&) = delete;

private:
    MeasureEnv* m_previous;
    std::unique_ptr<ScopedClock> m_clock;
};

// The measuring tool: its entry and the helpers every part of it uses.
class VelmorMesure final {
public:
    VelmorMesure() = default;

    // Runs the command line of the current environment; returns the exit status (0, 1 or 2).
    static int main();

    // One console line, flushed at once.
    static void log(const QString& text);
    // Waits on the main run loop: the render timeline moves on by `seconds`, and the work that falls
    // due meanwhile runs.
    static void wait(double seconds);

    // Measures one patch into `outputFolder` (paths); throws MeasureError.
    static void run(const QString& patch, const QString& outputFolder, const RunOptions& options);

    // Track icons that make a patch without articulation set worth measuring ("--icones=").
    static QSet<int> iconesOrchestre();
    // The library's patches to measure, in the order the batch takes them.
    static std::vector<QString> patchesAvecArticulations(const QString& root);

    // Diagnostics.
    static void selfTest();
    static void realtimeProbe(const std::shared_ptr<AudioUnitNode>& node,
                              const PlistValue::Dictionary& state);

    // The arguments after the program's path.
    static Arguments arguments();
    // Whether a window can be shown now.
    static bool displayAvailable();
    // Holds the machine awake (the environment's inhibitor, else the system's) until the hold goes;
    // nothing, after one line that says so, when it cannot.
    static std::unique_ptr<SleepHold> keepAwake();
    // The identifier of the tool's embedded information list; empty when it has none.
    static QString bundleIdentifier();
};

} // namespace vl
