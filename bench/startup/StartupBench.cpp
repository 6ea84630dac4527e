// Launching VelmorTarnly against the simulated Logic as a user does (`--simulate`, headless), from
// starting the process to the "ready" it prints after its first main-loop pass, and its resident
// memory then; against a bare Qt widgets program that shows one window and says "ready" after its
// first pass of the event loop, launched and read the same way in the same run; and against the
// floor: that bare program with every library the program loads preloaded (`x_floor`), what any
// program linked as this one pays before its `main`.
// Goal: first pass within 150 ms and 50 MiB resident on a quiet machine; on a loaded one, within
// 2.5 times the bare program's start in the same run (`x_bare`), for the relaunch and the first
// launch alike; 60 MiB resident after a minute of passes.
//
// Relaunch: a home that a previous run left behind (the usual launch). First launch: an empty home,
// where the shortcut editor opens and the default shortcuts are seeded. Test build (-O1), 2 cores
// (taskset -c 4,5), medians of 5 repetitions of 5 launches:
//   before, idle machine:  bare 31 ms, 24.1 MiB; relaunch 246 ms, 67.7 MiB; first launch 476 ms, 79.6 MiB
//   after, loaded machine: bare 48 ms, 24.1 MiB; relaunch 383 ms, 54.1 MiB; first launch 614 ms, 54.2 MiB
// Both programs alternated on the same loaded machine (9 relaunches each): 467 ms and 67.5 MiB before,
// 429 ms and 54.2 MiB after. Neither goal is met: what remains is the loading of 77 libraries, the
// simulated Logic built in the process, the rack and library columns built at launch though hidden,
// and the program's own code resident (10 MiB) beside Qt's (14 MiB).
// Release build, 2 cores (taskset -c 6,7) at a load of about 7, medians of 5 repetitions of 5
// launches, the two programs swapped in turns: before the library column's and the palette
// drawer's views were made on first show, bare 32.7 ms, 23.9 MiB; relaunch 159 and 197 ms,
// 52.5 MiB; first launch 200 and 220 ms, 52.6 MiB. After: bare 30.1 to 31.1 ms; relaunch 144 and
// 148 ms, 49.5 MiB (both goals met, narrowly); first launch 192 and 221 ms, 49.6 MiB (its time not
// met; where its extra time goes was not measured). Of what is left, the dynamic loader takes about
// 3 ms; Qt Multimedia and Qt Pdf with the libraries only they need are about 1.2 MiB resident.
//
// The first launch's extra time, measured (timing prints at each start-up step, perf, strace):
// about 30 ms over the relaunch, nearly all of it files written and synced one by one. The
// shortcut store was written 9 times before "ready" (the defaults, then once per launch addition
// and once per seeded item, each write also rebuilding the panel and the rack's buttons), the
// library's list twice, and the simulation laid out 9 files of its machine (component bundles,
// articulation set, delay table) with a sync each: 1.2 to 2 ms per synced file here. Now the
// store is written 3 times (defaults, the launch's additions as one change, the seeding as one
// change), the list once, the simulation's files without syncs. Release build, taskset -c 6,7 at
// a load of 4 to 5, medians of 5 repetitions of 5 launches, before and after in turns, 3 rounds:
//   before: bare 28.0, 27.6, 30.2 ms; relaunch 137, 139, 150 ms; first launch 191, 169, 171 ms
//   after:  bare 29.1, 29.5, 30.1 ms; relaunch 143, 138, 145 ms; first launch 151, 153, 162 ms
// 47.7 MiB resident for both launches before and after (goal met). The first launch's time is met
// only on a quiet machine (an earlier single run at that load: relaunch 131 ms, first 158 ms before).
// What remains of the first launch over the relaunch, about 12 ms: reading Logic's menus to seed
// (1.6 ms), the store's two writes (2 ms each), a second sync of the user defaults (3 ms), the
// login item (1 ms), a larger panel laid out. Where the relaunch's time goes, by step: before
// main 23 to 28 ms (libraries mapped and initialised; Qt Multimedia, Pdf, Network, libsndfile and
// the other libraries the bare program lacks add about 8 ms when preloaded into it), the
// simulated Logic 8 ms, fonts registered 10 ms (fontconfig's start), the main menu bar 10 ms, of
// which 5.5 ms and 1.6 MiB are Qt probing its 10 image-format plug-ins at the first read of one
// of its own style pictures (the menu bar's extension button; without it the simulation window's
// group boxes do the same before the first pass), the panel 8.5 ms, the columns 8 to 10 ms, the
// simulation window 9 ms and its first paint 12 to 15 ms, the first pass 10 to 13 ms.
//
// RelWithDebInfo, taskset -c 6,7, the machine at a load of 14 to 17 (other builds), medians of 5
// repetitions of 5 launches, the program before and after the simulation stopped downloading the
// recognition rules in turns, two rounds: bare 82 to 110 ms, 23.8 MiB; relaunch 338 to 368 ms, first
// launch 363 to 456 ms, 47.3 to 47.6 MiB (that change comes after the first pass): 3.1 to 4.1 and 3.3 to
// 5.6 times the bare program, neither goal met. perf over 8 relaunches to "ready": a third of the
// samples in the kernel (page faults of the libraries and of memory touched first, mappings), 17 % in
// the dynamic loader relocating and binding the libraries the bare program lacks, 16 % in malloc, 12 %
// in Qt Gui (fonts, text shaping, the first paints); the program's own code 3 %, and no start-up step
// above 7 % (the panel, the status menu, the columns, the simulated Logic and its window 1 to 2 %
// each). That is the floor here: what would cut it is fewer libraries loaded at start (subsystems as
// modules loaded on first use, as the window and logind modules are), not a later step.
// Resident after a minute of passes (bench_shell, both programs side by side, load 14 to 16): 66.5 MiB
// before, 60.6 MiB after (47.6 MiB at the first pass): the simulation names no rules server, so the
// TLS stack (OpenSSL, Qt's TLS plugins, the system's certificates: 5.9 MiB) is no longer loaded. Of
// the 13 MiB still gained over the minute: two window-sized images (3.9 and 1.6 MiB), the CJK fallback
// font touched for a glyph (2.4 MiB), the heap (about 4.9 MiB). glibc's arena count, its trim and mmap
// thresholds and Qt's pixmap cache limit changed nothing measurable.
//
// Sound playing (Qt Multimedia, libsndfile) and PDF logos (Qt Pdf) made modules loaded at first use
// ("vl_sound", "vl_pdf"): the launch maps 60 libraries instead of 75. Release, taskset -c 0,1, load 6
// to 12, 5 rounds in turns: relaunch median 344 ms before, 248 after; first launch 365 and 279; the
// best round 2.6 times the bare program (relaunch 176 ms); resident at the first pass 48.0 MiB before,
// 45.7 after, after a minute of passes (bench_shell) 61.1 and 59.0. Two writes a relaunch made before
// its first pass (the settings file, the Kontakt bridge's script) are no longer made; within noise.
// The program's own work before its first pass (timing prints at each step, `vl.shell` debug lines)
// was then fonts 20 to 28 ms, the main menu bar 30 to 54 ms, the status menu 10 ms, the shortcut
// panel 26 to 29 ms, the columns 17 to 43 ms. The menu bar's share is Qt, at the first picture read by
// its format's name (the extension button's icon of its style; without the menu bar, the simulation
// window's group boxes do the same before the first pass), loading all 10 image-format plug-ins and
// their libraries (TIFF, WebP, JPEG, MNG, Qt Svg...), each asked whether it reads PNG.
//
// Then three cuts: Qt Network made the module "vl_network" (the rules' download and sharing, behind
// `WebRequest`): 51 libraries mapped instead of 60 (Kerberos, the proxy resolver among them); the
// shortcut panel built at the first pass that shows it (with the rack on, the default, none does at
// launch); the image-format plug-ins loaded by a thread started with the application object, so that
// the menu bar finds them loaded (its step 1 to 3 ms instead of 30 to 54). The library is still
// indexed twice at launch, at its creation and at the columns' building, each of which asks for it.
// Release, taskset -c 6,7, the machine at a load of 4 to 8 (other builds; a picture run and the
// journeys of this work on other cores), medians of 5 repetitions of 5 launches, before and after
// in turns, 3 rounds:
//   before: bare 63, 58, 61 ms; relaunch 226, 204, 195 ms (3.6, 3.5, 3.2 times); first launch 205,
//           252, 183 ms (3.2, 4.4, 3.0 times); resident 45.7 MiB
//   after:  bare 57, 66, 60 ms; relaunch 167, 195, 163 ms (2.9, 2.9, 2.7 times); first launch 176,
//           215, 183 ms (3.1, 3.2, 3.1 times); resident 44.0 MiB
// 2.5 times is still not reached at that load. The launch's steps from the activation policy to the
// main loop now take 45 to 55 ms (fonts 10 to 17, the status menu 6, the columns 20 to 30); the rest
// is before them (libraries, the application object, the simulated Logic, the program's objects) and
// the first pass's paints. The resident memory after a minute was not measured again: the launch
// loads nothing more than before (the simulation sends no request, so "vl_network" stays unloaded).
//
// The font configuration read on that thread too (Qt reads it and lists the system's fonts at the first
// font it resolves, the launch's registration of the program's own): the fonts step 3 ms instead of 13
// to 17. Release, taskset -c 6,7, a load of 4 to 9 (other builds, this work's Test build), medians of 5
// repetitions of 5 launches, before and after in turns, 7 rounds (faster in 6 and 5 of them):
//   before: relaunch 145 to 247 ms (median 183), 2.3 to 3.5 times (median 3.0); first launch 155 to
//           252 ms (median 220), 2.4 to 3.9 times (median 3.1)
//   after:  relaunch 136 to 261 ms (median 159), 1.9 to 4.2 times (median 2.7); first launch 145 to
//           354 ms (median 173), 1.9 to 5.6 times (median 3.0); resident 44.1 MiB
// Then 3 rounds on a quiet machine (load under 1): bare 42 to 49 ms; relaunch 130, 138, 140 ms before,
// 130, 124, 138 after (2.6 to 3.1 times); first launch 139, 145, 146 before, 140, 147, 144 after (3.0
// to 3.2 times): the cut counts where the two cores are shared, little on a quiet machine.
// 2.5 times is met in some rounds only: at a load the bare program alone varies from 47 to 109 ms.
// Where the rest goes (perf over relaunches to "ready", the program's own samples): about half before
// `main` or in the kernel (exec, page faults, mappings; the dynamic loader's symbol lookups 4 %); the
// first passes' paints 8 % (filling the 1140 by 620 simulation window's background 2.5 %); the rack
// column 5.6 % (its header's symbol icons, the pads); the simulated Logic 2.9 % and its window 2.9 %;
// the first tick 4 %; the status menu 2 %; the program's objects 2 %. No single step of the program's
// own left is above 6 %: the floor is the libraries' loading and Qt's first paints.
//
// Where a relaunch's time goes now, by timing prints at each step (Release, taskset -c 6,7, a quiet
// machine, launched from a script, 124 to 140 ms to "ready"): before `main` 30 to 45 ms (a Qt widgets
// program that returns at once takes 33 ms, a C program 9: the 10 ms more are the executable's own
// relocations and its five more libraries); the application object 4.5; the simulated Logic 10 to 18;
// the program's objects 5 to 6; the launch's steps 30 to 40 (fonts 3, the status menu 4 to 5, the
// columns 13 to 17); the simulation's window built 10 to 15 and first painted 17 to 26; the first
// pass 9 to 16. Most of what is left is first use: each font is loaded when first measured or drawn
// (fontconfig's match and FreeType's face, about 1 ms each), and memory is touched for the first time
// (on this virtual machine 14 us a page: the simulation window's 1103 by 646 backing store alone costs
// 10 ms to fill once). The simulation, its Logic and its window, takes 35 to 50 ms of the relaunch;
// without its window the relaunch reaches "ready" in 96 to 110 ms, 1.9 to 2.2 times the bare program.
// A relaunch no longer rewrites the shortcut store, the pads or the simulated Logic's bundle when they
// are unchanged (each was replaced and synced at every load), and the accents' room is measured once
// per font: 143 to 127 ms median over 9 launches in turns from the script, but within the noise of
// this bench (4 rounds in turns, load about 1): before, bare 52 to 59 ms, relaunch 152 to 161 ms (2.67
// to 2.90 times), first launch 157 to 176 ms (2.78 to 3.37 times); after, bare 52 to 59 ms, relaunch
// 139 to 162 ms (2.44 to 3.01 times), first launch 162 to 175 ms (2.88 to 3.30 times); 44.5 MiB at
// the first pass. Resident after a minute of passes (bench_shell): 57.1 MiB (goal met).
//
// Then work the launch did twice or too early, found by counting instructions to "ready" (callgrind):
// the pass that brings the rack column back read the strip a second time as its own read; the Delays
// view rebuilt the articulation grid on every signal the grid follows itself; the first symbol drawn
// built all four drawn shapes; the simulated Logic rewrote its project data, its sketch project and
// its demo patches at each start; the simulation window's 26 values were selectable from the start,
// each laid out as a document whenever measured (now selectable once the pointer comes over one). The
// main thread's instructions to "ready" at a relaunch: 166 million before, 143 after (all threads: 237
// and 211). Release, taskset -c 6,7, a load of 1.4 to 2.1, medians of 5 repetitions of 5 launches,
// before and after in turns, 4 rounds:
//   before: bare 48 to 50 ms; relaunch 121 to 130 ms (2.53 to 2.67 times); first launch 152 to 162 ms
//           (3.08 to 3.32 times)
//   after:  bare 44 to 52 ms; relaunch 109 to 118 ms (2.29 to 2.49 times); first launch 128 to 148 ms
//           (2.78 to 2.91 times); 43.9 MiB at the first pass, 56.3 MiB after a minute of passes
// An earlier run alone: bare 42 ms, relaunch 117 (2.8 times), first launch 127 (3.0 times): the
// bare program's own spread decides the ratio as much as the program does. Registering the logo and
// icon fonts on the start-up thread took 7 million instructions more off the main thread but nothing
// off the launch (11 launches each in turns, medians 138.3 and 138.2 ms): the launch then waits for
// that thread where it waited for the font configuration before, so it was left out.
// The first launch's extra over a relaunch is 12 million instructions, most of them the seeding's walk
// of Logic's menus (about 1 000 items through accessibility, now one request per item instead of four or
// five: 9.9 million instructions to 8.0), and then files created and synced one by one: the shortcut store,
// the pads, the settings (a sync for each pass of the event loop that changed them), the library's
// list, the Kontakt bridge's script, the login item, and the simulated machine's own files (Logic's
// copy, the component bundles), which a Mac has before the program's first launch.
//
// Then what the first pass waited for without needing it: the simulated Logic's window, laid out and
// painted (16 to 19 ms) before the first pass, now shows after it with the program's own windows, so
// that both programs say "ready" before their windows' first paint, as the bare one always did; the
// settings file, written and synced at each pass of the event loop that changed it (twice before a
// first launch's first pass), now written a second after the first unwritten change; the simulated
// Logic's bundle written without a sync. The main thread's instructions to "ready": 143 million to 105
// at a relaunch, 112 at a first launch. Release, taskset -c 6,7, a load of 1.3 to 2.2, medians of 5
// repetitions of 5 launches, before and after in turns, 4 rounds:
//   before: bare 42 to 63 ms; relaunch 119 to 145 ms (2.15 to 2.87 times); first launch 152 to 172 ms
//           (2.73 to 3.66 times); 44.0 MiB at the first pass
//   after:  bare 52 to 62 ms; relaunch 104 to 121 ms (1.93 to 2.03 times); first launch 124 to 138 ms
//           (2.23 to 2.41 times); 40.6 MiB at the first pass, 56.5 MiB after a minute of passes
// The program after alone, 6 rounds on a quiet machine (load under 1): bare 41 to 45 ms, relaunch 90
// to 95 ms (2.10 to 2.19 times), first launch 96 to 104 ms (2.21 to 2.51 times); 6 rounds beside a
// picture run on four other cores (load 1.2 to 1.6): bare 49 to 66 ms, relaunch 104 to 122 ms (1.69 to
// 2.12 times), first launch 119 to 154 ms (2.13 to 2.56 times). The first launch meets 2.5 times in 12
// of these 14 rounds; what it adds to a relaunch is its seeding and its first files, each synced to
// disk (the shortcut store three times, the pads, the library's list, the Kontakt bridge's script, the
// login item: 0.4 to 0.9 ms each here), and the simulated machine laid out in an empty home.
// The font folders walked once for the three fonts registered by name, not once per name (main
// thread to "ready": 105 to 103 million instructions). That build against the one before, in turns,
// 4 rounds at a load of 2.3 to 5 (other work): bare 47 to 55 ms, relaunch 96 to 119 ms (1.87 to
// 2.22 times), first launch 104 to 130 ms (1.97 to 2.43 times); the one before, relaunch 2.17 to 2.51
// times, first launch 2.39 to 2.63 times. At such loads a round can still go over 2.5 times.
//
//   bench_startup --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BuiltPath.h"
#include "ProcessMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// One process launched with a home of its own, read until it says "ready".
class Launch {
public:
    Launch(const QString& program, const QStringList& arguments, const QString& home,
           const QString& preload = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!preload.isEmpty()) environment.insert(QStringLiteral("LD_PRELOAD"), preload);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
    }
    ~Launch() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) m_process.kill();
        m_process.waitForFinished(5000);
    }

    // False when the process ended or stayed silent for 30 s before saying "ready".
    bool waitForReady() {
        for (;;) {
            while (m_process.canReadLine())
                if (m_process.readLine().trimmed() == "ready") return true;
            if (!m_process.waitForReadyRead(30000)) return false;
        }
    }

    // Ends the process through its control channel, which keeps what it saves at quitting.
    void quit() {
        m_process.write("quit\n");
        m_process.waitForFinished(10000);
    }

    // Resident memory of the process, in MiB, as the system reports it.
    double residentMiB() const { return vl::bench::residentMiB(m_process.processId()); }

