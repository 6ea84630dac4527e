// VelmorMesure: measures when the sounds of a patch's instrument start.
#include "VelmorMesure.h"
#include "audio/WindowModule.h"

#include <QCoreApplication>

#include <cstring>
#include <memory>

namespace {

// The interactive start and the probe's "--fenetre" show the instrument's window; the automatic
// start the application uses never does, so it stays a console program: Qt Gui and Widgets come
// with the window module, loaded only for a start that may show the window.
bool mayShowWindow(int argc, char** argv) {
    bool automatic = false;
    bool probeWindow = false;
    for (int i = 1; i < argc; ++i) {
        automatic = automatic || !std::strcmp(argv[i], "--auto") || !std::strcmp(argv[i], "--tout");
        probeWindow = probeWindow || !std::strcmp(argv[i], "--fenetre");
    }
    return argc > 1 && (!automatic || probeWindow);
}

bool displayPresent() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    std::unique_ptr<QCoreApplication> app;
    if (mayShowWindow(argc, argv) && displayPresent()) {
        // A display that cannot be reached falls back to no window rather than ending the tool.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                           ? "xcb;offscreen"
                                           : "wayland;xcb;offscreen");
        app = vl::WindowModule::guiApplication(argc, argv);
    }
    if (!app) app = std::make_unique<QCoreApplication>(argc, argv);
    vl::OfflineTimeline timeline(vl::RealClock().wallTime());
    vl::ComponentRegistry registry;
    vl::ComponentRegistry::addBuiltIns(registry);
    vl::MeasureEnv env;
    env.registry = &registry;
    env.arguments = QCoreApplication::arguments();
    env.timeline = &timeline;
    // The batch starts the children from this very executable, however the tool itself was started.
    env.executable = QCoreApplication::applicationFilePath();
    // Fallen back to no screen at all: the window would be seen by nobody.
    if (!platformChosen && vl::WindowModule::platformName() == QLatin1String("offscreen"))
        env.display = false;
    vl::ScopedMeasureEnv scoped(env);
    return vl::VelmorMesure::main();
}
