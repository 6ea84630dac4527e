// VelmorTarnly: the status-bar companion of Logic Pro.
//
//   VelmorTarnly [--simulate [--logic-language en|fr|es] [--logic-version 12|13]] [--home DIR]
//                [--status-window] [--control] [--screenshots DIR]
//
// --simulate runs the simulated Logic in this process with a window of its own; unless --home
// names another folder, the simulation keeps its settings and files in a home folder of its
// own, so that it never touches the user's; --logic-version chooses the simulated Logic's major
// version (12 by default). --control reads commands from the standard input
// and reports each pass of the main loop; --screenshots saves pictures of the menu and the
// simulation window after a few passes, then quits. "ready" is printed after the first pass.
// Without a display the program runs on Qt's offscreen platform, and its alerts answer themselves.
#include "app/ProcessObjects.h"
#include "app/Program.h"
#include "app/Simulation.h"
#include "app/SimulationControl.h"
#include "core/Bundle.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "desktop/Application.h"
#include "desktop/Headless.h"
#include "desktop/OwnApplication.h"
#include "input/DesktopInputWatch.h"
#include "input/UserEventFeed.h"
#include "logic/ScrollActivity.h"
#include "midi/AlsaMidi.h"
#include "notifications/NotificationCenter.h"
#include "pictures/Screenshots.h"
#include "pictures/WarningWatch.h"
#include "shell/AppDelegate.h"
#include "shell/AppLanguage.h"
#include "shell/Migration.h"
#include "widgets/LiveScrollWatch.h"
#include "workspace/InProcessWorkspace.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QImageReader>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <memory>
#include <optional>

using namespace vl;

namespace {

const QString bundleIdentifier = QStringLiteral("com.dorlinquest.velmortarnly");

struct LaunchOptions {
    bool simulate = false;
    sim::Language logicLanguage = sim::Language::en;
    bool logicLanguageGiven = false;
    int logicVersion = 12;
    QString home;
    bool statusWindow = false;
    bool control = false;
    QString screenshots;
    QString error;
    bool help = false;
};

LaunchOptions parse(int argc, char** argv) {
    LaunchOptions o;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        auto value = [&]() -> QString {
            if (i + 1 < argc) return QString::fromLocal8Bit(argv[++i]);
            o.error = arg + QStringLiteral(" needs a value");
            return {};
        };
        if (arg == QLatin1String("--simulate")) {
            o.simulate = true;
        } else if (arg == QLatin1String("--logic-language")) {
            const QString code = value();
            o.logicLanguageGiven = true;
            if (code == QLatin1String("fr"))
                o.logicLanguage = sim::Language::fr;
            else if (code == QLatin1String("es"))
                o.logicLanguage = sim::Language::es;
            else if (code != QLatin1String("en") && o.error.isEmpty())
                o.error = QStringLiteral("--logic-language takes en, fr or es");
        } else if (arg == QLatin1String("--logic-version")) {
            const QString version = value();
            if (version == QLatin1String("13"))
                o.logicVersion = 13;
            else if (version != QLatin1String("12") && o.error.isEmpty())
                o.error = QStringLiteral("--logic-version takes 12 or 13");
        } else if (arg == QLatin1String("--home")) {
            o.home = value();
        } else if (arg == QLatin1String("--status-window")) {
            o.statusWindow = true;
        } else if (arg == QLatin1String("--control")) {
            o.control = true;
        } else if (arg == QLatin1String("--screenshots")) {
            o.screenshots = value();
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            o.help = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            if (o.error.isEmpty()) o.error = QStringLiteral("unknown option ") + arg;
        }
        // Anything else is Qt's own (-platform offscreen, -style…) and passes through.
    }
    if (o.logicLanguageGiven && !o.simulate && o.error.isEmpty())
        o.error = QStringLiteral("--logic-language sets the simulated Logic's language: it needs --simulate");
    if (o.simulate && o.home.isEmpty())
        o.home = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                     .filePath(QStringLiteral("VelmorTarnly simulation"));
    return o;
}

const char* usage =
    "usage: VelmorTarnly [--simulate [--logic-language en|fr|es] [--logic-version 12|13]] [--home DIR]\n"
    "                    [--status-window] [--control] [--screenshots DIR]\n";

// The simulation runs from the build folder, never from an applications folder: its home starts as a
// user's would after declining the offer to move there for good. It talks to no rules server outside
// this machine (none is named unless its home names one): the simulated Logic is all it reaches.
void prepareSimulationHome() {
    const QString declined = QStringLiteral("vlNePlusProposerApplications");
    Defaults& defaults = Defaults::current();
    if (!defaults.contains(declined)) defaults.setValue(declined, true);
    const QString server = QStringLiteral("serveurRegles");
    if (!defaults.contains(server)) defaults.setValue(server, QString());
}

} // namespace