private:
    QProcess m_process;
};

// The mean start of each repetition of the bare program and of the floor in this run, in seconds; the
// others report their ratio to the median of these, so that one slow repetition of a loaded machine
// does not make the ratio.
std::vector<double> bareRuns;
std::vector<double> floorRuns;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The shared libraries the program loads at its start, as the dynamic loader lists them without
// running it (what `ldd` shows), separated by colons for LD_PRELOAD; empty when none are listed.
QString programLibraries(int* count) {
    QProcess loader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(environment);
    loader.start(vl::bench::builtPath("VL_PROGRAM"), {});
    loader.waitForFinished(30000);
    QStringList libraries;
    // "libname.so.1 => /path/libname.so.1 (0x...)"; the loader itself and the vDSO have no "=>".
    for (const QByteArray& line : loader.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 3 && fields[1] == "=>" && fields[2].startsWith('/'))
            libraries << QString::fromLocal8Bit(fields[2]);
    }
    *count = int(libraries.size());
    return libraries.join(u':');
}

QStringList simulate(const QString& home) {
    return {QStringLiteral("--simulate"), QStringLiteral("--home"), home + QStringLiteral("/simulation")};
}

// Times launches to "ready", each in `home(iteration)`; the memory is read after the timing stops.
enum class Kind { Bare, Floor, Program };

