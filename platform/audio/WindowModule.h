#pragma once

#include "AudioUnit.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCoreApplication;

namespace vl {

class AudioUnitNode;

// A window the window module shows; it goes when destroyed.
class ShownWindow {
public:
    virtual ~ShownWindow() = default;
    // Whether it is still on screen (the person may have closed it).
    virtual bool shown() const = 0;
};

// What needs Qt Gui and Widgets in a program that mostly runs without them (the measuring tool):
// the GUI application and the hosted unit's window, in the module "vl_window" loaded at its first
// use, so that a run that shows no window neither links nor loads those libraries.
class WindowModule {
public:
    // Reads what the window shows, each time it refreshes.
    using ViewReader = std::function<std::optional<AudioUnitView>()>;

    // A GUI application (Qt Widgets); nothing without the module.
    static std::unique_ptr<QCoreApplication> guiApplication(int& argc, char** argv);
    // The GUI platform's name ("xcb", "offscreen"…); empty where no GUI application runs.
    static QString platformName();
    // Whether a GUI application runs, so that windows can be shown.
    static bool displayAvailable();
    // The unit's window, shown at once; nothing when the unit has none, no GUI application runs or
    // the module is missing.
    static std::unique_ptr<ShownWindow> openWindow(const std::shared_ptr<AudioUnitNode>& node,
                                                   const QString& title);
    // Whether any such window is open: the program's waits then serve its events.
    static bool anyWindowOpen();

    // ---- The module's side ----
    virtual std::unique_ptr<QCoreApplication> application(int& argc, char** argv) const = 0;
    virtual QString platform() const = 0;
    virtual std::unique_ptr<ShownWindow> open(ViewReader read, const QString& title) const = 0;
    virtual bool anyOpen() const = 0;

protected:
    ~WindowModule() = default;
};

} // namespace vl