int main(int argc, char** argv) {
    // First, so that every trace of the run takes its category's route.
    TraceRouter::install();
    const LaunchOptions options = parse(argc, argv);
    if (options.help || !options.error.isEmpty()) {
        QTextStream err(stderr);
        if (!options.error.isEmpty()) err << options.error << '\n';
        err << usage;
        return options.help ? 0 : 2;
    }

    // The folders are settled before anything reads a setting or a file.
    std::optional<Folders> home;
    std::optional<Installed<Folders>::Scope> homeScope;
    if (!options.home.isEmpty()) {
        home = Folders::under(options.home);
        for (const QString& folder : {home->applicationSupport, home->preferences, home->temporary})
            ensureFolder(folder);
        homeScope.emplace(*home);
    }
    if (options.simulate) prepareSimulationHome();

    Migration::run();
    AppLanguage::applyAtLaunch();

    Headless::ensureRuntimeFolder();
    const bool offscreen = Headless::chooseOffscreenWithoutDisplay();
    Headless::quietPlatformChatter();
    // A picture run fails on any Qt warning: each one is a fault of a window it pictures.
    if (!options.screenshots.isEmpty()) WarningWatch::start();
    QApplication app(argc, argv);
    // Qt loads every image-format plug-in, and the libraries they need, at the first picture it reads
    // by its format's name, one of its style's own before the first pass; and it reads the system's
    // font configuration and lists its fonts at the first font it resolves, when the launch registers
    // the program's own. A thread does both meanwhile (Qt hands the plug-ins to the main thread; its
    // font database is shared under a lock), so that the launch finds them done.
    const std::unique_ptr<QThread> imagePlugins(QThread::create([] {
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader(&nothing, "png").canRead();
        QFontDatabase::families();
    }));
    imagePlugins->start();
    if (offscreen)
        qInfo("No display: VelmorTarnly runs on the offscreen platform and shows nothing on screen.");
    QApplication::setApplicationName(QStringLiteral("VelmorTarnly"));
    QApplication::setApplicationVersion(QStringLiteral(VL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    Application::terminateOnEndRequests();
    Bundle::setIdentifier(bundleIdentifier);
    AppLanguage::translateQt(app);
    app.installEventFilter(new UserEventFeed(&app));
    // Clicks and keys anywhere on the desktop, where the display offers them; headless there is
    // no desktop to watch.
    const QString noInputWatch = DesktopInputWatch::start();
    const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen") ||
                          QGuiApplication::platformName() == QLatin1String("minimal");
    if (!noInputWatch.isEmpty() && !headless)
        qInfo("input: no desktop-wide watch (%s); only this program's windows are seen",
              qUtf8Printable(noInputWatch));
    watchLiveScroll();
    // The columns follow the displays and come back after sleep.
    InProcessWorkspace::current().followSystemDisplays();
    // And the desktop the user is on, where the window manager tells it.
    if (const QString why = InProcessWorkspace::current().followSystemDesktops(); !why.isEmpty() && !headless)
        qInfo("desktops: the current desktop is not followed (%s)", qUtf8Printable(why));

    // The objects of the run: made before the simulation and the program, destroyed after them.
    ProcessObjects objects;
    std::unique_ptr<Simulation> simulation;
    if (options.simulate) {
        simulation = std::make_unique<Simulation>(options.logicLanguage, options.logicVersion);
        QTextStream(stdout) << "simulation home: " << options.home << Qt::endl;
    }
    OwnApplication own(bundleIdentifier, QStringLiteral("VelmorTarnly"));

    // MIDI: the system's sequencer, except in simulation, which plays in this process; where no
    // sequencer opens, the program hears only the sources of its own process.
    const ProgramMidi midi(!options.simulate);
    if (!midi.reason().isEmpty())
        qInfo("MIDI: no sequencer opens (%s); only this process's sources are heard",
              qUtf8Printable(midi.reason()));

    AppDelegateOptions delegateOptions;
    if (options.statusWindow) delegateOptions.statusItem = StatusItem::Mode::window;
    Program program(delegateOptions);
    AppDelegate& delegate = program.delegate();
    // The rack column, then the library column and the palette drawer, inserting through a free
    // slot's menu.
    program.connectColumns();

    std::unique_ptr<SimulationControl> control;
    // Under control, the program's notifications are recorded for the read-back.
    std::unique_ptr<RecordingNotificationCenter> notifications;
    std::optional<ScopedNotificationCenter> notificationsScope;
    if (simulation && options.control) {
        notifications = std::make_unique<RecordingNotificationCenter>();
        notificationsScope.emplace(*notifications);
    }
    // Launching has finished once the event loop runs.
    Clock::current().schedule(0, [&] {
        program.applicationDidFinishLaunching();
        if (simulation) simulation->attach(program);
        if (simulation && options.control)
            control = std::make_unique<SimulationControl>(*simulation, notifications.get());
        if (!options.screenshots.isEmpty()) {
            QObject::connect(&delegate, &AppDelegate::passed, &delegate, [&] {
                if (delegate.mainLoop().tickCount() != 3) return;
                const bool saved = saveScreenshots(program, simulation.get(), options.screenshots);
                if (!saved)
                    QApplication::exit(1);
                else
                    Application::terminate();
            });
        }
        // Ready once the main loop has made its first pass.
        QObject::connect(&delegate, &AppDelegate::passed, &delegate, [said = false]() mutable {
            if (said) return;
            said = true;
            SimulationControl::say(QStringLiteral("ready"));
        });
    });

    int status = app.exec();
    program.applicationWillTerminate();
    imagePlugins->wait();
    delegate.waitForBackgroundTasks();
    notificationsScope.reset();
    if (const QStringList warnings = WarningWatch::seen();
        !options.screenshots.isEmpty() && !warnings.isEmpty()) {
        QTextStream(stderr) << WarningWatch::report(warnings);
        status = 1;
    }
    return status;
}