template <typename Home>
void launches(benchmark::State& state, const QString& program, Kind kind, Home home,
              const QString& preload = {}) {
    const bool simulation = kind == Kind::Program;
    double seconds = 0, resident = 0;
    int iteration = 0;
    for (auto _ : state) {
        const QString folder = home(iteration++);
        QElapsedTimer timer;
        timer.start();
        Launch launch(program, simulation ? simulate(folder) : QStringList(), folder, preload);
        const bool ready = launch.waitForReady();
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        state.PauseTiming();
        if (!ready) {
            state.SkipWithError("the program never said ready");
            break;
        }
        seconds += elapsed;
        resident += launch.residentMiB();
        state.ResumeTiming();
    }
    const double n = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["rss_MiB"] = resident / n;
    if (kind == Kind::Bare) bareRuns.push_back(seconds / n);
    if (kind == Kind::Floor) floorRuns.push_back(seconds / n);
    if (const double bare = median(bareRuns); kind != Kind::Bare && bare > 0)
        state.counters["x_bare"] = seconds / n / bare;
    if (const double floor = median(floorRuns); kind == Kind::Program && floor > 0)
        state.counters["x_floor"] = seconds / n / floor;
}

void BM_BareProgram(benchmark::State& state) {
    QTemporaryDir home;
    launches(state, vl::bench::builtPath("VL_BARE_PROGRAM"), Kind::Bare,
             [&home](int) { return home.path(); });
}

