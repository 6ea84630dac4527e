// VelmorTarnly started headless in simulation mode: its resident memory after a minute of passes on
// the real clock. Then the cost of one pass against the simulated Logic, in this process. The time
// to the first pass is bench/startup's, against a bare Qt program launched in the same run.
//
//   bench_shell --benchmark_filter=ResidentAfterAMinute (about a minute)
#include "BuiltPath.h"
#include "ProcessMemory.h"

#include "ProcessObjects.h"
#include "app/Program.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "desktop/Alerts.h"
#include "shell/AppDelegate.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vl;

// The program in simulation mode with a home of its own, driven through its control channel.
class Program {
public:
    Program() {
        // No modal offer to move into the applications folder holds the start.
        const QString preferences = m_home.path() + QStringLiteral("/Library/Preferences");
        QDir().mkpath(preferences);
        QFile settings(preferences + QStringLiteral("/VelmorTarnly.ini"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[General]\nvlNePlusProposerApplications=true\n");
        settings.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.start(bench::builtPath("VL_PROGRAM"),
                        {QStringLiteral("--simulate"), QStringLiteral("--home"), m_home.path(),
                         QStringLiteral("--control")});
    }
    ~Program() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10000)) m_process.kill();
        m_process.waitForFinished(5000);
    }

    // The number of the first pass line at or after `pass`; 0 when the program said nothing more.
    int waitForPass(int pass) {
        for (;;) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine();
                if (!line.startsWith("pass ")) continue;
                const int number = line.split(' ').value(1).toInt();
                if (number >= pass) return number;
            }
            if (!m_process.waitForReadyRead(30000)) return 0;
        }
    }

    // Resident memory of the program, in MiB, as the system reports it.
    double residentMiB() const { return bench::residentMiB(m_process.processId()); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

void BM_ResidentAfterAMinute(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        if (program.waitForPass(1) < 1) {
            state.SkipWithError("the program made no pass");
            return;
        }
        const double first = program.residentMiB();
        // 150 passes of 0.4 s: a minute of the main loop beside the simulated Logic.
        const int reached = program.waitForPass(150);
        state.counters["passes"] = reached;
        state.counters["rss_first_pass_MiB"] = first;
        state.counters["rss_after_minute_MiB"] = program.residentMiB();
    }
}

// One pass of the main loop with Logic in front, its project holding 500 tracks: the light pass,
// and the pass that also reads Logic's focus and matches the contexts (at most once a second).
void BM_TickPass(benchmark::State& state) {
    const bool detect = state.range(0) != 0;
    QTemporaryDir root;
    ScopedFolders folders(root.path());
    ScopedDefaults defaults(root.filePath(QStringLiteral("defaults.ini")));
    defaults.defaults().setValue(QStringLiteral("loginItemAsked"), true);
    // No modal offer to move into the applications folder holds the start.
    defaults.defaults().setValue(QStringLiteral("vlNePlusProposerApplications"), true);
    ManualClock clock;
    ScopedClock scopedClock(clock);
    ScopedWorkspace workspace;
    ProcessObjects objects;
    // Every offer is answered as nobody seeing it would, even where a screen would show it.
    ScopedAlerts alerts(&Alerts::unseenAnswer);
    auto logic = sim::LogicBuilder().tracks(500).build();
    vl::Program program(AppDelegateOptions{StatusItem::Mode::window});
    program.applicationDidFinishLaunching();
    AppDelegate& delegate = program.delegate();
    delegate.waitForBackgroundTasks();
    delegate.tick();
    const auto before = delegate.mainLoop().detections();
    for (auto _ : state) {
        if (detect) clock.block(1.0);
        delegate.tick();
    }
    state.counters["detections_per_pass"] =
        double(delegate.mainLoop().detections() - before) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_ResidentAfterAMinute)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TickPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