// The floor: the bare program with every library the program loads preloaded, so that it maps,
// relocates and initialises them all before doing what the bare program does.
void BM_FloorProgram(benchmark::State& state) {
    int count = 0;
    const QString libraries = programLibraries(&count);
    if (count < 10) {
        state.SkipWithError("the dynamic loader listed too few of the program's libraries");
        return;
    }
    state.counters["libraries"] = count;
    QTemporaryDir home;
    launches(
        state, vl::bench::builtPath("VL_BARE_PROGRAM"), Kind::Floor, [&home](int) { return home.path(); },
        libraries);
}

// A home left by an earlier run that quit through its control channel.
void BM_Relaunch(benchmark::State& state) {
    QTemporaryDir home;
    {
        Launch first(vl::bench::builtPath("VL_PROGRAM"), simulate(home.path()) << QStringLiteral("--control"),
                     home.path());
        if (!first.waitForReady()) {
            state.SkipWithError("the first run never said ready");
            return;
        }
        first.quit();
    }
    launches(state, vl::bench::builtPath("VL_PROGRAM"), Kind::Program, [&home](int) { return home.path(); });
}

// Each launch with an empty home of its own.
void BM_FirstLaunch(benchmark::State& state) {
    QTemporaryDir homes;
    launches(state, vl::bench::builtPath("VL_PROGRAM"), Kind::Program, [&homes](int iteration) {
        const QString home = homes.filePath(QString::number(iteration));
        QDir().mkpath(home);
        return home;
    });
}

} // namespace

BENCHMARK(BM_BareProgram)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorProgram)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Relaunch)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLaunch)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
